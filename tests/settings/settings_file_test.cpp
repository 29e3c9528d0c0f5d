// The settings file: the bytes written, and every reading rule.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/settings.h"
#include "settings/settings_file.h"
#include "startup/error_report.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

// Binary mode keeps each CR LF as it is. A file that cannot be opened gives an empty string, so
// the comparison with it fails rather than the read.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VORLANE_SOURCE_DIR) + "/tests/settings/fixtures/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines carry no line end of their own; CR LF is added after each one, the last included.
std::string file_bytes(const Settings& record) {
    std::string bytes;
    for (const std::string& line : settings_file_lines(record)) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// The values stand in the order menu animation, clock animation, font, saver delay, saver active,
// saver minutes, song, music. The other records in these tests are written in the same order.
Settings defaults() {
    return Settings{1, 1, 1, 1, 1, 1, 1, 0};
}

// Follows the reading sequence without a disk: a zeroed record, each line in turn, then one
// closing pass. finish_settings() has to come last, since it fixes up values that the lines left
// unset or out of range. Starting from zeros rather than the defaults shows which values really
// came from a line.
Settings read_lines(const std::vector<std::string>& lines) {
    Settings record{};
    for (const auto& line : lines) {
        apply_settings_line(record, line);
    }
    finish_settings(record);
    return record;
}

// Compares field by field. A field added to Settings has to be added here too, or a difference in
// it goes unnoticed.
bool same(const Settings& a, const Settings& b) {
    return a.menu_animation == b.menu_animation && a.timer_animation == b.timer_animation &&
           a.font_number == b.font_number && a.screen_saver_delay == b.screen_saver_delay &&
           a.screen_saver_active == b.screen_saver_active &&
           a.screen_saver_minutes == b.screen_saver_minutes && a.which_song == b.which_song &&
           a.music_on == b.music_on;
}

TEST(SettingsFile, DefaultsAreWrittenByteForByteAndReadBack) {
    const std::string bytes = file_bytes(defaults());
    EXPECT_EQ(bytes, fixture("defaults.ini"));
    EXPECT_EQ(settings_file_lines(defaults()).size(), 56u);
    const Settings back = read_lines(settings_file_lines(defaults()));
    EXPECT_TRUE(same(back, defaults()));
    // Writing what was read back gives the same bytes, so repeated saves do not drift.
    EXPECT_EQ(file_bytes(back), bytes);
}

TEST(SettingsFile, EveryValueIsWrittenInItsKeyLine) {
    // Differs from defaults() in every field but the clock animation, so a writer that put out
    // defaults would be caught.
    const Settings record{0, 1, 4, 6, 0, 30, 3, 1};
    const auto lines = settings_file_lines(record);
    // Indexes count from 0 and include the lines between the keys, so adding or removing a line in
    // the file's text shifts those after it.
    EXPECT_EQ(lines[13], "menu_animation=off");
    EXPECT_EQ(lines[17], "timer_animation=on");
    EXPECT_EQ(lines[21], "font_number=4");
    EXPECT_EQ(lines[30], "screen_saver_active=off");
    EXPECT_EQ(lines[34], "screen_saver_delay=6");
    EXPECT_EQ(lines[43], "music_on=on");
    EXPECT_EQ(lines[47], "which_song=3");
    // The 30 minutes come back through delay 6, as the delay table gives them.
    EXPECT_TRUE(same(read_lines(lines), record));
}

// One set of lines and the record they must give. The name becomes part of the test's name, so it
// has to be unique and made of letters and digits.
struct ReadCase {
    const char* name;
    std::vector<std::string> lines;
    Settings expected;
};

// Start values: every switch off; the fix-ups give delay 1 (1 minute) and song 1.
constexpr Settings nothing_set{0, 0, 0, 1, 0, 1, 1, 0};

// Works on a copy, so nothing_set stays as it is and a case states only the fields in which it
// differs. The lambdas passed in capture nothing, which lets them convert to a plain function
// pointer.
Settings with(Settings s, void (*change)(Settings&)) {
    change(s);
    return s;
}

class SettingsReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReading, GivesTheRecord) {
    const Settings got = read_lines(GetParam().lines);
    const Settings& want = GetParam().expected;
    // Fields are checked one at a time, so a failure names the field that is wrong.
    EXPECT_EQ(got.menu_animation, want.menu_animation);
    EXPECT_EQ(got.timer_animation, want.timer_animation);
    EXPECT_EQ(got.font_number, want.font_number);
    EXPECT_EQ(got.screen_saver_delay, want.screen_saver_delay);
    EXPECT_EQ(got.screen_saver_active, want.screen_saver_active);
    EXPECT_EQ(got.screen_saver_minutes, want.screen_saver_minutes);
    EXPECT_EQ(got.which_song, want.which_song);
    EXPECT_EQ(got.music_on, want.music_on);
}

