// The magazine heard: vorlane run headless with --wav, the sound file
// checked against the trace. Music at start with a sound card, silence
// without one, and the animated saver's tune with the user's song starting
// again from its beginning after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/song_bank.h"
#include "launcher/launch_options.h"
#include "music/music_support.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::ScratchDir;

std::size_t frame_at(long ms) {
    return static_cast<std::size_t>(ms) * testing::test_rate / 1000;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string settings_file(const std::string& music_on, const std::string& which_song) {
    std::string text =
        read_file(std::string(VORLANE_SOURCE_DIR) + "/tests/settings/fixtures/defaults.ini");
    text = std::regex_replace(text, std::regex("music_on=off"), "music_on=" + music_on);
    return std::regex_replace(text, std::regex("which_song=1"), "which_song=" + which_song);
}

struct Heard {
    int status = -1;
    testing::Wav wav;
    std::vector<std::string> trace;
};

// Runs the magazine on an issue of one section with the settings given.
Heard run_heard(const ScratchDir& dir, const std::string& script, const std::string& settings,
                bool sound_card = true) {
    dir.write("vorlane.001", testing::article_file_for("article0\r\n0\r\n"));
    dir.write("vorlane.ini", settings);
    dir.write("script.txt", script);
    const std::string command =
        std::string(VORLANE_BINARY) + " --dir '" + dir.path().string() + "' --script '" +
        (dir / "script.txt").string() + "' --trace '" + (dir / "trace.txt").string() + "' --wav '" +
        (dir / "sound.wav").string() + "'" + (sound_card ? "" : " --no-sound") + " >/dev/null 2>&1";
    Heard heard;
    heard.status = WEXITSTATUS(std::system(command.c_str()));
    heard.wav = testing::read_wav((dir / "sound.wav").string());
    std::istringstream lines(dir.read("trace.txt").value_or(""));
    for (std::string line; std::getline(lines, line);) {
        heard.trace.push_back(line);
    }
    return heard;
}

// The machine millisecond of the first trace line that ends in `event`.
long time_of(const std::vector<std::string>& trace, const std::string& event, int nth = 1) {
    for (const std::string& line : trace) {
        if (line.size() > event.size() &&
            line.compare(line.size() - event.size(), event.size(), event) == 0 && --nth == 0) {
            return std::stol(line.substr(0, line.find(' ')));
        }
    }
    return -1;
}

std::span<const std::int16_t> piece(const testing::Wav& wav, long from_ms, long to_ms) {
    const auto from = std::min(frame_at(from_ms), wav.samples.size());
    const auto to = std::min(frame_at(to_ms), wav.samples.size());
    return {wav.samples.data() + from, to - from};
}

double level(const testing::Wav& wav, long from_ms, long to_ms) {
    return testing::dbfs(testing::rms(piece(wav, from_ms, to_ms)));
}

TEST(WavOption, RecordsOnlyOnTheHeadlessDisplay) {
    const LaunchRequest plain = parse_launch_options({"--wav", "out.wav"});
    ASSERT_TRUE(plain.options.has_value());
    EXPECT_EQ(plain.options->wav, "out.wav");
    EXPECT_EQ(plain.options->display, Display::headless);
    const LaunchRequest window = parse_launch_options({"--wav", "out.wav", "--display", "sdl"});
    EXPECT_FALSE(window.options.has_value());
    EXPECT_EQ(window.exit_status, 2);
}

TEST(MusicHeard, TheSongSoundsFromStartUpOnAndTheFileLastsTheRun) {
    ScratchDir dir;
    const Heard heard = run_heard(dir, "wait 12000\n", settings_file("on", "1"));
    EXPECT_EQ(heard.status, 124);
    EXPECT_EQ(heard.wav.channels, 1);
    EXPECT_EQ(heard.wav.rate, 44100);
    EXPECT_EQ(heard.wav.bits, 16);
    // Machine time: the run was switched off at 12 seconds.
    EXPECT_NEAR(static_cast<double>(heard.wav.samples.size()) / 44100.0, 12.0, 0.01);
    const long started = time_of(heard.trace, "music play module 2 -> 0");
    ASSERT_GT(started, 0);
    EXPECT_LT(level(heard.wav, 0, started), -90.0);
    EXPECT_GT(level(heard.wav, started + 500, started + 5500), -30.0);
}

TEST(MusicHeard, WithoutASoundCardTheWholeRunIsSilent) {
    ScratchDir dir;
    const Heard heard =
        run_heard(dir, "wait 12000\nkey Esc\nwait 3000\n", settings_file("on", "1"), false);
    EXPECT_EQ(heard.status, 0);
    EXPECT_NEAR(static_cast<double>(heard.wav.samples.size()) / 44100.0,
                static_cast<double>(time_of(heard.trace, "exit 0")) / 1000.0, 0.01);
    EXPECT_TRUE(std::all_of(heard.wav.samples.begin(), heard.wav.samples.end(),
                            [](std::int16_t s) { return s == 0; }));
    EXPECT_NE(dir.read("vorlane.ini").value_or("").find("\nmusic_on=on"), std::string::npos);
}

// The loudness of each 1/50 s of `samples` from frame `first`, for `ticks`.
std::vector<double> envelope(std::span<const std::int16_t> samples, std::size_t first,
                             std::size_t ticks) {
    const std::size_t tick = testing::frames_per_tick;
    std::vector<double> out;
    for (std::size_t k = 0; k < ticks && first + (k + 1) * tick <= samples.size(); ++k) {
        out.push_back(testing::rms({samples.data() + first + k * tick, tick}));
    }
    return out;
}

// The first tick of a module played at machine millisecond `ms`: the chip
// ticks every 1/50 s of sound from the start of the file.
std::size_t first_tick_after(long ms) {
    return (frame_at(ms) / testing::frames_per_tick + 1) * testing::frames_per_tick;
}

// How alike two envelopes are (their correlation), at the best of a few
// ticks' shift.
double likeness(const std::vector<double>& a, const std::vector<double>& b) {
    double best = -1;
    for (int shift = -2; shift <= 2; ++shift) {
        std::vector<std::pair<double, double>> pairs;
        for (std::size_t k = 2; k + 2 < std::min(a.size(), b.size()); ++k) {
            pairs.emplace_back(a[k], b[static_cast<std::size_t>(static_cast<long>(k) + shift)]);
        }
        double mean_a = 0;
        double mean_b = 0;
        for (const auto& [x, y] : pairs) {
            mean_a += x / static_cast<double>(pairs.size());
            mean_b += y / static_cast<double>(pairs.size());
        }
        double ab = 0;
        double aa = 0;
        double bb = 0;
        for (const auto& [x, y] : pairs) {
            ab += (x - mean_a) * (y - mean_b);
            aa += (x - mean_a) * (x - mean_a);
            bb += (y - mean_b) * (y - mean_b);
        }
        best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

TEST(MusicHeard, TheAnimatedSaverPlaysItsTuneThenTheSongFromItsBeginning) {
    ScratchDir dir;
    // After the intro, the hidden word starts the cartoon; a key ends it.
    const Heard heard = run_heard(dir, "wait 16000\ntype dewmed\nwait 9000\nkey Space\nwait 9000\n",
                                  settings_file("on", "1"));
    const long song = time_of(heard.trace, "music play module 2 -> 0");
    const long cartoon = time_of(heard.trace, "music play module 1 -> 0");
    const long again = time_of(heard.trace, "music play module 2 -> 0", 2);
    ASSERT_GT(song, 0);
    ASSERT_GT(cartoon, song);
    ASSERT_GT(again, cartoon);
    EXPECT_GT(level(heard.wav, cartoon + 500, again), -30.0);
    // The song after the cartoon sounds as the song from its beginning, and
    // not as it would have gone on from where the cartoon cut it off.
    const std::size_t ticks = 5 * 50;
    const auto cut_at = static_cast<std::size_t>(cartoon - song) / 20;
    const auto song_alone = testing::render_module(SongBank[1], cut_at + ticks + 4);
    const auto after = envelope(heard.wav.samples, first_tick_after(again), ticks);
    const double from_start = likeness(after, envelope(song_alone, 0, ticks));
    const double where_it_was =
        likeness(after, envelope(song_alone, cut_at * testing::frames_per_tick, ticks));
    EXPECT_GT(from_start, 0.9);
    EXPECT_LT(where_it_was, 0.5);
}

} // namespace
} // namespace vorlane
