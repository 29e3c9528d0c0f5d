// When music starts, switches and stops, as the magazine decides: the
// start-up rules with the settings file and the sound card, the options
// menu's music rows, the animated saver's song and the user's song after
// it. The trace names every music operation with its result.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "common/run_flags.h"
#include "common/settings.h"
#include "idle/savers.h"
#include "music/music.h"
#include "music/sound_card.h"
#include "screen/fonts.h"
#include "settings/options_menu.h"
#include "settings/settings_file.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::run_magazine;
using testing::RunOptions;
using testing::ScratchDir;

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

std::vector<std::string> events_of(const std::vector<std::string>& trace,
                                   const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        const std::string event = line.substr(line.find(' ') + 1);
        for (const std::string& prefix : prefixes) {
            if (event.rfind(prefix, 0) == 0) {
                out.push_back(event);
            }
        }
    }
    return out;
}

std::string music_state(const std::string& json) {
    std::smatch match;
    const std::regex pattern("\"music\": (\\{[^}]*\\})");
    return std::regex_search(json, match, pattern) ? std::string(match[1]) : std::string();
}

struct StartCase {
    const char* name;
    const char* music_on;
    const char* which_song;
    bool sound_card;
    std::vector<std::string> events;
    const char* state;
};

const StartCase StartCases[] = {
    {"song3_plays_module4",
     "on",
     "3",
     true,
     {"music install: adlib found", "music play module 4 -> 0", "music exit"},
     R"({"installed": true, "playing": true, "module": 4})"},
    {"song7_reads_as_1",
     "on",
     "7",
     true,
     {"music install: adlib found", "music play module 2 -> 0", "music exit"},
     R"({"installed": true, "playing": true, "module": 2})"},
    {"off_installs_only",
     "off",
     "2",
     true,
     {"music install: adlib found", "music exit"},
     R"({"installed": true, "playing": false, "module": 0})"},
    {"no_sound_card",
     "on",
     "1",
     false,
     {},
     R"({"installed": false, "playing": false, "module": 0})"},
};

class MusicAtStartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(MusicAtStartUp, FollowsTheSettingsAndTheSoundCard) {
    const StartCase& c = GetParam();
    ScratchDir dir;
    dir.write("vorlane.001", testing::article_file_for("article0\r\n0\r\n"));
    dir.write("vorlane.ini", settings_file(c.music_on, c.which_song));
    RunOptions options;
    options.profile = [&c](MachineProfile& p) { p.sound_card = c.sound_card; };
    options.script =
        "wait 20000\nstate " + (dir / "state.json").string() + "\nkey Esc\nwait 5000\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(events_of(run.trace, {"music"}), c.events);
    EXPECT_EQ(music_state(read_file((dir / "state.json").string())), c.state);
    // music_on goes back to the file as it was, sound card or not.
    const std::string saved = dir.read("vorlane.ini").value_or("");
    EXPECT_NE(saved.find(std::string("\nmusic_on=") + c.music_on), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicAtStartUp, ::testing::ValuesIn(StartCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The options pop-up over a plain screen, with the music as the start-up
// left it: song 3 playing when there is a card.
void options_with_song_3() {
    set_default_settings();
    settings.music_on = 1;
    settings.which_song = 3;
    probe_sound_card();
    if (sound_card_found) {
        install_music_timer();
        start_song();
    }
    load_font(0);
    set_8_dot_mode();
    run_options_menu({.clock = ClockRow::row_25});
}

struct OptionsCase {
    const char* name;
    bool sound_card;
    std::vector<std::string> events;
};

// Down to the music row; Right switches it off, Right on again; down to
// the song row; Right steps past song 3 to song 1, Left back to song 3.
const OptionsCase OptionsCases[] = {
    {"with_card",
     true,
     {"music install: adlib found", "music play module 4 -> 0", "options menu open", "music stop",
      "music play module 4 -> 0", "music play module 2 -> 0", "music play module 4 -> 0",
      "options menu close", "music exit"}},
    // Without a card nothing is installed: the music row still switches,
    // the song stays song 3, and every start gets code 2 and makes no sound
    // (the menu starts the song whenever music is on and none plays).
    {"without_card",
     false,
     {"options menu open", "music play module 4 -> 2", "music stop", "music play module 4 -> 2",
      "music play module 4 -> 2", "music play module 4 -> 2", "options menu close"}},
};

class OptionsMenuMusic : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsMenuMusic, SwitchesOffOnAndStepsSongsAcrossTheWrap) {
    const OptionsCase& c = GetParam();
    ScratchDir dir;
    RunOptions options;
    options.entry = options_with_song_3;
    options.profile = [&c](MachineProfile& p) { p.sound_card = c.sound_card; };
    std::string script = "wait 300\n";
    for (const char* key : {"Down", "Down", "Down", "Down", "Down", "Right", "Right", "Down",
                            "Right", "Left", "Esc"}) {
        script += std::string("key ") + key + "\nwait 100\n";
    }
    script += "wait 2000\n";
    options.script = script;
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(events_of(run.trace, {"music", "options menu"}), c.events);
    EXPECT_EQ(settings.music_on, 1);
    EXPECT_EQ(settings.which_song, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsMenuMusic, ::testing::ValuesIn(OptionsCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The animated saver over the user's song: module 1 while it runs, then the
// user's song from its beginning; with the music off it stays silent.
void saver_over_song(bool music_on) {
    set_default_settings();
    settings.music_on = music_on ? 1 : 0;
    settings.which_song = 2;
    probe_sound_card();
    install_music_timer();
    if (music_on) {
        start_song();
    }
    run_animated_saver();
}

struct SaverCase {
    const char* name;
    ProgramEntry entry;
    std::vector<std::string> events;
};

const SaverCase SaverCases[] = {
    {"music_on",
     [] { saver_over_song(true); },
     {"music install: adlib found", "music play module 3 -> 0", "saver animated start",
      "music play module 1 -> 0", "music play module 3 -> 0", "saver animated end", "music exit"}},
    {"music_off",
     [] { saver_over_song(false); },
     {"music install: adlib found", "saver animated start", "saver animated end", "music exit"}},
};

class AnimatedSaverMusic : public ::testing::TestWithParam<SaverCase> {};

TEST_P(AnimatedSaverMusic, PlaysItsTuneThenTheUsersSongAgain) {
    ScratchDir dir;
    RunOptions options;
    options.entry = GetParam().entry;
    options.script = "wait 4000\nkey Space\nwait 4000\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(events_of(run.trace, {"music", "saver animated"}), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatedSaverMusic, ::testing::ValuesIn(SaverCases),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace vorlane