// The key and its equals sign take 15 characters, so the first 255 characters hold 240 blanks and
// none of "off". The switch therefore reads as on.
const std::string long_value_line = "menu_animation=" + std::string(250, ' ') + "off";

// Each case fixes one reading rule. In "menu_animation=off=on" the split at the last equals sign
// leaves the key "menu_animation=off", which matches nothing, so the line has no effect. A font
// line with a bad or empty value gives font 1, whereas no font line at all leaves 0. A delay of 9
// and a song of 7 both fall back to 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsReading,
    ::testing::Values(ReadCase{"EmptyFile", {""}, nothing_set},
                      ReadCase{"CommentsOnly", {";", "; menu_animation=on", ";x"}, nothing_set},
                      ReadCase{
                          "OffInAnyCase", {"menu_animation=on", "menu_animation=OfF"}, nothing_set},
                      ReadCase{"OnIsAnythingButOff",
                               {"menu_animation=yes", "timer_animation=off ", "music_on= off",
                                "screen_saver_active="},
                               with(nothing_set,
                                    [](Settings& s) {
                                        // None of the four values is exactly "off": blanks before
                                        // or after it are not trimmed, and an empty value counts
                                        // as on as well.
                                        s.menu_animation = 1;
                                        s.timer_animation = 1;
                                        s.music_on = 1;
                                        s.screen_saver_active = 1;
                                    })},
                      ReadCase{"KeyIsUpperCasedButNotTrimmed",
                               {"MENU_Animation=on", "timer_animation =on", " music_on=on"},
                               with(nothing_set, [](Settings& s) { s.menu_animation = 1; })},
                      ReadCase{"SplitAtTheLastEquals", {"menu_animation=off=on"}, nothing_set},
                      ReadCase{"CommentedKeyLine", {";menu_animation=on"}, nothing_set},
                      ReadCase{"FontFirstCharacterOnly",
                               {"font_number=42"},
                               with(nothing_set, [](Settings& s) { s.font_number = 4; })},
                      ReadCase{"FontOutOfRange",
                               {"font_number=7"},
                               with(nothing_set, [](Settings& s) { s.font_number = 1; })},
                      ReadCase{"FontEmpty",
                               {"font_number="},
                               with(nothing_set, [](Settings& s) { s.font_number = 1; })},
                      ReadCase{"DelayFromTheTable",
                               {"screen_saver_delay=4"},
                               with(nothing_set,
                                    [](Settings& s) {
                                        // Both fields change, because the minutes are looked up
                                        // from the delay: entry 4 stands for 10 minutes.
                                        s.screen_saver_delay = 4;
                                        s.screen_saver_minutes = 10;
                                    })},
                      ReadCase{"DelayOutOfRange", {"screen_saver_delay=9"}, nothing_set},
                      ReadCase{"SongThree",
                               {"which_song=3"},
                               with(nothing_set, [](Settings& s) { s.which_song = 3; })},
                      ReadCase{"SongSevenReadsAsOne", {"which_song=7"}, nothing_set},
                      ReadCase{"LastOfRepeatedKeys", {"music_on=on", "music_on=off"}, nothing_set},
                      ReadCase{"ValueBeyondCharacter255IsEmpty",
                               {long_value_line.substr(0, 255)},
                               with(nothing_set, [](Settings& s) { s.menu_animation = 1; })}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The file on disk, as an editor may leave it: a line ends at CR LF, at a
// lone CR or at a lone LF (a file saved on Linux), and reading it changes
// nothing in what is written back, which is CR LF throughout.
struct DiskCase {
    const char* name;
    std::string bytes;
    Settings expected;
};

// Runs as the program's entry and works on the file in the scratch directory. The result stays in
// the global settings, which the test reads after the run.
void load_and_save_entry() {
    install_error_report();
    // Clears what an earlier test left in the global record, so that it cannot pass for values
    // read from the file.
    settings = Settings{};
    load_settings("vorlane.ini");
    save_settings("vorlane.ini");
}

// The same lines as file_bytes() gives, but ended by LF alone.
std::string with_line_feeds(const Settings& record) {
    std::string bytes;
    for (const std::string& line : settings_file_lines(record)) {
        bytes += line + "\n";
    }
    return bytes;
}

constexpr Settings edited{0, 1, 4, 6, 0, 30, 3, 1};

class SettingsOnDiskReading : public ::testing::TestWithParam<DiskCase> {};

TEST_P(SettingsOnDiskReading, TakesEveryLineEndAndWritesCrLf) {
    const DiskCase& c = GetParam();
    testing::ScratchDir dir;
    dir.write("vorlane.ini", c.bytes);
    testing::RunOptions options;
    options.entry = load_and_save_entry;
    const auto run = testing::run_magazine(dir, options);
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(same(settings, c.expected))
        << "menu " << int{settings.menu_animation} << " clock " << int{settings.timer_animation}
        << " font " << int{settings.font_number} << " delay " << int{settings.screen_saver_delay}
        << " saver " << int{settings.screen_saver_active} << " song " << int{settings.which_song}
        << " music " << int{settings.music_on};
    // Whatever line ends came in, the file must now be the complete standard text with CR LF
    // throughout.
    EXPECT_EQ(dir.read("vorlane.ini"), file_bytes(c.expected));
}

// In the Ctrl-Z case reading stops at byte 0x1A, so the font stays 2. Its text is split into two
// literals because the f of "font_number" would otherwise be taken as another hex digit of the
// escape.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, SettingsOnDiskReading,
    ::testing::Values(
        DiskCase{"CrLf", file_bytes(edited), edited},
        DiskCase{"LineFeeds", with_line_feeds(edited), edited},
        DiskCase{"Mixed",
                 "menu_animation=off\nfont_number=3\r\nwhich_song=2\rmusic_on=on\n\n\r\n"
                 "timer_animation=on",
                 with(nothing_set,
                      [](Settings& s) {
                          // Song 2 and the music switch are parted by a lone CR, which has to end
                          // the line for both to be read. The blank lines set nothing, and the
                          // clock line counts although the file stops without a line end.
                          s.font_number = 3;
                          s.which_song = 2;
                          s.music_on = 1;
                          s.timer_animation = 1;
                      })},
        // The rest of a line beyond 255 characters is skipped up to its own end only.
        DiskCase{"LongLineEndsAtItsLineFeed", std::string(300, 'x') + "\nfont_number=2\n",
                 with(nothing_set, [](Settings& s) { s.font_number = 2; })},
        DiskCase{"CtrlZEndsTheFile",
                 "font_number=2\n\x1A"
                 "font_number=3\n",
                 with(nothing_set, [](Settings& s) { s.font_number = 2; })}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

} // namespace
} // namespace vorlane
