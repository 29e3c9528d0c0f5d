#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/opl2.h"
#include "platform/resampler.h"

namespace vorlane {
namespace {

std::vector<std::int16_t> sine(double frequency, int rate, std::size_t count, double amplitude) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * frequency *
                                             static_cast<double>(i) / rate)));
    }
    return samples;
}

// All of `input` through the resampler, asked for in pieces of `piece` frames.
std::vector<std::int16_t> convert(Resampler& r, const std::vector<std::int16_t>& input,
                                  std::size_t outputs, std::size_t piece) {
    std::vector<std::int16_t> output(outputs);
    std::size_t fed = 0;
    for (std::size_t done = 0; done < outputs;) {
        const std::size_t n = std::min(piece, outputs - done);
        const std::size_t needed = r.input_needed(n);
        EXPECT_LE(fed + needed, input.size());
        r.push(input.data() + fed, needed);
        fed += needed;
        r.pull(output.data() + done, n);
        done += n;
    }
    return output;
}

double rms(const std::vector<std::int16_t>& samples, std::size_t from) {
    double energy = 0;
    for (std::size_t i = from; i < samples.size(); ++i) {
        energy += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(energy / static_cast<double>(samples.size() - from));
}

int rising_crossings(const std::vector<std::int16_t>& samples, std::size_t from) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < samples.size(); ++i) {
        crossings += samples[i - 1] < 0 && samples[i] >= 0 ? 1 : 0;
    }
    return crossings;
}

// From the chip's rate to the device's: a tone in the pass band keeps its
// level and pitch; one above the device's Nyquist frequency is gone, not
// folded back into the sound.
TEST(Resampler, PassesTheBandAndStopsWhatWouldFoldBack) {
    struct Case {
        int output_rate;
        double frequency;
        double gain_db; // output level against input
        double tolerance_db;
    };
    const Case cases[] = {
        {48000, 1000, 0, 0.05},
        {48000, 15000, 0, 0.05},
        {44100, 1000, 0, 0.05},
        {44100, 15000, 0, 0.1},
        {48000, 24500, -80, 10}, // would fold to 23.5 kHz
        {44100, 24000, -80, 10}, // would fold to 20.1 kHz
        // The band narrows with the device's rate.
        {22050, 5000, 0, 0.1},
        {22050, 14000, -80, 10}, // would fold to 8.05 kHz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz to " << c.output_rate << " Hz");
        Resampler r(Opl2::chip_rate, c.output_rate);
        const auto input = sine(c.frequency, Opl2::chip_rate, Opl2::chip_rate, 20000);
        const auto output =
            convert(r, input, static_cast<std::size_t>(c.output_rate) * 9 / 10, 1024);
        const std::size_t settled = static_cast<std::size_t>(c.output_rate / 100);
        const double gain = 20 * std::log10(std::max(rms(output, settled), 1e-3) / rms(input, 0));
        if (c.gain_db < 0) {
            EXPECT_LT(gain, c.gain_db + c.tolerance_db);
        } else {
            EXPECT_NEAR(gain, 0, c.tolerance_db);
            const double seconds = static_cast<double>(output.size() - settled) / c.output_rate;
            EXPECT_NEAR(rising_crossings(output, settled), c.frequency * seconds, 2);
        }
    }
}

// A constant passes as it is, and the output does not depend on the sizes
// of the pieces it is asked for in.
TEST(Resampler, KeepsAConstantAndIsTheSameInAnyPieces) {
    Resampler constant(Opl2::chip_rate, 48000);
    const std::vector<std::int16_t> level(10000, 1234);
    const auto flat = convert(constant, level, 9000, 700);
    EXPECT_TRUE(
        std::all_of(flat.begin() + 100, flat.end(), [](std::int16_t s) { return s == 1234; }));

    const auto input = sine(3000, Opl2::chip_rate, 20000, 15000);
    std::vector<std::vector<std::int16_t>> outputs;
    for (const std::size_t piece : {1, 7, 256, 4096}) {
        Resampler r(Opl2::chip_rate, 44100);
        outputs.push_back(convert(r, input, 17000, piece));
    }
    for (std::size_t k = 1; k < outputs.size(); ++k) {
        EXPECT_EQ(outputs[k], outputs[0]) << "pieces " << k;
    }
    // The same rate passes every sample through.
    Resampler same(48000, 48000);
    EXPECT_EQ(convert(same, input, input.size(), 333), input);
}

// After clear() the filter remembers nothing: the first outputs of a new
// tone are those of a fresh resampler.
TEST(Resampler, ClearForgetsTheHistory) {
    const auto loud = sine(5000, Opl2::chip_rate, 5000, 30000);
    const auto quiet = sine(700, Opl2::chip_rate, 5000, 3000);
    Resampler used(Opl2::chip_rate, 48000);
    convert(used, loud, 4000, 512);
    used.clear();
    Resampler fresh(Opl2::chip_rate, 48000);
    EXPECT_EQ(convert(used, quiet, 4000, 512), convert(fresh, quiet, 4000, 512));
}

} // namespace
} // namespace vorlane
