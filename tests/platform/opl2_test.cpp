#include "platform/opl2.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vorlane {
namespace {

// Channel 0 as a plain tone: a silent modulator and a loud carrier with an
// instant attack, held while the key is down, gone at once when released.
void set_up_tone(Opl2& chip, std::uint8_t carrier_waveform = 0) {
    chip.write(0x20, 0x01); // modulator: multiple 1
    chip.write(0x40, 0x3F); //   total level: silent
    chip.write(0x60, 0xF0);
    chip.write(0x80, 0x0F);
    chip.write(0x23, 0x21); // carrier: sustained, multiple 1
    chip.write(0x43, 0x00); //   total level: loudest
    chip.write(0x63, 0xF0); //   attack 15, decay 0
    chip.write(0x83, 0x0F); //   sustain level 0, release 15
    chip.write(0xE3, carrier_waveform);
    chip.write(0xC0, 0x00);
}

// 440 Hz: F-number 580 in block 4 (f = fnum * 49716 / 2^(20 - block)).
// On the chip itself, or from a tick through the lock it holds.
template <class Chip> void key_on_440(Chip& chip) {
    chip.write(0xA0, 0x44);
    chip.write(0xB0, 0x20 | (4 << 2) | 0x02);
}

void key_off(Opl2& chip) {
    chip.write(0xB0, (4 << 2) | 0x02);
}

std::vector<std::int16_t> generate(Opl2& chip, std::size_t frames) {
    std::vector<std::int16_t> samples(frames);
    chip.generate(samples.data(), samples.size());
    return samples;
}

// Silence: at full attenuation the chip's output still flips between 0 and -1.
bool quiet(const std::vector<std::int16_t>& samples) {
    return std::all_of(samples.begin(), samples.end(),
                       [](std::int16_t s) { return s >= -1 && s <= 1; });
}

int rising_crossings(const std::vector<std::int16_t>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            ++crossings;
        }
    }
    return crossings;
}

