// The F1 help pages: which page each kind shows and what it clears first,
// the opening from the middle and the closing from the edges, the keys that
// are dropped, and the screen given back.
#include <gtest/gtest.h>

#include "content/help_screen.h"
#include "data/screen_bank.h"
#include "menus/menus.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "screen/primitives.h"
#include "support/case_names.h"
#include "support/menu_run.h"

namespace vorlane {
namespace {

using testing::cells_dump;
using testing::KeyScript;
using testing::marked_screen;

bool same_column(const TextScreen& a, const TextScreen& b, int column) {
    for (int row = 1; row <= screen_rows; ++row) {
        const std::size_t at = cell_offset(column, row);
        if (a[at] != b[at] || a[at + 1] != b[at + 1]) {
            return false;
        }
    }
    return true;
}

// The columns of `shown` that equal `source`, as a string of '#' and '.'.
std::string columns_from(const TextScreen& shown, const TextScreen& source) {
    std::string map;
    for (int column = 1; column <= screen_columns; ++column) {
        map += same_column(shown, source, column) ? '#' : '.';
    }
    return map;
}

HelpKind help_kind = HelpKind::main_menu;
TextScreen after_help;
std::uint32_t free_before = 0;
std::uint32_t free_after = 0;
bool key_left = true;

void help_body() {
    write_display(marked_screen());
    set_text_attr(0x4E);
    free_before = mem_avail();
    show_help_screen(help_kind);
    after_help = read_display();
    free_after = mem_avail();
    key_left = keypressed();
}

struct HelpCase {
    std::uint8_t kind;
    int page;
    int cleared_row;   // 0: nothing cleared
    int cleared_first; // first and last column cleared
    int cleared_last;
    std::uint8_t cleared_attribute;
};

class HelpPage : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpPage, OpensFromTheMiddleClosesFromTheEdgesAndGivesTheScreenBack) {
    const HelpCase& c = GetParam();
    help_kind = static_cast<HelpKind>(c.kind);
    testing::ScratchDir dir;
    testing::MenuSetup setup{testing::quiet_settings(), help_body};
    // The page opens from about 256 ms in 40 steps of 10 ms; an "a" typed
    // while it opens is dropped. Up closes it, its second code dropped too.
    KeyScript script(dir);
    script.wait(300).key("a").wait(60).cells("opening.bin").wait(440).cells("open.bin");
    script.key("Up").wait(150).cells("closing.bin").wait(500);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);

    TextScreen expected = marked_screen();
    for (int column = c.cleared_first; c.cleared_row != 0 && column <= c.cleared_last; ++column) {
        expected[cell_offset(column, c.cleared_row)] = ' ';
        expected[cell_offset(column, c.cleared_row) + 1] = c.cleared_attribute;
    }
    const TextScreen& page = ScreenBank[static_cast<std::size_t>(c.page)];
    EXPECT_EQ(testing::screen_diff(cells_dump(dir, "open.bin"), page), "");

    // Midway the page covers a band around columns 40 and 41 while the
    // caller's screen keeps the edges; closing, the caller's screen comes
    // back from the edges while the page keeps the middle.
    const std::string opening = columns_from(cells_dump(dir, "opening.bin"), page);
    const auto band = opening.find('#');
    ASSERT_NE(band, std::string::npos) << opening;
    EXPECT_GT(band, 0u) << opening;
    EXPECT_EQ(opening,
              std::string(band, '.') + std::string(80 - 2 * band, '#') + std::string(band, '.'));
    EXPECT_EQ(columns_from(cells_dump(dir, "opening.bin"), expected).substr(0, band),
              std::string(band, '#'));
    const std::string closing = columns_from(cells_dump(dir, "closing.bin"), expected);
    const auto edge = closing.find('.');
    ASSERT_NE(edge, std::string::npos) << closing;
    EXPECT_GT(edge, 0u) << closing;
    EXPECT_EQ(closing,
              std::string(edge, '#') + std::string(80 - 2 * edge, '.') + std::string(edge, '#'));

    EXPECT_EQ(testing::screen_diff(after_help, expected), "");
    EXPECT_EQ(free_after, free_before);
    EXPECT_FALSE(key_left);
}

// Kind 1 clears row 25 in the caller's colours, kind 3 blanks the clock on
// row 24 in grey on the caller's background, kind 2 clears nothing and shows the reader's page.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, HelpPage,
    ::testing::Values(HelpCase{1, screen_index::main_menu_help, 25, 1, 80, 0x4E},
                      HelpCase{2, screen_index::reader_help, 0, 0, 0, 0},
                      HelpCase{3, screen_index::main_menu_help, 24, 3, 24, 0x47}),
    [](const ::testing::TestParamInfo<HelpCase>& test_case) {
        return "kind" + std::to_string(test_case.param.kind);
    });

} // namespace
} // namespace vorlane
