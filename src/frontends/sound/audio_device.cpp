/*
 * Plays the FM chip and the bell through one mono SDL device and drops that device while there is
 * nothing to hear. Opening it settles the sample rate and builds the chip; from then on the main
 * thread polls keep_up, which closes and reopens the device from the callback's count of silent
 * blocks and the chip's write counter. Chip and output survive each close, so the machine can go
 * on writing to them with no device open.
 */
#include "frontends/sound/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/quiet_stderr.h"
#include "platform/real_time_host.h"

namespace vorlane {

namespace {

constexpr int audio_rate = 48000;
constexpr Uint16 audio_frames = 1024; // about 21 ms of sound a callback

} // namespace

AudioDevice::~AudioDevice() {
    close_device(); // the callback has stopped when this returns
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// After a failure chip_ stays null, which makes keep_up a no-op; chip() and output() may be used
// only after success.
bool AudioDevice::open(OplCore core) {
    std::optional<QuietStderr> quiet;
    if (SDL_getenv("SDL_AUDIODRIVER") == nullptr) {
        quiet.emplace();
    }
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) {
        return false;
    }
    SDL_AudioSpec have{};
    if (!open_device(audio_rate, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE, have)) {
        return false;
    }
    // The callback runs only once the device is unpaused, after this.
    chip_ = std::make_unique<Opl2>(have.freq, core);
    output_ = std::make_unique<SoundOutput>(*chip_);
    return true;
}

void AudioDevice::keep_up(const std::atomic<bool>& music_playing) {
    if (!chip_) {
        return;
    }
    if (device_ != 0) {
        if (quiet_callbacks_.load() < callbacks_a_second() || output_->bell_waiting()) {
            return;
        }
        {
            // The lock ends with this block, before close_device, because closing waits for a
            // running callback that may itself be using the chip.
            const Opl2::AudioLock lock = chip_->lock_audio();
            if (music_playing || !lock.chip().silent()) {
                return;
            }
            // A write landing after this count is taken makes the comparison below differ, so the
            // device reopens in the same pass.
            writes_when_closed_ = chip_->writes();
        }
        close_device();
    }
    if (chip_->writes() != writes_when_closed_ || output_->bell_waiting()) {
        // Stored before the attempt, so a failed open is not repeated for the same writes.
        writes_when_closed_ = chip_->writes();
        SDL_AudioSpec have{};
        // No frequency change is allowed here: the chip already generates at its first rate, and
        // SDL converts if the hardware differs.
        if (open_device(chip_->sample_rate(), 0, have)) {
            start();
        }
    }
}

bool AudioDevice::open_device(int rate, int allowed_changes, SDL_AudioSpec& have) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = audio_frames;
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    quiet_callbacks_ = 0;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  allowed_changes | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    frames_a_callback_ = have.samples > 0 ? have.samples : audio_frames;
    return device_ != 0;
}

void AudioDevice::close_device() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

int AudioDevice::callbacks_a_second() const {
    // Rounded up: 48000 / 1024 gives 46, plus 1 is 47 callbacks, just over a second.
    return chip_->sample_rate() / std::max(1, frames_a_callback_) + 1;
}

void AudioDevice::callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    device->output_->fill(samples, static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
    const bool quiet = !device->output_->bell_sounding() && device->chip_->silent();
    // Load and store need not be one atomic step, as open_device resets the count only while no
    // callback runs.
    device->quiet_callbacks_ = quiet ? device->quiet_callbacks_.load() + 1 : 0;
}

void remove_sound_card(Machine& machine) {
    if (!machine.profile.sound_card) {
        return;
    }
    const std::uint16_t base = machine.profile.sound_blaster_base;
    machine.bus.unmap(base, static_cast<std::uint16_t>(base + 0x0F));
    machine.bus.unmap(ports::adlib_address, ports::adlib_data);
    machine.profile.sound_card = false;
}

void connect_sound_card(Machine& machine, RealTimeHost& host, AudioDevice& audio,
                        std::function<void()> wake) {
    Opl2& chip = audio.chip();
    // The sink and the bell handler keep references into `audio`, so neither may run after it is
    // destroyed.
    machine.adlib.sink = [&chip](std::uint8_t reg, std::uint8_t value) { chip.write(reg, value); };
    machine.adlib.chip = &chip;
    SoundOutput& output = audio.output();
    host.set_bell([&output, wake = std::move(wake)](BellSource) {
        output.ring_bell();
        wake();
    });
}

void disconnect_sound_card(Machine& machine) {
    machine.adlib.sink = nullptr;
    machine.adlib.chip = nullptr;
}

} // namespace vorlane
