// The sound card on the host's audio device, for the window and the
// terminal: SDL's audio alone, the FM chip and the bell played by SDL's
// audio thread.
#pragma once

#include <SDL_audio.h>

#include <memory>

#include "frontends/sdl/sound_output.h"
#include "platform/opl2.h"

namespace vorlane {

class Machine;
class RealTimeHost;

// Standard error sent to nowhere while it lives. The libraries that SDL
// tries print lines of their own when the machine has no display of their
// kind or no sound device; vorlane says what it found in its own words.
class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

// The audio device and the sound card it plays. Opened and closed on the
// main thread; SDL's audio thread runs the callback in between.
class AudioDevice {
  public:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice();

    // Quietly, unless the user chose the driver (SDL_AUDIODRIVER) and so
    // may want to hear what it says. False when there is no device.
    bool open();
    void start() { SDL_PauseAudioDevice(device_, 0); }
    Opl2& chip() { return *chip_; }
    SoundOutput& output() { return *output_; }

  private:
    static void callback(void* self, Uint8* stream, int bytes);

    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<Opl2> chip_;          // made before the callback starts
    std::unique_ptr<SoundOutput> output_; // used by the audio thread only
};

// A machine without the audio device has no sound card, as with --no-sound.
void remove_sound_card(Machine& machine);
// The machine's sound card plays on the device; the console bell too.
void connect_sound_card(Machine& machine, RealTimeHost& host, AudioDevice& audio);
// Before the device closes: the machine plays on it no more.
void disconnect_sound_card(Machine& machine);

} // namespace vorlane
