// The four songs built into the program: the song table's header fields,
// a whole pass of the order list in our player and in Debian's adplay, and
// the sound of each: its length, its level, and every one of nine voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "data/song_bank.h"
#include "music/music_support.h"
#include "platform/rad_reader.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::pass_ticks;
using testing::render_module;

struct SongFacts {
    int module;
    std::size_t size;
    int speed;
    std::size_t instruments;
    std::size_t orders;
    int patterns;
};

const SongFacts SongTable[] = {
    {1, 10212, 4, 8, 21, 13},
    {2, 7643, 4, 9, 20, 11},
    {3, 7155, 7, 9, 9, 8},
    {4, 8174, 5, 7, 13, 8},
};

class SongBankModule : public ::testing::TestWithParam<SongFacts> {
  protected:
    std::span<const std::uint8_t> module() const {
        return SongBank[static_cast<std::size_t>(GetParam().module - 1)];
    }
};

TEST_P(SongBankModule, HasItsHeaderFromTheSongTable) {
    const SongFacts& facts = GetParam();
    const auto m = module();
    EXPECT_EQ(m.size(), facts.size);
    EXPECT_EQ(std::string(m.begin(), m.begin() + 16), "RAD by REALiTY!!");
    EXPECT_EQ(m[16], 0x10);
    EXPECT_EQ(rad_problem(m), "");
    const RadLayout layout = read_rad_layout(m);
    EXPECT_EQ(layout.initial_speed(), facts.speed);
    EXPECT_FALSE(layout.slow_timer());
    EXPECT_EQ(layout.instruments.size(), facts.instruments);
    EXPECT_EQ(layout.order_list.size(), facts.orders);
    EXPECT_EQ(layout.pattern_count(), facts.patterns);
    // The description carries the credits.
    EXPECT_NE(rad_description_text(m, layout).find("music ......"), std::string::npos);
}

// Every entry of the order list plays, every voice keys on, and the song
// comes back to the entry its last jump names.
TEST_P(SongBankModule, OnePassPlaysEveryOrderEntryAndLoops) {
    const auto m = module();
    const RadLayout layout = read_rad_layout(m);
    std::set<int> played;
    std::set<int> keyed;
    const ChipWrite watch = [&](std::uint8_t reg, std::uint8_t value) {
        if (reg >= 0xB0 && reg <= 0xB8 && (value & 0x20) != 0) {
            keyed.insert(reg - 0xB0);
        }
    };
    RadReplay replay;
    replay.start(m, watch);
    while (!replay.looped()) {
        played.insert(replay.order());
        replay.tick(watch);
    }
    std::set<int> entries;
    for (std::size_t k = 0; k < layout.order_list.size(); ++k) {
        if ((layout.order_list[k] & rad_order_jump) == 0) {
            entries.insert(static_cast<int>(k));
        }
    }
    EXPECT_EQ(played, entries);
    EXPECT_EQ(keyed.size(), 9u);
    const std::uint8_t last = layout.order_list.back();
    ASSERT_NE(last & rad_order_jump, 0) << "the song loops through a jump";
    EXPECT_EQ(replay.order(), last & ~rad_order_jump);
    EXPECT_EQ(replay.line(), 0);
}

