// The options menu and the first-run setup screen, end to end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "common/settings.h"
#include "screen/fonts.h"
#include "screen/pipe.h"
#include "screen/primitives.h"
#include "settings/options_menu.h"
#include "settings/settings_file.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::RunOptions;
using testing::ScratchDir;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VORLANE_SOURCE_DIR) + "/tests/settings/fixtures/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool contains(const std::string& row, const std::string& part) {
    return row.find(part) != std::string::npos;
}

TEST(SetupScreen, FirstRunShowsTheDefaultsAndEscWritesThem) {
    ScratchDir dir;
    dir.write("vorlane.001", testing::article_file_for("article0\r\n0\r\n"));
    RunOptions options;
    options.script = "wait 2500\ntext " + (dir / "setup.txt").string() + "\nkey Esc\nwait 1000\n";
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 124);
    const auto rows = testing::read_text_dump(dir / "setup.txt");
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_TRUE(contains(rows[4], "[options menu]")) << rows[4];
    EXPECT_TRUE(contains(rows[6], "\u2500[    font selection: [ default   ] [1/4]    ]\u2500"))
        << rows[6];
    EXPECT_TRUE(contains(rows[8], "[menu animation on][menu animation off]")) << rows[8];
    EXPECT_TRUE(contains(rows[13], "screen saver delay time: [ 1 min  ][1/6]")) << rows[13];
    EXPECT_TRUE(contains(rows[16], "music selection: [ off       ] [*/3]")) << rows[16];
    EXPECT_TRUE(contains(rows[18], "[font for the interface]")) << rows[18];
    EXPECT_TRUE(
        contains(rows[23], "[v      o      r      l      a      n      e       emag v1.0a]"));
    EXPECT_TRUE(contains(rows[24], "smack esc to save settings and enter program"));
    EXPECT_EQ(dir.read("vorlane.ini"), fixture("defaults.ini"));
}

// The setup screen's song row with the music on: the song wraps past the
// last song or the first, and the hint on row 19 is the new song's alone.
struct SongHintCase {
    const char* name;
    const char* keys; // on the song row
    const char* hint;
};

class SetupSongHint : public ::testing::TestWithParam<SongHintCase> {};

TEST_P(SetupSongHint, IsTheWrappedSongsHintAndNothingElse) {
    ScratchDir dir;
    dir.write("vorlane.001", testing::article_file_for("article0\r\n0\r\n"));
    RunOptions options;
    // Up twice: the music row; Right: music on; Down: the song row.
    options.script = "wait 2500\nkey Up Up Right Down\nwait 100\nkey " +
                     std::string(GetParam().keys) + "\nwait 100\ntext " +
                     (dir / "setup.txt").string() + "\nkey Esc\nwait 1000\n";
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 124);
    const auto rows = testing::read_text_dump(dir / "setup.txt");
    ASSERT_EQ(rows.size(), 25u);
    const std::string& row = rows[18];
    const auto first = row.find('[');
    const auto last = row.rfind(']');
    ASSERT_NE(first, std::string::npos) << row;
    EXPECT_EQ(row.substr(first, last + 1 - first), GetParam().hint) << row;
}

INSTANTIATE_TEST_SUITE_P(Wraps, SetupSongHint,
                         ::testing::Values(SongHintCase{"PastTheLast", "Right Right Right",
                                                        "[specifically made for this mag!]"},
                                           SongHintCase{"BeforeTheFirst", "Left",
                                                        "[composed for an old adlib music disk!]"}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The pop-up over a plain screen, opened as the main menu opens it.
void popup_entry() {
    set_default_settings();
    load_font(0);
    set_8_dot_mode();
    gotoxy(1, 1);
    write_pipe("|07behind the menu");
    run_options_menu({.clock = ClockRow::row_25});
}

std::string field(const std::string& json, const std::string& key) {
    const std::regex pattern("\"" + key + "\": ([^,\\n]+)");
    std::smatch match;
    return std::regex_search(json, match, pattern) ? std::string(match[1]) : std::string();
}

TEST(OptionsMenu, FontChangesLoadAtOnceAndWrapBothWays) {
    ScratchDir dir;
    RunOptions options;
    options.entry = popup_entry;
    std::string script = "wait 500\n";
    // Right three times: fonts 2, 3, 4; Right again wraps to 1; Left wraps to 4.
    for (int step = 0; step < 5; ++step) {
        script += std::string("key ") + (step < 4 ? "Right" : "Left") + "\nwait 50\nstate " +
                  (dir / ("font" + std::to_string(step) + ".json")).string() + "\n";
    }
    script += "key Esc\nwait 500\n";
    options.script = script;
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> expected{"1", "2", "3", "0", "3"};
    for (int step = 0; step < 5; ++step) {
        const auto json = dir.read("font" + std::to_string(step) + ".json");
        ASSERT_TRUE(json);
        EXPECT_EQ(field(*json, "font"), expected[static_cast<std::size_t>(step)])
            << "step " << step;
    }
    EXPECT_EQ(settings.font_number, 4);
    // The screen behind the menu is back.
    EXPECT_EQ(run.rows[0], "behind the menu");
}

TEST(OptionsMenu, RowsWrapTogglesApplyAndTheClockBlanks) {
    ScratchDir dir;
    RunOptions options;
    options.entry = popup_entry;
    // Up from row 1 lands on row 7 (song); Up again: row 6 (music). Down x3
    // from there: 7, 1, 2 (menu animation) -> Right switches it off. "P" moves
    // down like the arrow: row 3 (clock) -> Left switches the clock off.
    options.script = "wait 500\nkey Up\nkey Up\nkey Down\nkey Down\nkey Down\nwait 50\n"
                     "key Right\nwait 50\nkey P\nwait 50\nkey Left\nwait 50\ntext " +
                     (dir / "menu.txt").string() + "\nkey Esc\nwait 500\n";
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(settings.menu_animation, 0);
    EXPECT_EQ(settings.timer_animation, 0);
    const auto rows = testing::read_text_dump(dir / "menu.txt");
    EXPECT_TRUE(contains(rows[8], "[menu animation on][menu animation off]"));
    EXPECT_TRUE(contains(rows[10], "\u2500[ [clock animation on][clock animation off] ]\u2500"))
        << rows[10];
    // With the clock off, its place on row 25 is blank.
    EXPECT_EQ(run.rows[24], "");
}

TEST(OptionsMenu, DelayWrapsAndFollowsTheTableOnlyWhileTheSaverIsOn) {
    ScratchDir dir;
    RunOptions options;
    options.entry = popup_entry;
    // Row 5 (delay): Left from 1 wraps to 6 (30 minutes). Row 4: saver off;
    // back on row 5, Right changes nothing.
    options.script = "wait 500\nkey Down\nkey Down\nkey Down\nkey Down\nwait 50\nkey Left\n"
                     "wait 50\nstate " +
                     (dir / "a.json").string() +
                     "\nkey Up\nkey Right\nwait 50\nkey Down\nkey Right\nwait 50\ntext " +
                     (dir / "menu.txt").string() + "\nkey Esc\nwait 500\n";
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(settings.screen_saver_active, 0);
    EXPECT_EQ(settings.screen_saver_delay, 6);
    EXPECT_EQ(settings.screen_saver_minutes, 30);
    const auto rows = testing::read_text_dump(dir / "menu.txt");
    EXPECT_TRUE(contains(rows[13], "screen saver delay time: [ off    ][*/6]")) << rows[13];
}

} // namespace
} // namespace vorlane
