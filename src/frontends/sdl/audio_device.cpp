/*
 * Opens an SDL audio device whose callback pulls 16-bit mono samples from a SoundOutput built on
 * an FM chip, and wires that chip to the machine. The device must be open before
 * connect_sound_card, which dereferences the chip and output that open creates.
 */
#include "frontends/sdl/audio_device.h"

#include <SDL.h>

#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "platform/machine.h"
#include "platform/real_time_host.h"

namespace vorlane {

namespace {

constexpr int audio_rate = 48000;
constexpr Uint16 audio_frames = 512; // about 11 ms of sound a callback

} // namespace

QuietStderr::QuietStderr() {
    // Text buffered so far still goes to the real stderr.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If either descriptor is missing, stderr is left as it was.
    if (saved_ >= 0 && nowhere >= 0) {
        dup2(nowhere, STDERR_FILENO);
    }
    if (nowhere >= 0) {
        ::close(nowhere);
    }
}

QuietStderr::~QuietStderr() {
    // Flushed before the restore, so text buffered meanwhile is discarded too.
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
}

AudioDevice::~AudioDevice() {
    // Closed here, before the members are destroyed, because the callback uses output_ and through
    // it the chip.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_); // the callback has stopped when this returns
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioDevice::open() {
    // Lives until open returns, so stderr comes back on the failure paths as well.
    std::optional<QuietStderr> quiet;
    if (SDL_getenv("SDL_AUDIODRIVER") == nullptr) {
        quiet.emplace();
    }
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) {
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = audio_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = audio_frames;
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate and buffer size may differ from the request; SDL converts the rest, so the
    // callback can count on 16-bit mono. The chip is then made for the rate obtained.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        return false;
    }
    // The callback runs only once the device is unpaused, after this.
    chip_ = std::make_unique<Opl2>(have.freq);
    output_ = std::make_unique<SoundOutput>(*chip_);
    return true;
}

void AudioDevice::callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    // SDL counts bytes: 1024 bytes are 512 samples.
    device->output_->fill(samples, static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

void remove_sound_card(Machine& machine) {
    if (!machine.profile.sound_card) {
        return;
    }
    const std::uint16_t base = machine.profile.sound_blaster_base;
    machine.bus.unmap(base, static_cast<std::uint16_t>(base + 0x0F));
    machine.bus.unmap(0x388, 0x389);
    machine.profile.sound_card = false;
}

void connect_sound_card(Machine& machine, RealTimeHost& host, AudioDevice& audio) {
    Opl2& chip = audio.chip();
    // The sink holds a reference, so disconnect_sound_card must run before the AudioDevice is
    // destroyed.
    machine.adlib.sink = [&chip](std::uint8_t reg, std::uint8_t value) { chip.write(reg, value); };
    machine.adlib.chip = &chip;
    SoundOutput& output = audio.output();
    host.set_bell([&output] { output.ring_bell(); });
}

void disconnect_sound_card(Machine& machine) {
    machine.adlib.sink = nullptr;
    machine.adlib.chip = nullptr;
}

} // namespace vorlane