// The share of samples clearly below zero: more than a twentieth of the
// loudest sample down (the resampler's band limit rounds a half-sine's
// corners with a ripple that dips a little below zero between its humps).
double negative_share(const std::vector<std::int16_t>& samples) {
    int loudest = 0;
    for (const std::int16_t s : samples) {
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    const auto negative = std::count_if(samples.begin(), samples.end(),
                                        [&](std::int16_t s) { return s < -loudest / 20; });
    return static_cast<double>(negative) / static_cast<double>(samples.size());
}

struct TickCase {
    int rate;
    std::size_t piece; // frames asked for in each generate() call
};

class Opl2TickCadence : public testing::TestWithParam<TickCase> {};

TEST_P(Opl2TickCadence, FiftyTicksInEverySecondOfSound) {
    const TickCase c = GetParam();
    Opl2 chip(c.rate);
    int ticks = 0;
    chip.set_tick([&](const Opl2::Held&) { ++ticks; });
    std::vector<std::int16_t> samples(c.piece);
    const auto two_seconds = static_cast<std::size_t>(2 * c.rate);
    std::size_t made = 0;
    while (made < two_seconds) {
        const std::size_t n = std::min(c.piece, two_seconds - made);
        chip.generate(samples.data(), n);
        made += n;
    }
    // The first tick comes before the first sample: 100 in two seconds.
    EXPECT_EQ(ticks, 100);
}

INSTANTIATE_TEST_SUITE_P(Rates, Opl2TickCadence,
                         testing::Values(TickCase{48000, 512}, TickCase{44100, 1},
                                         TickCase{49716, 333}, TickCase{22050, 4096},
                                         TickCase{49716, 1}),
                         [](const ::testing::TestParamInfo<TickCase>& test_case) {
                             return std::to_string(test_case.param.rate) + "Hz_in_pieces_of_" +
                                    std::to_string(test_case.param.piece);
                         });

TEST(Opl2Ticks, TicksAreEvenlySpacedWithTheFractionCarried) {
    // 49716 / 50 = 994.32 frames: periods of 994 and 995 that add up to the rate.
    Opl2 chip(49716);
    std::vector<std::size_t> tick_frames;
    std::size_t frame = 0;
    chip.set_tick([&](const Opl2::Held&) { tick_frames.push_back(frame); });
    std::int16_t sample = 0;
    for (; frame < 49716 + 1; ++frame) {
        chip.generate(&sample, 1);
    }
    ASSERT_EQ(tick_frames.size(), 51u);
    EXPECT_EQ(tick_frames.front(), 0u);
    EXPECT_EQ(tick_frames.back(), 49716u);
    for (std::size_t i = 1; i < tick_frames.size(); ++i) {
        const std::size_t gap = tick_frames[i] - tick_frames[i - 1];
        EXPECT_TRUE(gap == 994 || gap == 995) << "gap " << gap << " before tick " << i;
    }
}

TEST(Opl2Ticks, TickWritesReachTheChip) {
    // A player keys its notes from the tick, which runs under the audio lock.
    Opl2 chip(48000);
    set_up_tone(chip);
    int ticks = 0;
    chip.set_tick([&](const Opl2::Held& held) {
        if (++ticks == 3) {
            key_on_440<const Opl2::Held>(held);
        }
    });
    const auto before = generate(chip, 2 * 960); // ticks 1 and 2: nothing keyed
    const auto after = generate(chip, 960);      // tick 3 keys the note
    EXPECT_TRUE(quiet(before));
    EXPECT_FALSE(quiet(after));
}

TEST(Opl2Ticks, AMusicOperationHoldingTheLockKeepsTicksOut) {
    Opl2 chip(48000);
    std::atomic<int> ticks{0};
    chip.set_tick([&](const Opl2::Held&) { ++ticks; });
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread operation([&] {
        auto audio = chip.lock_audio();
        holding = true;
        while (!release) {
            std::this_thread::yield();
        }
    });
    while (!holding) {
        std::this_thread::yield();
    }
    // The audio side says when it is on its way into generate(), so the wait
    // below is one in which it runs, not one before it has started at all.
    std::atomic<bool> generating{false};
    std::thread audio_side([&] {
        generating = true;
        generate(chip, 960 * 4);
    });
    while (!generating) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ticks.load(), 0);
    release = true;
    operation.join();
    audio_side.join();
    EXPECT_EQ(ticks.load(), 4);
}

TEST(Opl2Sound, SilentAtPowerOnAndAfterReset) {
    Opl2 chip(48000);
    EXPECT_TRUE(quiet(generate(chip, 4800)));
    set_up_tone(chip);
    key_on_440(chip);
    EXPECT_FALSE(quiet(generate(chip, 4800)));
    chip.reset();
    EXPECT_EQ(chip.register_value(0xB0), 0);
    generate(chip, 480);
    EXPECT_TRUE(quiet(generate(chip, 4800)));
}

class Opl2Pitch : public testing::TestWithParam<std::tuple<int, OplCore>> {};

// Either emulation, at any device rate.
TEST_P(Opl2Pitch, ANoteSoundsAtItsPitch) {
    const auto [rate, core] = GetParam();
    Opl2 chip(rate, core);
    set_up_tone(chip);
    key_on_440(chip);
    generate(chip, static_cast<std::size_t>(rate / 10));
    const auto second = generate(chip, static_cast<std::size_t>(rate));
    EXPECT_NEAR(rising_crossings(second), 440, 4);
    const auto loudest = *std::max_element(second.begin(), second.end());
    EXPECT_GT(loudest, 2000);
}

INSTANTIATE_TEST_SUITE_P(Rates, Opl2Pitch,
                         testing::Combine(testing::Values(48000, 44100, 22050),
                                          testing::Values(OplCore::fast, OplCore::exact)),
                         [](const ::testing::TestParamInfo<std::tuple<int, OplCore>>& test_case) {
                             return std::to_string(std::get<0>(test_case.param)) + "Hz" +
                                    (std::get<1>(test_case.param) == OplCore::exact ? "Exact"
                                                                                    : "Fast");
                         });

