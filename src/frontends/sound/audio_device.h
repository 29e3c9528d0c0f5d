// The sound card on the host's audio device, for the window and the
// terminal: SDL's audio alone, the FM chip and the bell played by SDL's
// audio thread.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "frontends/sound/sound_output.h"
#include "platform/opl2.h"

namespace vorlane {

class Machine;
class RealTimeHost;

// The audio device and the sound card it plays. Opened and closed on the
// main thread; SDL's audio thread runs the callback in between. While the
// card is silent and no music plays, the device is closed, so that no
// thread wakes for sound that is not there; the card's next write or the
// bell opens it again.
class AudioDevice {
  public:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice();

    // Quietly, unless the user chose the driver (SDL_AUDIODRIVER) and so
    // may want to hear what it says, with the chip sounding through `core`.
    // False when there is no device.
    bool open(OplCore core = OplCore::fast);
    void start() { SDL_PauseAudioDevice(device_, 0); }
    Opl2& chip() { return *chip_; }
    SoundOutput& output() { return *output_; }

    // Main thread, at every pass of the front end's loop: closes the device
    // once it has played nothing but silence for a second while no music
    // plays (`music_playing`, read under the audio lock that the music
    // player writes it under), and opens it again when the card or the bell
    // may sound. Should it fail to open, it tries again at the next change.
    void keep_up(const std::atomic<bool>& music_playing);

  private:
    bool open_device(int rate, int allowed_changes, SDL_AudioSpec& have);
    void close_device();
    int callbacks_a_second() const;
    static void callback(void* self, Uint8* stream, int bytes);

    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;         // 0 while closed
    int frames_a_callback_ = 0;            // main thread
    std::unique_ptr<Opl2> chip_;           // made before the callback starts
    std::unique_ptr<SoundOutput> output_;  // used by the audio thread only
    std::atomic<int> quiet_callbacks_{0};  // silent callbacks in a row; written by the audio thread
    std::uint64_t writes_when_closed_ = 0; // main thread
};

// A machine without the audio device has no sound card, as with --no-sound.
void remove_sound_card(Machine& machine);
// The machine's sound card plays on the device; the console bell too.
// `wake` tells the front end's loop to look at the device (it may be closed).
void connect_sound_card(Machine& machine, RealTimeHost& host, AudioDevice& audio,
                        std::function<void()> wake);
// Before the device closes: the machine plays on it no more.
void disconnect_sound_card(Machine& machine);

} // namespace vorlane
