// vorlane-issue's music commands: a module played through the magazine's
// player into a register log that another player's log must equal, into a
// WAV file and onto a sound device; the modules it refuses, the damaged ones
// it plays as far as they go; the built-in songs listed and written out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/song_bank.h"
#include "music/music_support.h"
#include "platform/rad_reader.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::run_issue_tool;
using testing::ScratchDir;
namespace fs = std::filesystem;

const std::string rad_testdata = std::string(VORLANE_SHARED_DIR) + "/testdata/rad";

std::string bytes_of(std::span<const std::uint8_t> module) {
    return {module.begin(), module.end()};
}

// A register log's lines, tick by tick: a tick ends at its "r50.00" line.
std::vector<std::vector<std::string>> log_ticks(std::istream& in, bool reference) {
    std::vector<std::vector<std::string>> ticks(1);
    int chip = 0;
    for (std::string line; std::getline(in, line);) {
        if (reference && line.rfind("setchip(", 0) == 0) {
            chip = line[8] - '0';
        } else if (line == "r50.00") {
            ticks.emplace_back();
        } else if (chip == 0) {
            ticks.back().push_back(line);
        }
    }
    return ticks;
}

std::vector<std::vector<std::string>> read_log(const fs::path& path, bool reference = false) {
    std::ifstream in(path);
    return log_ticks(in, reference);
}

// The reference log holds the writes of a player that drives the two chips
// of an OPL3: it clears and sets up the second but never sounds a voice on
// it (tests/music/rad_replay_test.cpp). The writes to the first chip are the
// AdLib's, and ours must be those, line for line.
TEST(IssuePlay, RegisterLogOfAPassEqualsTheReferencePlayersTickByTick) {
    if (!fs::exists(rad_testdata)) {
        GTEST_SKIP() << rad_testdata << " is absent";
    }
    ScratchDir dir;
    std::string said;
    ASSERT_EQ(run_issue_tool("play " + rad_testdata + "/ALLOYRUN.RAD --registers " +
                                 (dir / "log.txt").string(),
                             &said),
              0)
        << said;
    const auto expected = read_log(rad_testdata + "/ALLOYRUN.ref", true);
    const auto got = read_log(dir / "log.txt");
    ASSERT_EQ(expected.size(), 3838u);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(got[k], expected[k]) << "tick " << k;
    }
}

struct Refused {
    const char* name;
    std::string bytes;
    const char* message;
};

const std::string signature(rad_signature);

TEST(IssuePlay, RefusesWhatThePlayerRefusesWithItsReason) {
    const Refused cases[] = {
        {"empty", "", "is empty"},
        {"not_a_module", "MThd\0\0\0\x06\0\x01\0\x02\0\x60" + std::string(20, '\0'),
         "is not a RAD module: it does not begin with \"RAD \""},
        {"cut_in_the_signature", "RAD by RE", "is too short for a RAD module: 9 bytes"},
        {"cut_before_the_version", signature, "is too short for a RAD module: 16 bytes"},
        {"version_2", signature + "\x21\x06" + std::string(300, '\0'),
         "is a RAD version 2 module; the magazine's player plays version 1 modules only"},
        {"another_version", signature + "\x11\x06" + std::string(300, '\0'),
         "is not a RAD version 1 module: its version byte is 11h, not 10h"},
        {"no_flags_byte", signature + "\x10", "is too short for a RAD module: 17 bytes"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.write("m.rad", c.bytes);
        std::string said;
        EXPECT_EQ(run_issue_tool("play " + (dir / "m.rad").string() + " --wav " +
                                     (dir / "m.wav").string() + " --registers " +
                                     (dir / "m.log").string(),
                                 &said),
                  1);
        EXPECT_NE(said.find("m.rad " + std::string(c.message)), std::string::npos) << said;
        EXPECT_FALSE(dir.exists("m.wav"));
        EXPECT_FALSE(dir.exists("m.log"));
    }
    ScratchDir dir;
    std::string said;
    EXPECT_EQ(run_issue_tool("play " + (dir / "none.rad").string(), &said), 1);
    EXPECT_NE(said.find("cannot read"), std::string::npos) << said;
    EXPECT_EQ(run_issue_tool("play " + dir.path().string(), &said), 1);
    EXPECT_NE(said.find("cannot read " + dir.path().string() + ": it is a folder"),
              std::string::npos)
        << said;
    EXPECT_EQ(run_issue_tool("play song:5", &said), 1);
    EXPECT_NE(said.find("the built-in songs are song:1 to song:4"), std::string::npos) << said;
}

// Where the pattern table lies in a module: the 64 bytes that hold the
// offsets the reader found.
std::size_t pattern_table_at(const std::string& module) {
    const RadLayout layout = read_rad_layout(
        std::span(reinterpret_cast<const std::uint8_t*>(module.data()), module.size()));
    std::string table;
    for (const std::uint16_t offset : layout.pattern_offsets) {
        table += static_cast<char>(offset & 0xFF);
        table += static_cast<char>(offset >> 8);
    }
    return module.find(table);
}

struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> make;
};