// Debian's adplay, a player we did not write, loads the module and plays it
// once through: its sound lasts the pass up to the tick that loops.
TEST_P(SongBankModule, AdplayPlaysTheWholeOrderList) {
    if (std::system("command -v adplay >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "adplay is not installed";
    }
    testing::ScratchDir dir;
    const auto m = module();
    dir.write("song.rad", std::string(m.begin(), m.end()));
    const std::string command = "adplay -q -o -e woody -O disk -d '" + (dir / "song.wav").string() +
                                "' '" + (dir / "song.rad").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto wav = dir.read("song.wav");
    ASSERT_TRUE(wav.has_value());
    // adplay's disk writer: 44.1 kHz, 16-bit stereo by default.
    const double seconds = static_cast<double>(wav->size() - 44) / (44100.0 * 4);
    const double expected = static_cast<double>(pass_ticks(m) - 1) / 50.0;
    EXPECT_NEAR(seconds, expected, 0.02);
}

// The whole pass rendered: as long as the pass, never clipped, at a level
// for listening, and no second of it silent.
TEST_P(SongBankModule, SoundsAtAGoodLevelForTheWholePass) {
    const auto m = module();
    const std::size_t ticks = pass_ticks(m);
    const auto samples = render_module(m, ticks);
    EXPECT_EQ(samples.size(), ticks * testing::frames_per_tick);
    const auto clipped = std::count_if(samples.begin(), samples.end(),
                                       [](std::int16_t s) { return s <= -32767 || s >= 32767; });
    EXPECT_EQ(clipped, 0);
    const double level = testing::dbfs(testing::rms(samples));
    EXPECT_GT(level, -26.0);
    EXPECT_LT(level, -10.0);
    const std::size_t second = testing::test_rate;
    for (std::size_t at = 0; at + second <= samples.size(); at += second) {
        const double window = testing::dbfs(testing::rms({samples.data() + at, second}));
        EXPECT_GT(window, -40.0) << "second " << at / second;
    }
}

// Three seconds from the start of the third order entry, where the whole
// band plays: with each voice's key held up in turn, the sound loses that
// voice, and what it loses is loud enough to hear.
TEST_P(SongBankModule, EveryOneOfNineVoicesIsHeard) {
    const auto m = module();
    const auto from = static_cast<std::size_t>(2 * rad_lines * GetParam().speed);
    const std::size_t ticks = 3 * 50;
    const auto full = render_module(m, ticks, from);
    ASSERT_GT(testing::dbfs(testing::rms(full)), -30.0);
    for (int channel = 0; channel < rad_channels; ++channel) {
        const auto muted = render_module(m, ticks, from, channel);
        std::vector<std::int16_t> voice(full.size());
        for (std::size_t k = 0; k < full.size(); ++k) {
            voice[k] = static_cast<std::int16_t>(full[k] - muted[k]);
        }
        EXPECT_GT(testing::dbfs(testing::rms(voice)), -45.0) << "channel " << channel + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(SongTable, SongBankModule, ::testing::ValuesIn(SongTable),
                         [](const auto& test) {
                             return "module" + std::to_string(test.param.module);
                         });

struct SongCredits {
    int module;
    std::vector<std::string> words;
};

// The options menu's song hints name one composer for the three songs
// ("3 songs to choose from by jorvaine") and say where each was first made;
// the cartoon's tune is by the same hand. Each module's own description
// credits that composer, says the same of its song, and tells of what the
// magazine shows while it plays.
const SongCredits Credits[] = {
    {1, {"music ...... jorvaine", "the o of vorlane", "animated saver"}},
    {2, {"music ...... jorvaine", "made for this mag", "options menu"}},
    {3, {"music ...... jorvaine", "made for brimtal/2", "options menu"}},
    {4, {"music ...... jorvaine", "an old adlib music disk", "options menu"}},
};

TEST(SongBank, DescriptionsCreditTheComposerTheOptionsMenuNames) {
    for (const SongCredits& credits : Credits) {
        const auto m = SongBank[static_cast<std::size_t>(credits.module - 1)];
        const std::string text = rad_description_text(m, read_rad_layout(m));
        for (const std::string& word : credits.words) {
            EXPECT_NE(text.find(word), std::string::npos)
                << "module " << credits.module << " lacks \"" << word << "\":\n"
                << text;
        }
        for (const char* other : {"murk /", "zanthe", "pipwick", "little fellow"}) {
            EXPECT_EQ(text.find(other), std::string::npos)
                << "module " << credits.module << " still names " << other;
        }
    }
}

} // namespace
} // namespace vorlane
