/*
 * Each block is first overwritten with the chip's samples, then the bell's square wave is added;
 * the bell's position carries over between blocks.
 */
#include "frontends/sound/sound_output.h"

#include <algorithm>

#include "platform/opl2.h"

namespace vorlane {

void SoundOutput::fill(std::int16_t* samples, std::size_t frames) {
    chip_.generate(samples, frames);
    mix_bell(samples, frames);
}

void SoundOutput::mix_bell(std::int16_t* samples, std::size_t frames) {
    const auto rate = static_cast<std::uint64_t>(chip_.sample_rate());
    // Taking the flag restarts a bell still sounding, and several rings before one block merge
    // into one.
    if (bell_rung_.exchange(false)) {
        bell_sample_ = 0;
        bell_length_ = rate * bell_sixty_fourths / 64;
    }
    for (std::size_t i = 0; i < frames && bell_sample_ < bell_length_; ++i, ++bell_sample_) {
        // Half periods of the square wave counted in whole samples.
        const std::uint64_t half_periods = bell_sample_ * 2 * bell_timer_hz / (bell_divisor * rate);
        const int level = half_periods % 2 == 0 ? bell_level : -bell_level;
        // Summed as int and clamped, so loud music saturates instead of wrapping.
        samples[i] = static_cast<std::int16_t>(std::clamp(samples[i] + level, -32768, 32767));
    }
}

} // namespace vorlane
