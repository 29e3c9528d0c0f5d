#include "platform/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vorlane {

namespace {

constexpr int half_taps = Resampler::taps / 2;
constexpr double stopband_db = 80;
// The Kaiser window's shape for that attenuation, and the width of the
// band from the filter's pass to its stop, in input samples' frequency.
constexpr double kaiser_beta = 0.1102 * (stopband_db - 8.7);
constexpr double transition = (stopband_db - 7.95) / (14.36 * Resampler::taps);
constexpr std::uint64_t one = std::uint64_t{1} << 32;
constexpr int phase_bits = 8; // phases == 1 << phase_bits
constexpr int lanes = 4;      // sums made side by side
using Lanes = float __attribute__((vector_size(lanes * sizeof(float))));
static_assert(Resampler::taps % lanes == 0);
static_assert(Resampler::phases == 1 << phase_bits);

// The modified Bessel function of the first kind, order 0 (its series).
double bessel_i0(double x) {
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-17) {
            break;
        }
    }
    return sum;
}

} // namespace

Resampler::Resampler(int input_rate, int output_rate)
    : input_rate_(input_rate), output_rate_(output_rate), same_rate_(input_rate == output_rate),
      step_(static_cast<std::uint64_t>(
          std::llround(static_cast<double>(input_rate) / output_rate * static_cast<double>(one)))),
      kernel_(static_cast<std::size_t>((phases + 1) * taps)) {
    // The cut-off (as a share of the input rate) ends the pass band half
    // the transition below the lower Nyquist frequency, so the stop band
    // starts at it: nothing folds back below the output's Nyquist.
    const double nyquist = 0.5 * std::min(input_rate, output_rate) / input_rate;
    const double cutoff = nyquist - transition / 2;
    const double window_scale = bessel_i0(kaiser_beta);
    for (int p = 0; p <= phases; ++p) {
        const double fraction = static_cast<double>(p) / phases;
        float* row = &kernel_[static_cast<std::size_t>(p * taps)];
        double sum = 0;
        for (int j = 0; j < taps; ++j) {
            // Distance of tap j from the output's position, in input samples.
            const double d = j - half_taps + 1 - fraction;
            const double x = 2 * cutoff * d;
            const double sinc =
                d == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double r = d / half_taps;
            const double window =
                std::abs(r) >= 1 ? 0 : bessel_i0(kaiser_beta * std::sqrt(1 - r * r)) / window_scale;
            const double value = 2 * cutoff * sinc * window;
            row[j] = static_cast<float>(value);
            sum += value;
        }
        // Every phase passes a constant as it is.
        for (int j = 0; j < taps; ++j) {
            row[j] = static_cast<float>(row[j] / sum);
        }
    }
    clear();
}

void Resampler::clear() {
    // The first output's centre tap is the first input sample.
    history_.assign(same_rate_ ? 0 : half_taps - 1, 0.0F);
    index_ = 0;
    fraction_ = 0;
}

std::size_t Resampler::input_needed(std::size_t frames) const {
    if (frames == 0) {
        return 0;
    }
    if (same_rate_) {
        return frames > history_.size() ? frames - history_.size() : 0;
    }
    const std::uint64_t last = fraction_ + (frames - 1) * step_;
    const std::size_t end = index_ + static_cast<std::size_t>(last >> 32) + taps;
    return end > history_.size() ? end - history_.size() : 0;
}

void Resampler::push(const std::int16_t* input, std::size_t count, std::size_t stride) {
    const std::size_t at = history_.size();
    history_.resize(at + count);
    for (std::size_t i = 0; i < count; ++i) {
        history_[at + i] = input[i * stride];
    }
}

void Resampler::pull(std::int16_t* output, std::size_t frames) {
    const auto to_sample = [](float value) {
        return static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
    };
    if (same_rate_) {
        for (std::size_t i = 0; i < frames; ++i) {
            output[i] = to_sample(history_[i]);
        }
        history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(frames));
        return;
    }
    constexpr float fraction_scale = 1.0F / static_cast<float>(one >> phase_bits);
    for (std::size_t n = 0; n < frames; ++n) {
        const std::size_t phase = static_cast<std::size_t>(fraction_ >> (32 - phase_bits));
        const float between =
            static_cast<float>(fraction_ & ((one >> phase_bits) - 1)) * fraction_scale;
        const float* x = &history_[index_];
        const float* k0 = &kernel_[phase * taps];
        const float* k1 = k0 + taps;
        // Four sums side by side, in a fixed order (the same on every run),
        // as vector operations where the processor has them.
        Lanes a{};
        Lanes b{};
        for (int j = 0; j < taps; j += lanes) {
            Lanes xs;
            Lanes c0;
            Lanes c1;
            std::memcpy(&xs, x + j, sizeof xs);
            std::memcpy(&c0, k0 + j, sizeof c0);
            std::memcpy(&c1, k1 + j, sizeof c1);
            a += xs * c0;
            b += xs * c1;
        }
        const float low = (a[0] + a[1]) + (a[2] + a[3]);
        const float high = (b[0] + b[1]) + (b[2] + b[3]);
        output[n] = to_sample(low + between * (high - low));
        fraction_ += step_;
        index_ += static_cast<std::size_t>(fraction_ >> 32);
        fraction_ &= one - 1;
    }
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(index_));
    index_ = 0;
}

} // namespace vorlane
