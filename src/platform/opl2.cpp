#include "platform/opl2.h"

#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <algorithm>
#include <cstdlib>

namespace vorlane {

namespace {

// Register 01h bit 5: waveform select enable. While it is clear an OPL2
// plays every operator as a sine, whatever its waveform register holds.
constexpr std::uint8_t test_register = 0x01;
constexpr std::uint8_t waveform_enable = 0x20;
// Waveform select of the 18 operators (with gaps the chip ignores), bits 0-1.
constexpr std::uint8_t first_waveform_register = 0xE0;
constexpr std::uint8_t last_waveform_register = 0xF5;
// Key-on: bit 5 of B0h-B8h; in rhythm mode (BDh bit 5) bits 0-4 of BDh key the drums.
constexpr std::uint8_t first_key_register = 0xB0;
constexpr int melodic_channels = 9;
constexpr std::uint8_t key_on = 0x20;
constexpr std::uint8_t rhythm_register = 0xBD;
constexpr std::uint8_t rhythm_mode = 0x20;
constexpr std::uint8_t drum_keys = 0x1F;

// Frames made in one piece under the audio lock (about 5 ms at 48 kHz).
constexpr std::size_t max_piece = 256;
// The loudest sample that counts as silence: 66 dB below full scale, above
// the flicker of all nine channels at full attenuation.
constexpr int silent_level = 16;

bool is_waveform_register(std::uint8_t reg) {
    return reg >= first_waveform_register && reg <= last_waveform_register;
}

// Frames of one channel in the emulation's output: the Nuked core always
// makes two (left and right, the same for an OPL2's writes).
std::size_t channels_of(OplCore core) {
    return core == OplCore::exact ? 2 : 1;
}

std::unique_ptr<Copl> make_chip(OplCore core) {
    if (core == OplCore::exact) {
        return std::make_unique<CNemuopl>(Opl2::chip_rate);
    }
    return std::make_unique<CWemuopl>(Opl2::chip_rate, true, false);
}

} // namespace

Opl2::Opl2(int sample_rate, OplCore core)
    : sample_rate_(std::clamp(sample_rate, 8000, 192000)), core_(core), chip_(make_chip(core)),
      resampler_(chip_rate, sample_rate_) {
    chip_->init();
}

Opl2::~Opl2() = default;

void Opl2::write(std::uint8_t reg, std::uint8_t value) {
    std::lock_guard guard(mutex_);
    write_locked(reg, value);
}

void Opl2::reset() {
    std::lock_guard guard(mutex_);
    chip_->init();
    resampler_.clear();
    registers_.fill(0);
    silent_frames_ = 0;
    ++writes_;
}

bool Opl2::silent() {
    std::lock_guard guard(mutex_);
    return silent_locked();
}

std::uint8_t Opl2::register_value(std::uint8_t reg) {
    std::lock_guard guard(mutex_);
    return registers_[reg];
}

void Opl2::set_tick(Tick tick) {
    std::lock_guard guard(mutex_);
    tick_ = std::move(tick);
}

void Opl2::generate(std::int16_t* samples, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        std::lock_guard guard(mutex_);
        if (frames_to_tick_ == 0) {
            frames_to_tick_ = frames_per_tick();
            if (tick_) {
                tick_(Held(*this));
            }
        }
        const std::size_t piece = std::min({frames - done, frames_to_tick_, max_piece});
        render_piece(samples + done, piece);
        done += piece;
        frames_to_tick_ -= piece;
    }
}

void Opl2::write_locked(std::uint8_t reg, std::uint8_t value) {
    const bool enable_changed =
        reg == test_register && ((registers_[reg] ^ value) & waveform_enable) != 0;
    registers_[reg] = value;
    ++writes_;
    silent_frames_ = 0;
    if (is_waveform_register(reg)) {
        send_waveform(reg);
        return;
    }
    chip_->write(reg, value);
    if (enable_changed) {
        for (int r = first_waveform_register; r <= last_waveform_register; ++r) {
            send_waveform(static_cast<std::uint8_t>(r));
        }
    }
}

// The emulation is an OPL3's, which always honours the waveform registers;
// the OPL2 honours them only while waveform select is enabled.
void Opl2::send_waveform(std::uint8_t reg) {
    const bool enabled = (registers_[test_register] & waveform_enable) != 0;
    chip_->write(reg, enabled ? registers_[reg] : 0);
}

bool Opl2::any_key_down() const {
    for (int channel = 0; channel < melodic_channels; ++channel) {
        if ((registers_[static_cast<std::size_t>(first_key_register + channel)] & key_on) != 0) {
            return true;
        }
    }
    const std::uint8_t rhythm = registers_[rhythm_register];
    return (rhythm & rhythm_mode) != 0 && (rhythm & drum_keys) != 0;
}

// With no key down the envelopes only fall; once half a second of silence
// has passed (a whole tremolo cycle and more) the chip stays silent until
// the next write, so the emulation need not run. Silence is a level of at
// most `silent_level`: an emulation's channels at full attenuation may still
// flip by a step with the sign of their operators' phase.
bool Opl2::silent_locked() const {
    const auto quiet_after = static_cast<std::size_t>(sample_rate_ / 2);
    return silent_frames_ >= quiet_after && !any_key_down();
}

void Opl2::render_piece(std::int16_t* samples, std::size_t frames) {
    if (silent_locked()) {
        std::fill_n(samples, frames, std::int16_t{0});
        // What the resampler still holds died away with the rest.
        if (!resting_) {
            resampler_.clear();
            resting_ = true;
        }
        return;
    }
    resting_ = false;
    const std::size_t needed = resampler_.input_needed(frames);
    const std::size_t channels = channels_of(core_);
    chip_samples_.resize(needed * channels);
    if (needed > 0) {
        chip_->update(chip_samples_.data(), static_cast<int>(needed));
    }
    resampler_.push(chip_samples_.data(), needed, channels);
    resampler_.pull(samples, frames);
    for (std::size_t i = 0; i < frames; ++i) {
        silent_frames_ = std::abs(samples[i]) <= silent_level ? silent_frames_ + 1 : 0;
    }
}

std::size_t Opl2::frames_per_tick() {
    const int total = sample_rate_ + tick_remainder_;
    tick_remainder_ = total % tick_hz;
    return static_cast<std::size_t>(total / tick_hz);
}

} // namespace vorlane
