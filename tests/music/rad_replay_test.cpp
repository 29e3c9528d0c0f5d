// The RAD 1.0 replay against a player we did not write: the register writes
// that reach the chip, tick by tick, for a whole pass of a real module; and
// the replay's own rules on small modules made for each behaviour.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/song_bank.h"
#include "platform/module_player.h"
#include "platform/rad_writer.h"
#include "support/testdata.h"

namespace vorlane {
namespace {

struct Write {
    std::uint8_t reg;
    std::uint8_t value;
    bool operator==(const Write&) const = default;
};
using Tick = std::vector<Write>;

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The reference log: "RR <- VV" writes to the chip chosen by "setchip(N)",
// "r50.00" after each tick. The first block holds the start-up writes and
// the first tick's. Writes to chip 1 (the second chip of an OPL3) are left
// out: an AdLib has one OPL2, and the reference player clears and sets up
// both chips of an OPL3 without ever sounding a voice on the second.
std::vector<Tick> read_reference(const std::string& path) {
    std::ifstream in(path);
    std::vector<Tick> ticks(1);
    int chip = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("setchip(", 0) == 0) {
            chip = line[8] - '0';
        } else if (line.rfind("r50", 0) == 0) {
            ticks.emplace_back();
        } else if (chip == 0) {
            unsigned reg = 0;
            unsigned value = 0;
            std::string arrow;
            std::istringstream fields(line);
            fields >> std::hex >> reg >> arrow >> value;
            ticks.back().push_back(
                {static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value)});
        }
    }
    return ticks;
}

// The writes of start() and the first tick, then those of each further tick;
// `looped_at` is the tick after which the replay first said it had looped.
std::vector<Tick> replay_ticks(std::span<const std::uint8_t> module, std::size_t count,
                               std::size_t* looped_at = nullptr) {
    std::vector<Tick> ticks(1);
    const ChipWrite record = [&](std::uint8_t reg, std::uint8_t value) {
        ticks.back().push_back({reg, value});
    };
    RadReplay replay;
    replay.start(module, record);
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) {
            ticks.emplace_back();
        }
        replay.tick(record);
        if (looped_at != nullptr && *looped_at == 0 && replay.looped()) {
            *looped_at = k + 1;
        }
    }
    return ticks;
}

TEST(RadReplayReference, EveryTickOfAPassWritesWhatTheReferencePlayerWrote) {
    for (const char* needed : {"rad/ALLOYRUN.RAD", "rad/ALLOYRUN.ref"}) {
        if (!testing::testdata(needed)) {
            VORLANE_TESTDATA_MISSING(needed);
        }
    }
    const std::string dir = (testing::testdata_dir() / "rad").string() + "/";
    const auto module = read_bytes(dir + "ALLOYRUN.RAD");
    const auto expected = read_reference(dir + "ALLOYRUN.ref");
    ASSERT_FALSE(module.empty());
    ASSERT_EQ(expected.size(), 3838u);
    std::size_t looped_at = 0;
    const auto got = replay_ticks(module, expected.size(), &looped_at);
    // The reference pass ends with the tick that comes back to an order
    // entry already played.
    EXPECT_EQ(looped_at, expected.size());
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(got[k], expected[k]) << "tick " << k;
    }
}

// Small modules for the replay's timing rules: two patterns of one note
// each on line 0, or the effect the case puts on line 2 of the first.
std::vector<std::uint8_t> timing_module(int speed, bool slow, RadEvent line2) {
    RadSong song;
    song.initial_speed = speed;
    song.slow_timer = slow;
    RadInstrument instrument;
    instrument.number = 1;
    song.instruments = {instrument};
    song.order_list = {0, 1, 0x80};
    song.patterns = {{{0, 0, 1, 4, 1, 0, 0}, line2}, {{0, 1, 5, 4, 1, 0, 0}}};
    std::string problem;
    auto bytes = write_rad(song, problem);
    EXPECT_EQ(problem, "");
    return bytes;
}

struct TimingCase {
    const char* name;
    int speed;
    bool slow;
    RadEvent line2;
    int timer_ticks;
    int order;
    int line;
};

const TimingCase TimingCases[] = {
    // Line 0 plays on the first tick, then a line every `speed` ticks.
    {"speed_3", 3, false, {2, 0, 0, 0, 0, 0, 0}, 7, 0, 3},
    // 18.2 ticks a second against the 50 Hz timer: 91 lines in 250 ticks.
    {"slow_timer", 1, true, {2, 0, 0, 0, 0, 0, 0}, 250, 1, 27},
    // D10 on line 2: the next pattern from its line 10.
    {"line_jump", 1, false, {2, 3, 0, 0, 0, 0xD, 10}, 3, 1, 10},
    // F06 on line 2: six ticks a line from there.
    {"speed_effect", 1, false, {2, 3, 0, 0, 0, 0xF, 6}, 3 + 12, 0, 5},
};

class RadReplayTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(RadReplayTiming, MovesThroughLinesAndOrdersAsTheModuleSays) {
    const TimingCase& c = GetParam();
    const auto module = timing_module(c.speed, c.slow, c.line2);
    const ChipWrite ignore = [](std::uint8_t, std::uint8_t) {};
    RadReplay replay;
    replay.start(module, ignore);
    for (int k = 0; k < c.timer_ticks; ++k) {
        replay.timer_tick(ignore);
    }
    EXPECT_EQ(replay.order(), c.order);
    EXPECT_EQ(replay.line(), c.line);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadReplayTiming, ::testing::ValuesIn(TimingCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A module cut short anywhere still plays what is there and never reads
// past its end (the sanitizer builds watch the reads).
TEST(RadReplay, PlaysModulesCutShortWithoutReadingPastThem) {
    const auto whole = SongBank[0];
    const ChipWrite ignore = [](std::uint8_t, std::uint8_t) {};
    for (std::size_t length = 0; length < whole.size(); length += 97) {
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<long>(length));
        RadReplay replay;
        replay.start(cut, ignore);
        for (int k = 0; k < 300; ++k) {
            replay.tick(ignore);
        }
        EXPECT_GE(replay.order(), 0) << length;
    }
}

} // namespace
} // namespace vorlane