const RadLayout song_layout = read_rad_layout(SongBank[1]);
const std::size_t first_pattern = *std::min_element(
    song_layout.pattern_offsets.begin(), song_layout.pattern_offsets.end(),
    [](std::uint16_t a, std::uint16_t b) { return (a == 0 ? 0xFFFF : a) < (b == 0 ? 0xFFFF : b); });

std::string cut(const std::string& module, std::size_t length) {
    return module.substr(0, length);
}

// Every pattern offset replaced by `offset`.
std::string pattern_table_of(const std::string& module, std::uint16_t offset) {
    std::string out = module;
    const std::size_t table = pattern_table_at(module);
    for (std::size_t k = 0; k < 2 * rad_max_patterns; k += 2) {
        out[table + k] = static_cast<char>(offset & 0xFF);
        out[table + k + 1] = static_cast<char>(offset >> 8);
    }
    return out;
}

// Modules damaged in each of their parts play without a crash and without
// a read past their end (the sanitizer build watches the reads): the tool
// warns, plays what is there, and writes whole files.
TEST(IssuePlay, DamagedModulesPlayWhatIsThere) {
    const Damage cases[] = {
        {"cut_in_the_description", [](const std::string& m) { return cut(m, 30); }},
        {"cut_in_the_instruments",
         [](const std::string& m) {
             return cut(m, song_layout.description_offset + song_layout.description_length + 9);
         }},
        {"cut_before_the_patterns", [](const std::string& m) { return cut(m, first_pattern); }},
        {"cut_in_the_first_pattern",
         [](const std::string& m) { return cut(m, first_pattern + 41); }},
        {"cut_in_the_last_pattern", [](const std::string& m) { return cut(m, m.size() - 7); }},
        {"patterns_past_the_end", [](const std::string& m) { return pattern_table_of(m, 0xFFF0); }},
        {"patterns_in_the_description",
         [](const std::string& m) {
             return pattern_table_of(m, static_cast<std::uint16_t>(song_layout.description_offset));
         }},
        {"random_bytes_in_the_patterns",
         [](const std::string& m) {
             std::string out = m;
             std::mt19937 random(18);
             std::uniform_int_distribution<std::size_t> at(first_pattern, m.size() - 1);
             for (int k = 0; k < 400; ++k) {
                 out[at(random)] = static_cast<char>(random() & 0xFF);
             }
             return out;
         }},
    };
    const std::string whole = bytes_of(SongBank[1]);
    const std::regex log_line("[0-9a-f]{1,2} <- [0-9a-f]{1,2}|r50\\.00");
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.write("m.rad", c.make(whole));
        const std::string module = (dir / "m.rad").string();
        std::string said;
        // One pass, however the damage has left the order list and patterns.
        ASSERT_EQ(
            run_issue_tool("play " + module + " --registers " + (dir / "pass.log").string(), &said),
            0)
            << said;
        EXPECT_NE(said.find("warning: " + module), std::string::npos) << said;
        std::ifstream log(dir / "pass.log");
        std::size_t lines = 0;
        for (std::string line; std::getline(log, line); ++lines) {
            ASSERT_TRUE(std::regex_match(line, log_line)) << line;
        }
        EXPECT_GT(lines, 0u);
        // Sound and registers for three seconds.
        ASSERT_EQ(run_issue_tool("play " + module + " --seconds 3 --wav " +
                                     (dir / "m.wav").string() + " --registers " +
                                     (dir / "m.log").string(),
                                 &said),
                  0)
            << said;
        const testing::Wav wav = testing::read_wav((dir / "m.wav").string());
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.samples.size(), 3 * 50 * testing::frames_per_tick);
        EXPECT_EQ(read_log(dir / "m.log").size(), 3u * 50 + 1);
    }
}

