// The scene-articles and pack-review lists, reached from the main menu:
// every entry opened in the reader and the list back with the same entry
// highlighted, the bar's wrap, F1, the quick help, the options and the clock.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/menu_entries.h"
#include "data/screen_bank.h"
#include "support/case_names.h"
#include "support/menu_run.h"

namespace vorlane {
namespace {

using testing::cells_dump;
using testing::KeyScript;
using testing::row_shows;
using testing::row_text;
using testing::trace_count;

constexpr int menu_ready_ms = 700;
constexpr int settle_ms = 1500; // long enough for every transition to end

struct ListMode {
    int mode;
    int downs; // from "editor notes" to the menu entry
    int column;
    int top; // entry i on row top + i
    int count;
    int clock_row;
    const char* section; // section of entry i: section + (i + offset)
    int offset;
};

const ListMode Articles{1, 1, 4, 7, 12, 24, "article", 2};
const ListMode Reviews{2, 2, 33, 5, 11, 25, "pack", 0};

std::string mode_name(const ListMode& m) {
    return m.mode == 1 ? "articles" : "reviews";
}

std::vector<int> highlighted_entries(const ListMode& m, const TextScreen& screen) {
    std::vector<int> entries;
    for (const int row : testing::highlighted_rows(screen, m.column, m.top + 1, m.top + m.count)) {
        entries.push_back(row - m.top);
    }
    return entries;
}

testing::MenuSetup menu_with(bool animation, bool clock = false) {
    testing::MenuSetup setup{testing::quiet_settings(), nullptr};
    setup.settings.menu_animation = animation ? 1 : 0;
    setup.settings.timer_animation = clock ? 1 : 0;
    return setup;
}

KeyScript& open_list(KeyScript& script, const ListMode& m) {
    script.wait(menu_ready_ms);
    for (int i = 0; i < m.downs; ++i) {
        script.key("Down").wait(30);
    }
    return script.cells("menu.bin").key("Enter").wait(settle_ms);
}

class ListEntries : public ::testing::TestWithParam<std::tuple<ListMode, bool>> {};

// Each entry opens its own section; Esc brings the list back as it was, the
// bar on the same entry; Esc on the list brings the main menu back.
TEST_P(ListEntries, EveryEntryOpensItsSectionAndTheListComesBackOnIt) {
    const auto& [m, animation] = GetParam();
    testing::ScratchDir dir;
    testing::write_issue(dir);
    KeyScript script(dir);
    open_list(script, m);
    for (int i = 1; i <= m.count; ++i) {
        const std::string n = std::to_string(i);
        script.cells("list" + n + ".bin").key("Enter").wait(settle_ms).cells("open" + n + ".bin");
        script.key("Esc").wait(settle_ms).cells("back" + n + ".bin").key("Down").wait(30);
    }
    script.cells("wrapped.bin").key("Esc").wait(settle_ms).cells("menu_back.bin");
    script.key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(animation), script);
    ASSERT_EQ(run.status, 0);
    for (int i = 1; i <= m.count; ++i) {
        const std::string n = std::to_string(i);
        const TextScreen list = cells_dump(dir, "list" + n + ".bin");
        EXPECT_EQ(highlighted_entries(m, list), std::vector<int>{i});
        const std::string marker =
            testing::section_marker(m.section + std::to_string(i + m.offset));
        EXPECT_NE(testing::row_showing(cells_dump(dir, "open" + n + ".bin"), marker), 0) << marker;
        EXPECT_EQ(
            testing::screen_diff_but_clock(cells_dump(dir, "back" + n + ".bin"), list, m.clock_row),
            "")
            << "entry " << i;
    }
    EXPECT_EQ(highlighted_entries(m, cells_dump(dir, "wrapped.bin")), std::vector<int>{1});
    EXPECT_EQ(testing::screen_diff_but_clock(cells_dump(dir, "menu_back.bin"),
                                             cells_dump(dir, "menu.bin"), 25),
              "");
    EXPECT_EQ(run.machine->vga.dac.entries[7], (std::array<std::uint8_t, 3>{42, 42, 42}));
}

INSTANTIATE_TEST_SUITE_P(
    BothLists, ListEntries,
    ::testing::Combine(::testing::Values(Articles, Reviews), ::testing::Bool()), [](const auto& p) {
        return mode_name(std::get<0>(p.param)) + (std::get<1>(p.param) ? "_animated" : "_plain");
    });

// What each list shows: the entries at their column, the title of the
// articles, the status line of the reviews.
TEST(ListMenu, ShowsItsEntriesTitleAndStatusLine) {
    for (const ListMode& m : {Articles, Reviews}) {
        testing::ScratchDir dir;
        KeyScript script(dir);
        open_list(script, m).cells("list.bin").key("Esc").wait(settle_ms).key("Esc").wait(100);
        const auto run = testing::run_menus(dir, menu_with(false), script);
        ASSERT_EQ(run.status, 0);
        const TextScreen list = cells_dump(dir, "list.bin");
        const EntryTable& table = m.mode == 1 ? ArticleEntries : ReviewEntries;
        for (int i = 1; i <= m.count; ++i) {
            const std::string_view entry = table.entries[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(row_text(list, m.top + i, m.column, static_cast<int>(entry.size()) - 3),
                      entry.substr(3))
                << mode_name(m) << " " << i;
        }
        // The bar: columns 4-75 in the articles, the entry's 16 columns in the reviews.
        const int bar_last = m.mode == 1 ? 75 : 48;
        EXPECT_EQ(testing::attribute_at(list, bar_last, m.top + 1) & 0x70, 0x10);
        EXPECT_EQ(testing::attribute_at(list, bar_last + 1, m.top + 1) & 0x70, 0x00);
        EXPECT_EQ(testing::attribute_at(list, bar_last, m.top + 2) & 0x70, 0x00);
        if (m.mode == 1) {
            EXPECT_EQ(row_text(list, 6, 32, 15), "scene articles!");
        } else {
            EXPECT_TRUE(row_shows(list, 25, "   [~] - quickhelp \xFA [esc] - back to main menu"));
        }
    }
}

struct WrapCase {
    ListMode mode;
    std::vector<const char*> keys;
    int highlighted;
};

class ListBar : public ::testing::TestWithParam<WrapCase> {};

// Up on the first entry goes to the last and Down on the last to the first;
// the plain letters H and P do not move the bar.
TEST_P(ListBar, WrapsBothWaysAndMovesOnlyOnArrows) {
    const WrapCase& c = GetParam();
    testing::ScratchDir dir;
    KeyScript script(dir);
    open_list(script, c.mode);
    for (const char* key : c.keys) {
        script.key(key).wait(30);
    }
    script.cells("bar.bin").key("Esc").wait(settle_ms).key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(highlighted_entries(c.mode, cells_dump(dir, "bar.bin")),
              std::vector<int>{c.highlighted});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListBar,
    ::testing::Values(WrapCase{Articles, {"Up"}, 12}, WrapCase{Articles, {"Up", "Down"}, 1},
                      WrapCase{Reviews, {"Up"}, 11}, WrapCase{Reviews, {"Up", "Down"}, 1},
                      WrapCase{Reviews, {"Down", "Down", "Up"}, 2},
                      WrapCase{Articles, {"P", "Down", "H"}, 2}, WrapCase{Reviews, {"P"}, 1}),
    [](const ::testing::TestParamInfo<WrapCase>& test_case) {
        std::string name = mode_name(test_case.param.mode);
        for (const char* key : test_case.param.keys) {
            name += "_" + test_names::case_name(key);
        }
        return name;
    });

class ListHelp : public ::testing::TestWithParam<std::tuple<ListMode, const char*>> {};

// F1 (or the semicolon) shows the main-menu help page; afterwards the list is
// as it was, but for the reviews' row 25, cleared and written again.
TEST_P(ListHelp, ShowsTheMainMenuPageAndGivesTheListBack) {
    const auto& [m, key] = GetParam();
    testing::ScratchDir dir;
    KeyScript script(dir);
    open_list(script, m).key("Down").wait(30).cells("list.bin").key(key).wait(700);
    script.cells("help.bin").key("x").wait(700).cells("back.bin");
    script.key("Esc").wait(settle_ms).key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(
        testing::screen_diff(cells_dump(dir, "help.bin"), ScreenBank[screen_index::main_menu_help]),
        "");
    const TextScreen list = cells_dump(dir, "list.bin");
    const TextScreen back = cells_dump(dir, "back.bin");
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(row_text(back, row, 1, 80), row_text(list, row, 1, 80)) << row;
    }
    if (m.mode == 2) {
        const std::string status = "   [~] - quickhelp \xFA [esc] - back to main menu";
        EXPECT_EQ(row_text(back, 25, 1, 80), std::string(21, ' ') + status + std::string(13, ' '));
    } else {
        EXPECT_EQ(row_text(back, 25, 1, 80), row_text(list, 25, 1, 80));
    }
    EXPECT_EQ(highlighted_entries(m, back), std::vector<int>{2});
}

INSTANTIATE_TEST_SUITE_P(BothLists, ListHelp,
                         ::testing::Combine(::testing::Values(Articles, Reviews),
                                            ::testing::Values("F1", ";")),
                         [](const auto& test_case) {
                             return mode_name(std::get<0>(test_case.param)) + "_" +
                                    test_names::case_name(std::get<1>(test_case.param));
                         });

struct ListQuickHelpCase {
    ListMode mode;
    const char* close;
    const char* trace; // what the closing key starts ("" for nothing)
};

class ListQuickHelp : public ::testing::TestWithParam<ListQuickHelpCase> {};

// The key that closes the quick help goes on to the options, the saver and
// Esc: Alt+O and Alt+S act at once, Esc (handed back as 0) and F1 do nothing.
TEST_P(ListQuickHelp, ActsOnlyOnTheOptionsAndTheSaver) {
    const ListQuickHelpCase& c = GetParam();
    testing::ScratchDir dir;
    KeyScript script(dir);
    open_list(script, c.mode).cells("list.bin").key("~").wait(200).key(c.close).wait(900);
    script.cells("after.bin").key("Esc").wait(settle_ms).cells("still.bin");
    script.key("Esc").wait(settle_ms).key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    if (std::string(c.trace).empty()) {
        EXPECT_EQ(testing::screen_diff(cells_dump(dir, "after.bin"), cells_dump(dir, "list.bin")),
                  "");
    } else {
        EXPECT_EQ(trace_count(run, c.trace), 1);
        // One Esc ends what the key started and the list is there again.
        EXPECT_EQ(highlighted_entries(c.mode, cells_dump(dir, "still.bin")), std::vector<int>{1});
    }
}

INSTANTIATE_TEST_SUITE_P(
    ClosingKeys, ListQuickHelp,
    ::testing::Values(ListQuickHelpCase{Articles, "Alt+O", "options menu open"},
                      ListQuickHelpCase{Reviews, "Alt+S", "saver sine-dot start"},
                      ListQuickHelpCase{Articles, "Esc", ""}, ListQuickHelpCase{Reviews, "F1", ""},
                      ListQuickHelpCase{Articles, "F4", ""}),
    [](const ::testing::TestParamInfo<ListQuickHelpCase>& test_case) {
        return mode_name(test_case.param.mode) + "_" + test_names::case_name(test_case.param.close);
    });

// The clock runs on row 24 in the articles and on row 25 in the reviews;
// after the options with the clock off its place is blank.
TEST(ListMenu, ClockRowsAndTheClockBlankedAfterTheOptions) {
    for (const ListMode& m : {Articles, Reviews}) {
        testing::ScratchDir dir;
        KeyScript script(dir);
        open_list(script, m).cells("clock.bin").key("Esc").wait(settle_ms).key("Esc").wait(100);
        const auto run = testing::run_menus(dir, menu_with(false, true), script);
        ASSERT_EQ(run.status, 0);
        const TextScreen shown = cells_dump(dir, "clock.bin");
        EXPECT_EQ(row_text(shown, m.clock_row, 3, 7), "[time: ") << mode_name(m);
        const int other_row = m.clock_row == 24 ? 25 : 24;
        EXPECT_NE(row_text(shown, other_row, 3, 7), "[time: ") << mode_name(m);
    }
    // The reviews' row 25 shows the background's band where the clock would
    // be; with the clock off, Alt+O blanks it once the options close.
    testing::ScratchDir dir;
    KeyScript script(dir);
    open_list(script, Reviews).cells("before.bin").key("Alt+O").wait(800).key("Esc").wait(800);
    script.cells("after.bin").key("Esc").wait(settle_ms).key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(row_text(cells_dump(dir, "before.bin"), 25, 3, 19),
              row_text(ScreenBank[screen_index::pack_reviews], 25, 3, 19));
    EXPECT_EQ(row_text(cells_dump(dir, "after.bin"), 25, 3, 21), std::string(21, ' '));
    EXPECT_EQ(trace_count(run, "options menu open"), 1);
}

// The list keeps the main menu's screen in one heap block and an article
// needs a second: with room for one only, Enter stops the program with the
// heap-overflow report (run-time error 203) instead of opening the article.
TEST(ListMenu, NoRoomForTheSecondScreenSaveIsAHeapOverflow) {
    testing::ScratchDir dir;
    testing::write_issue(dir);
    testing::MenuSetup setup = menu_with(false);
    setup.heap_bytes = 6000;
    KeyScript script(dir);
    open_list(script, Articles).cells("list.bin").key("Enter").wait(settle_ms);
    const auto run = testing::run_menus(dir, setup, script);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(trace_count(run, "error report 203"), 1);
    EXPECT_EQ(highlighted_entries(Articles, cells_dump(dir, "list.bin")), std::vector<int>{1});
}

} // namespace
} // namespace vorlane
