// The RAD 1.0 replay against a player we did not write: the register writes
// that reach the chip, tick by tick, for a whole pass of a real module; and
// the replay's own rules on small modules made for each behaviour.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "formats/rad_writer.h"
#include "platform/module_player.h"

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
    const std::string dir = std::string(VORLANE_SHARED_DIR) + "/testdata/rad/";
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

} // namespace
} // namespace vorlane