TEST(Opl2Sound, ReleasedNoteFallsSilentAndTheNextOneSoundsAtOnce) {
    Opl2 chip(48000);
    set_up_tone(chip);
    key_on_440(chip);
    // A held note keeps sounding however long it is held.
    generate(chip, 48000 * 2);
    EXPECT_FALSE(quiet(generate(chip, 4800)));
    key_off(chip);
    generate(chip, 4800);
    // Silent for over a second: the chip rests until it is written again.
    EXPECT_TRUE(quiet(generate(chip, 48000 + 4800)));
    key_on_440(chip);
    const auto next = generate(chip, 480); // 10 ms
    EXPECT_FALSE(quiet(next));
}

TEST(Opl2Sound, AChipWhoseNotesAllEndedRests) {
    // Nine channels played and released: their tails fall to full
    // attenuation, which still flickers by a step or so; a second later the
    // chip has stopped running and is exactly silent.
    Opl2 chip(48000);
    for (std::uint8_t channel = 0; channel < 9; ++channel) {
        const auto op = static_cast<std::uint8_t>(channel % 3 + channel / 3 * 8);
        chip.write(static_cast<std::uint8_t>(0x20 + op), 0x01);
        chip.write(static_cast<std::uint8_t>(0x40 + op), 0x3F);
        chip.write(static_cast<std::uint8_t>(0x23 + op), 0x21);
        chip.write(static_cast<std::uint8_t>(0x43 + op), 0x00);
        chip.write(static_cast<std::uint8_t>(0x63 + op), 0xF4);
        chip.write(static_cast<std::uint8_t>(0x83 + op), 0x0F);
        chip.write(static_cast<std::uint8_t>(0xA0 + channel),
                   static_cast<std::uint8_t>(0x40 + channel * 9));
        chip.write(static_cast<std::uint8_t>(0xB0 + channel), 0x32);
    }
    EXPECT_FALSE(quiet(generate(chip, 4800)));
    for (std::uint8_t channel = 0; channel < 9; ++channel) {
        chip.write(static_cast<std::uint8_t>(0xB0 + channel), 0x12);
    }
    generate(chip, 48000);
    const auto resting = generate(chip, 4800);
    EXPECT_TRUE(std::all_of(resting.begin(), resting.end(), [](std::int16_t s) { return s == 0; }));
}

struct WaveformCase {
    const char* name;
    bool enable_first;     // 01h = 20h before the waveform is written
    bool enable_after;     // 01h = 20h after it
    std::uint8_t waveform; // carrier E3h
    double negative_share; // of the samples: a sine half, a half-sine none
};

class Opl2Waveform : public testing::TestWithParam<WaveformCase> {};

TEST_P(Opl2Waveform, WaveformsNeedWaveformSelect) {
    const WaveformCase c = GetParam();
    Opl2 chip(48000);
    if (c.enable_first) {
        chip.write(0x01, 0x20);
    }
    set_up_tone(chip, c.waveform);
    if (c.enable_after) {
        chip.write(0x01, 0x20);
    }
    key_on_440(chip);
    generate(chip, 4800);
    EXPECT_NEAR(negative_share(generate(chip, 48000)), c.negative_share, 0.05) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Opl2Waveform,
    testing::Values(WaveformCase{"sine", true, false, 0, 0.5},
                    WaveformCase{"half-sine without select", false, false, 1, 0.5},
                    WaveformCase{"half-sine with select", true, false, 1, 0.0},
                    WaveformCase{"select enabled after the waveform", false, true, 1, 0.0}),
    [](const testing::TestParamInfo<WaveformCase>& test) {
        std::string name = test.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

} // namespace
} // namespace vorlane