TEST(IssuePlay, ASongIntoAWavFileForAPassOrForAGivenTime) {
    ScratchDir dir;
    std::string said;
    ASSERT_EQ(run_issue_tool("play song:2 --wav " + (dir / "pass.wav").string(), &said), 0) << said;
    const testing::Wav pass = testing::read_wav((dir / "pass.wav").string());
    EXPECT_EQ(pass.channels, 1);
    EXPECT_EQ(pass.bits, 16);
    EXPECT_EQ(pass.samples.size(), testing::pass_ticks(SongBank[1]) * testing::frames_per_tick);
    // Music, at a level to listen to: the song's whole pass sounds.
    EXPECT_GT(testing::dbfs(testing::rms(pass.samples)), -30.0);
    EXPECT_LT(testing::dbfs(testing::rms(pass.samples)), -3.0);
    const std::size_t quarter = pass.samples.size() / 4;
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_GT(testing::dbfs(testing::rms({pass.samples.data() + k * quarter, quarter})), -40.0)
            << "quarter " << k;
    }
    // Longer than a pass: the song loops, as it does in the magazine.
    const double seconds = static_cast<double>(testing::pass_ticks(SongBank[1])) / 50 + 2.5;
    ASSERT_EQ(run_issue_tool("play song:2 --seconds " + std::to_string(seconds) + " --wav " +
                                 (dir / "long.wav").string(),
                             &said),
              0)
        << said;
    const testing::Wav looped = testing::read_wav((dir / "long.wav").string());
    ASSERT_EQ(looped.samples.size(),
              static_cast<std::size_t>(std::llround(seconds * 50)) * testing::frames_per_tick);
    // The music goes on into the second pass.
    EXPECT_GT(testing::dbfs(testing::rms({looped.samples.data() + pass.samples.size(),
                                          looped.samples.size() - pass.samples.size()})),
              -40.0);
}

// The cycle-exact core plays the same song into the same length of sound,
// at the same level, in samples of its own.
TEST(IssuePlay, TheExactCoreOnRequest) {
    ScratchDir dir;
    std::string said;
    ASSERT_EQ(run_issue_tool("play song:3 --seconds 5 --wav " + (dir / "fast.wav").string(), &said),
              0)
        << said;
    ASSERT_EQ(
        run_issue_tool("play song:3 --seconds 5 --opl exact --wav " + (dir / "exact.wav").string(),
                       &said),
        0)
        << said;
    const testing::Wav fast = testing::read_wav((dir / "fast.wav").string());
    const testing::Wav exact = testing::read_wav((dir / "exact.wav").string());
    ASSERT_EQ(exact.samples.size(), fast.samples.size());
    EXPECT_NE(exact.samples, fast.samples);
    EXPECT_NEAR(testing::dbfs(testing::rms(exact.samples)),
                testing::dbfs(testing::rms(fast.samples)), 1.5);
    EXPECT_NE(run_issue_tool("play song:3 --opl nuked --wav " + (dir / "no.wav").string(), &said),
              0);
}

// A module whose one pass would last for hours (a speed of 0 makes every
// line 256 ticks long) is cut at the longest pass, with one line that says
// so, instead of writing gigabytes; --seconds still plays what is asked.
TEST(IssuePlay, APassThatWouldLastForHoursIsCut) {
    std::string slow = bytes_of(SongBank[1]);
    slow[rad_version_offset + 1] = static_cast<char>(slow[rad_version_offset + 1] & 0xE0);
    ScratchDir dir;
    dir.write("slow.rad", slow);
    std::string said;
    ASSERT_EQ(run_issue_tool("play " + (dir / "slow.rad").string() + " --wav " +
                                 (dir / "slow.wav").string() + " --registers " +
                                 (dir / "slow.log").string(),
                             &said, 20),
              0)
        << said;
    EXPECT_NE(said.find("one pass of its order list lasts longer than 4:00.0; the first 4:00.0 "
                        "plays (--seconds N for longer)"),
              std::string::npos)
        << said;
    const testing::Wav wav = testing::read_wav((dir / "slow.wav").string());
    EXPECT_EQ(wav.samples.size(), 4u * 60 * 50 * testing::frames_per_tick);
    EXPECT_EQ(read_log(dir / "slow.log").size(), 4u * 60 * 50 + 1);
    // A song of ordinary length plays its pass without the line.
    ASSERT_EQ(run_issue_tool("play song:3 --registers " + (dir / "s.log").string(), &said), 0);
    EXPECT_EQ(said.find("lasts longer"), std::string::npos) << said;
}

// Lengths are decimal numbers: no NaN, no infinity, no hexadecimal.
TEST(IssuePlay, SecondsAreADecimalNumber) {
    ScratchDir dir;
    const std::string wav = (dir / "x.wav").string();
    for (const char* bad : {"nan", "inf", "0x10", "1e2", "-3", "1.2.3", ""}) {
        std::string said;
        EXPECT_NE(run_issue_tool("play song:1 --wav " + wav + " --seconds '" + bad + "'", &said), 0)
            << bad;
        EXPECT_FALSE(dir.exists("x.wav")) << bad;
    }
    std::string said;
    EXPECT_EQ(run_issue_tool("play song:1 --wav " + wav + " --seconds 0.5", &said), 0) << said;
    EXPECT_EQ(testing::read_wav(wav).samples.size(), 25u * testing::frames_per_tick);
}

