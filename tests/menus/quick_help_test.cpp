// The status line and the quick help: the hint texts on row 25, the box as it
// stands over the caller's screen, the keys that close it and what it hands
// back, and the caller's screen, colours and heap as they were.
#include <gtest/gtest.h>

#include <cstdio>

#include "menus/menus.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "screen/primitives.h"
#include "support/case_names.h"
#include "support/menu_run.h"

namespace vorlane {
namespace {

using testing::attribute_at;
using testing::cells_dump;
using testing::KeyScript;
using testing::marked_screen;
using testing::row_text;

struct Observed {
    TextScreen before{};
    TextScreen after{};
    std::uint8_t key = 0xEE;
    std::uint8_t attribute_after = 0;
    std::uint32_t free_before = 0;
    std::uint32_t free_after = 0;
    bool key_left = true;
};
Observed observed;
std::uint8_t caller_attribute = 0x07;

void quick_help_body() {
    write_display(marked_screen());
    set_text_attr(caller_attribute);
    observed.before = read_display();
    observed.free_before = mem_avail();
    observed.key = 0xEE;
    quick_help(observed.key);
    observed.after = read_display();
    observed.attribute_after = text_attr();
    observed.free_after = mem_avail();
    observed.key_left = keypressed();
}

struct ClosingCase {
    const char* key;
    std::uint8_t handed_back;
    std::uint8_t caller_attribute;
};

class QuickHelpCloses : public ::testing::TestWithParam<ClosingCase> {};

// The box stands on rows 21-25 from column 2, takes the bright form of the
// caller's background, ignores other keys and closes on the case's key.
TEST_P(QuickHelpCloses, HandsBackItsKeyAndLeavesTheScreenAsItWas) {
    const ClosingCase& c = GetParam();
    testing::ScratchDir dir;
    caller_attribute = c.caller_attribute;
    testing::MenuSetup setup{testing::quiet_settings(), quick_help_body};
    // The box rises from about 256 ms (after the fade-out): an Esc typed
    // during the rise is dropped; Right, F2 and "h" do not close it.
    KeyScript script(dir);
    script.wait(280).key("Esc").wait(300).cells("up.bin");
    script.keys({"Right", "F2", "h"}, 50).cells("still.bin").key(c.key).wait(300);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);

    const TextScreen up = cells_dump(dir, "up.bin");
    EXPECT_EQ(row_text(up, 21, 2, 16), "\xDA\xC4[ quickhelp ]\xC4");
    EXPECT_EQ(row_text(up, 21, 78, 1), "\xBF");
    EXPECT_EQ(row_text(up, 22, 2, 1) + row_text(up, 22, 78, 1), "\xB3\xB3");
    EXPECT_EQ(row_text(up, 22, 3, 75), std::string(75, ' '));
    EXPECT_EQ(row_text(up, 23, 2, 77),
              "\xB3      [f1] help \xFA [f2] quickhelp \xFA [f3] contact info \xFA [f4] credits"
              "        \xB3");
    EXPECT_EQ(row_text(up, 24, 2, 77),
              "\xB3                 [alt-s] screen saver  \xFA  [alt-o] options                  "
              "\xB3");
    EXPECT_EQ(row_text(up, 25, 2, 1) + row_text(up, 25, 3, 75) + row_text(up, 25, 78, 1),
              "\xC0" + std::string(75, '\xC4') + "\xD9");
    // Colours on the bright form of the caller's background: frame grey, key
    // names white, "quickhelp" light blue, the dots cyan and green, f3/f4 black.
    const auto bright = static_cast<std::uint8_t>(0x80 | (c.caller_attribute & 0x70));
    EXPECT_EQ(attribute_at(up, 2, 21), bright | 0x07);
    EXPECT_EQ(attribute_at(up, 10, 23), bright | 0x0F); // "f1"
    EXPECT_EQ(attribute_at(up, 26, 23), bright | 0x09); // "quickhelp"
    EXPECT_EQ(attribute_at(up, 19, 23), bright | 0x0B); // the first dot
    EXPECT_EQ(attribute_at(up, 42, 24), bright | 0x0A); // the dot of line 4
    EXPECT_EQ(attribute_at(up, 38, 23), bright | 0x00); // "[f3]"
    // Everything above the box is the caller's screen.
    for (int row = 1; row <= 20; ++row) {
        EXPECT_EQ(row_text(up, row, 1, 80), row_text(observed.before, row, 1, 80)) << row;
    }
    EXPECT_EQ(cells_dump(dir, "still.bin"), up);

    EXPECT_EQ(observed.key, c.handed_back);
    EXPECT_EQ(observed.after, observed.before);
    EXPECT_EQ(observed.attribute_after, 0x07);
    EXPECT_EQ(observed.free_after, observed.free_before);
    EXPECT_FALSE(observed.key_left);
}

INSTANTIATE_TEST_SUITE_P(
    EveryClosingKey, QuickHelpCloses,
    ::testing::Values(ClosingCase{"F1", 59, 0x07}, ClosingCase{"F3", 61, 0x07},
                      ClosingCase{"F4", 62, 0x07}, ClosingCase{"Alt+O", 24, 0x07},
                      ClosingCase{"Alt+S", 31, 0x07}, ClosingCase{"Esc", 0, 0x07},
                      ClosingCase{"`", 96, 0x07}, ClosingCase{"~", 126, 0x07},
                      ClosingCase{";", 59, 0x07}, ClosingCase{"Ctrl+X", 24, 0x07},
                      ClosingCase{"Esc", 0, 0x1E}),
    [](const ::testing::TestParamInfo<ClosingCase>& test_case) {
        char attribute[8];
        std::snprintf(attribute, sizeof attribute, "%02X", test_case.param.caller_attribute);
        return test_names::case_name({test_case.param.key, "on", attribute});
    });

TextScreen status_after_both;
TextScreen status_after_other_mode;
int cursor_column = 0;
int cursor_row = 0;

void status_body() {
    write_display(marked_screen());
    draw_status_line(2);
    draw_status_line(1);
    status_after_both = read_display();
    gotoxy(1, 1);
    draw_status_line(3);
    status_after_other_mode = read_display();
    cursor_column = wherex();
    cursor_row = wherey();
}

// Mode 1 over mode 2 leaves the tail of the longer hint: the line never
// clears the rest of its row. Another mode only moves the cursor.
TEST(StatusLine, WritesItsHintAtColumn22AndClearsNothingElse) {
    testing::ScratchDir dir;
    testing::MenuSetup setup{testing::quiet_settings(), status_body};
    const auto run = testing::run_menus(dir, setup, KeyScript(dir));
    ASSERT_EQ(run.status, 0);
    const TextScreen marked = marked_screen();
    EXPECT_EQ(row_text(status_after_both, 25, 1, 21), row_text(marked, 25, 1, 21));
    EXPECT_EQ(row_text(status_after_both, 25, 22, 46),
              "   [~] - quickhelp \xFA [esc] - exit vorlane menu");
    EXPECT_EQ(row_text(status_after_both, 25, 68, 13), row_text(marked, 25, 68, 13));
    EXPECT_EQ(attribute_at(status_after_both, 26, 25), 0x0F); // "~"
    EXPECT_EQ(attribute_at(status_after_both, 29, 25), 0x08); // "-"
    EXPECT_EQ(attribute_at(status_after_both, 31, 25), 0x07); // "quickhelp"
    EXPECT_EQ(status_after_other_mode, status_after_both);
    EXPECT_EQ(cursor_column, 22);
    EXPECT_EQ(cursor_row, 25);
}

} // namespace
} // namespace vorlane
