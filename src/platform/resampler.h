// Band-limited conversion of a mono stream from one sample rate to another:
// the FM chip makes its samples at its own rate (49716 Hz, its 14.318 MHz
// clock / 288) and the sound device plays another. Each output sample is
// the input under a windowed-sinc low-pass (a Kaiser window, about 80 dB
// down from the output's Nyquist frequency on, flat to well above 16 kHz at
// 44.1 and 48 kHz), read at its fractional position through a table of the
// filter at `phases` sub-sample steps, interpolated linearly between steps.
// Deterministic: the same input gives the same samples on every run.
//
// Threads: one at a time (the chip's audio lock guards it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlane {

class Resampler {
  public:
    static constexpr int taps = 48;    // input samples under the filter
    static constexpr int phases = 256; // filter positions between two input samples

    Resampler(int input_rate, int output_rate);

    int input_rate() const { return input_rate_; }
    int output_rate() const { return output_rate_; }

    // Input samples to add before `frames` more output samples can be made.
    std::size_t input_needed(std::size_t frames) const;
    // Appends input samples (one channel of `stride`-interleaved frames).
    void push(const std::int16_t* input, std::size_t count, std::size_t stride = 1);
    // Makes `frames` output samples; input_needed(frames) must have been pushed.
    void pull(std::int16_t* output, std::size_t frames);
    // Back to silence: the filter's history is cleared.
    void clear();

  private:
    int input_rate_;
    int output_rate_;
    bool same_rate_;
    // The output position in input samples, as a whole part (an index
    // into history_, the filter's first tap) and a fraction in 2^-32 steps.
    std::size_t index_ = 0;
    std::uint64_t fraction_ = 0;
    std::uint64_t step_;         // input samples per output sample, in 2^-32 steps
    std::vector<float> kernel_;  // (phases + 1) rows of `taps` coefficients
    std::vector<float> history_; // input samples from the filter's first tap on
};

} // namespace vorlane