// The sound device through SDL's disk driver, which writes what it is given
// to a file at the device's pace; and no device at all.
TEST(IssuePlay, PlaysOnTheSoundDeviceOrSaysThereIsNone) {
    ScratchDir dir;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "device.raw").c_str(), 1);
    std::string said;
    const int status = run_issue_tool("play song:3 --seconds 1 </dev/null", &said);
    const auto raw = dir.read("device.raw").value_or("");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const int without = run_issue_tool("play song:3 --seconds 1 </dev/null", &said);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_EQ(status, 0);
    // A second of 48000 16-bit mono frames at least, and music in it.
    ASSERT_GE(raw.size(), 48000u * 2);
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    EXPECT_GT(testing::dbfs(testing::rms(samples)), -40.0);
    EXPECT_EQ(without, 1);
    EXPECT_NE(said.find("no sound device to play on"), std::string::npos) << said;
    // With the sound library choosing its driver, whether or not it finds a
    // device, the tool's own lines are all that is said (no library noise).
    run_issue_tool("play song:3 --seconds 0.5 </dev/null", &said);
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("vorlane-issue: ", 0), 0u) << said;
    }
}

struct SongRow {
    std::size_t bytes;
    int speed, instruments, orders, patterns;
    const char* name;
};

TEST(IssueSongs, ListsTheBuiltInSongsAndWritesThemOut) {
    const SongRow rows[] = {{10212, 4, 8, 21, 13, "hopscotch"},
                            {7643, 4, 9, 20, 11, "murk2"},
                            {7155, 7, 9, 9, 8, "zan1"},
                            {8174, 5, 7, 13, 8, "zan2"}};
    std::string listed;
    ASSERT_EQ(run_issue_tool("songs", &listed), 0) << listed;
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const SongRow& r = rows[k];
        const std::size_t ticks = testing::pass_ticks(SongBank[k]);
        const std::size_t tenths = (ticks * 10 + 25) / 50;
        char time[48];
        std::snprintf(time, sizeof time, "%zu:%02zu.%zu", tenths / 600, tenths / 10 % 60,
                      tenths % 10);
        std::ostringstream row;
        row << "song:" << k + 1 << " +" << r.name << " +" << r.bytes << " +" << r.speed << " +"
            << r.instruments << " +" << r.orders << " +" << r.patterns << " +" << time << " ";
        EXPECT_TRUE(std::regex_search(listed, std::regex(row.str()))) << row.str() << "\n"
                                                                      << listed;
    }
    ScratchDir dir;
    std::string said;
    ASSERT_EQ(run_issue_tool("export song:3 " + (dir / "zan1.rad").string(), &said), 0) << said;
    EXPECT_EQ(dir.read("zan1.rad"), bytes_of(SongBank[2]));
    // The file plays as the built-in song does.
    ASSERT_EQ(run_issue_tool("play " + (dir / "zan1.rad").string() + " --registers " +
                             (dir / "file.log").string()),
              0);
    ASSERT_EQ(run_issue_tool("play song:3 --registers " + (dir / "song.log").string()), 0);
    EXPECT_EQ(dir.read("file.log"), dir.read("song.log"));
    EXPECT_EQ(run_issue_tool("export song:0 " + (dir / "x.rad").string(), &said), 1);
    EXPECT_NE(said.find("export writes a built-in song, song:1 to song:4"), std::string::npos);
    EXPECT_EQ(run_issue_tool("export song:1 " + (dir / "no/such/dir/x.rad").string(), &said), 1);
    EXPECT_NE(said.find("cannot write"), std::string::npos) << said;
}

TEST(IssueMusicHelp, EachCommandExplainsItself) {
    const std::pair<const char*, std::vector<const char*>> commands[] = {
        {"play", {"MODULE", "--wav", "--registers", "--seconds", "song:1"}},
        {"songs", {"song:N"}},
        {"export", {"SONG", "OUT"}},
        {"preview", {"ISSUE_DIR", "VORLANE_OPTIONS", "--display headless --script"}},
    };
    for (const auto& [command, words] : commands) {
        std::string help;
        EXPECT_EQ(run_issue_tool(std::string(command) + " --help", &help), 0) << command;
        for (const char* word : words) {
            EXPECT_NE(help.find(word), std::string::npos) << command << ": " << word;
        }
    }
}

} // namespace
} // namespace vorlane
