// The main menu walked as a reader would: the bar and its wrap over the
// empty slots, every entry opened and left, "exit", the hidden words, the
// quick help with its two ways of handing its key back, and F1.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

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

constexpr int menu_ready_ms = 700; // the palette faded out and in again

int slot_row(int slot) {
    return slot + 5;
}

std::vector<int> highlighted_slots(const TextScreen& screen) {
    std::vector<int> slots;
    for (const int row : testing::highlighted_rows(screen, 33, 6, 17)) {
        slots.push_back(row - 5);
    }
    return slots;
}

testing::MenuSetup menu_with(bool animation) {
    testing::MenuSetup setup{testing::quiet_settings(), nullptr};
    setup.settings.menu_animation = animation ? 1 : 0;
    return setup;
}

const std::string main_status = "   [~] - quickhelp \xFA [esc] - exit vorlane";

TEST(MainMenu, OpensOnEditorNotesWithEveryLabelAndTheStatusLine) {
    testing::ScratchDir dir;
    KeyScript script(dir);
    script.wait(menu_ready_ms).cells("menu.bin").key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    const TextScreen menu = cells_dump(dir, "menu.bin");
    const std::vector<std::pair<int, std::string>> labels{{1, "  editor notes  "},
                                                          {2, ""},
                                                          {3, " scene articles "},
                                                          {4, ""},
                                                          {5, "  pack reviews  "},
                                                          {6, " top ten groups "},
                                                          {7, "    top ten!    "},
                                                          {8, ""},
                                                          {9, " member listing "},
                                                          {10, "   sites info   "},
                                                          {11, ""},
                                                          {12, "     exit       "}};
    TextScreen expected = ScreenBank[screen_index::main_menu];
    for (const auto& [slot, label] : labels) {
        const std::string cells = label.empty() ? std::string(16, ' ') : label;
        EXPECT_EQ(row_text(menu, slot_row(slot), 33, 16), cells) << slot;
        for (int column = 33; column <= 48; ++column) {
            const std::size_t at = cell_offset(column, slot_row(slot));
            expected[at] = static_cast<std::uint8_t>(cells[static_cast<std::size_t>(column - 33)]);
            expected[at + 1] = slot == 1 ? 0x17 : 0x07;
        }
    }
    for (int column = 22; column < 22 + static_cast<int>(main_status.size()); ++column) {
        const std::size_t at = cell_offset(column, 25);
        expected[at] =
            static_cast<std::uint8_t>(main_status[static_cast<std::size_t>(column - 22)]);
        expected[at + 1] = menu[at + 1]; // the hint's colours are the status line's own test
    }
    EXPECT_EQ(testing::screen_diff(menu, expected), "");
    EXPECT_EQ(highlighted_slots(menu), std::vector<int>{1});
    EXPECT_EQ(trace_count(run, "fade in end"), 1);
    // Leaving: grey on black, attribute bit 7 blinking again.
    EXPECT_EQ(run.machine->console.text_attr, 0x07);
    EXPECT_TRUE(run.machine->vga.attribute.blink);
}

struct BarWalk {
    const char* key;
    std::vector<int> slots; // highlighted after each press
};

class MainMenuBar : public ::testing::TestWithParam<BarWalk> {};

// Up and Down move over one empty slot and wrap between "editor notes" and
// "exit"; the plain letters with the arrows' codes do not move the bar.
TEST_P(MainMenuBar, MovesOverTheEmptySlotsAndWraps) {
    const BarWalk& walk = GetParam();
    testing::ScratchDir dir;
    KeyScript script(dir);
    script.wait(menu_ready_ms);
    for (std::size_t i = 0; i < walk.slots.size(); ++i) {
        script.key(walk.key).wait(30).cells("after" + std::to_string(i) + ".bin");
    }
    script.key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    for (std::size_t i = 0; i < walk.slots.size(); ++i) {
        const TextScreen shown = cells_dump(dir, "after" + std::to_string(i) + ".bin");
        EXPECT_EQ(highlighted_slots(shown), std::vector<int>{walk.slots[i]}) << "press " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, MainMenuBar,
                         ::testing::Values(BarWalk{"Down", {3, 5, 6, 7, 9, 10, 12, 1}},
                                           BarWalk{"Up", {12, 10, 9, 7, 6, 5, 3, 1}},
                                           BarWalk{"P", {1, 1}}, BarWalk{"H", {1}},
                                           BarWalk{"Left", {1}}),
                         [](const ::testing::TestParamInfo<BarWalk>& test_case) {
                             return test_names::case_name(
                                 {test_case.param.key,
                                  std::to_string(test_case.param.slots.size())});
                         });

struct EntryCase {
    const char* name;
    int downs;         // Down presses from "editor notes"
    const char* open;  // Enter or Right
    const char* shows; // a text the opened screen shows, or "" when it is
    int picture = -1;  // this ScreenBank picture as it is
};

class MainMenuEntry : public ::testing::TestWithParam<std::tuple<EntryCase, bool>> {};

// Every entry opens what it names and, after Esc, the menu comes back as it
// was with the same entry highlighted, in its own colours.
TEST_P(MainMenuEntry, OpensItsScreenAndComesBackAsItWas) {
    const auto& [entry, animation] = GetParam();
    testing::ScratchDir dir;
    testing::write_issue(dir);
    KeyScript script(dir);
    script.wait(menu_ready_ms);
    for (int i = 0; i < entry.downs; ++i) {
        script.key("Down").wait(30);
    }
    script.cells("before.bin").key(entry.open).wait(1500).cells("opened.bin");
    script.key("Esc").wait(1500).cells("back.bin").key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(animation), script);
    ASSERT_EQ(run.status, 0);
    const TextScreen opened = cells_dump(dir, "opened.bin");
    if (entry.picture >= 0) {
        EXPECT_EQ(testing::screen_diff(opened, ScreenBank[static_cast<std::size_t>(entry.picture)]),
                  "")
            << entry.name;
    } else {
        EXPECT_NE(testing::row_showing(opened, entry.shows), 0) << entry.name;
    }
    const TextScreen before = cells_dump(dir, "before.bin");
    EXPECT_EQ(testing::screen_diff_but_clock(cells_dump(dir, "back.bin"), before, 25), "")
        << entry.name;
    EXPECT_EQ(run.machine->vga.dac.entries[7], (std::array<std::uint8_t, 3>{42, 42, 42}));
}

INSTANTIATE_TEST_SUITE_P(
    EveryEntry, MainMenuEntry,
    ::testing::Combine(
        ::testing::Values(EntryCase{"editor notes", 0, "Enter", "marker of article0"},
                          EntryCase{"scene articles", 1, "Right", "scene articles!"},
                          EntryCase{"pack reviews", 2, "Enter", "helix fauna"},
                          EntryCase{"top ten groups", 3, "Right", "", screen_index::top_ten_groups},
                          EntryCase{"top ten", 4, "Enter", "letter #10"},
                          EntryCase{"member listing", 5, "Right", "marker of article1"},
                          EntryCase{"sites info", 6, "Enter", "marker of article2"}),
        ::testing::Bool()),
    [](const auto& p) {
        std::string name = std::get<0>(p.param).name;
        for (char& ch : name) {
            ch = ch == ' ' ? '_' : ch;
        }
        return name + (std::get<1>(p.param) ? "_animated" : "_plain");
    });

// Right on "exit" does nothing; Enter there ends the menu.
TEST(MainMenu, EnterOnExitEndsItAndRightDoesNot) {
    testing::ScratchDir dir;
    KeyScript script(dir);
    script.wait(menu_ready_ms).key("Up").wait(30).key("Right").wait(200).cells("right.bin");
    script.key("Enter").wait(100);
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0); // the script ends after Enter: only the menu's end makes this 0
    ASSERT_TRUE(dir.exists("right.bin"));
    EXPECT_EQ(highlighted_slots(cells_dump(dir, "right.bin")), std::vector<int>{12});
}

struct HiddenWordCase {
    const char* keys; // key names, all pressed at once
    const char* then; // the key after the word ("" for none)
    int pictures;
    int cartoons;
};

class MainMenuHiddenWord : public ::testing::TestWithParam<HiddenWordCase> {};

// "velko" shows the hidden picture and "dewmed" runs the cartoon, even when
// the "d" breaks a "velko" begun; a wrong letter breaks a word, and the key
// that breaks it is acted on as itself. An extended key whose second code is
// a letter of the word is not that letter: it neither starts nor goes on
// with a word.
TEST_P(MainMenuHiddenWord, StartsItsSaverOnlyWhenTypedWhole) {
    const HiddenWordCase& c = GetParam();
    testing::ScratchDir dir;
    KeyScript script(dir);
    script.wait(menu_ready_ms).key(c.keys).wait(200);
    if (std::string(c.then).empty()) {
        script.wait(1500).key("Space").wait(2500).cells("after.bin").key("Esc").wait(100);
    } else {
        script.key(c.then).wait(100);
    }
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(trace_count(run, "saver hidden picture start"), c.pictures);
    EXPECT_EQ(trace_count(run, "saver animated start"), c.cartoons);
    EXPECT_EQ(trace_count(run, "saver hidden picture end"), c.pictures);
    EXPECT_EQ(trace_count(run, "saver animated end"), c.cartoons);
    if (std::string(c.then).empty()) {
        const TextScreen after = cells_dump(dir, "after.bin");
        EXPECT_EQ(highlighted_slots(after), std::vector<int>{1});
        EXPECT_TRUE(row_shows(after, 25, "exit vorlane"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, MainMenuHiddenWord,
    ::testing::Values(
        HiddenWordCase{"v e l k o", "", 1, 0}, HiddenWordCase{"d e w m e d", "", 0, 1},
        HiddenWordCase{"v e d e w m e d", "", 0, 1}, HiddenWordCase{"v e l x o", "", 0, 0},
        HiddenWordCase{"d e w m a d", "", 0, 0}, HiddenWordCase{"v e l k", "Esc", 0, 0},
        // Second codes 118 ("v"), 100 ("d"), 101 ("e") and 119 ("w").
        HiddenWordCase{"Ctrl+PgDn e l k o", "", 0, 0},
        HiddenWordCase{"Ctrl+F7 e w m e d", "", 0, 0}, HiddenWordCase{"v Ctrl+F8 l k o", "", 0, 0},
        HiddenWordCase{"d e Ctrl+Home m e d", "", 0, 0}),
    [](const ::testing::TestParamInfo<HiddenWordCase>& test_case) {
        std::string word(test_case.param.keys);
        std::erase(word, ' ');
        return test_names::case_name({word, test_case.param.then, std::to_string(test_case.index)});
    });

struct QuickHelpCase {
    const char* open;
    const char* close;
    const char* trace; // what the closing key starts ("" for nothing)
    bool help_page;    // the F1 page shows at once
};

class MainMenuQuickHelp : public ::testing::TestWithParam<QuickHelpCase> {};

// The key that closes the quick help opened with the backquote or tilde is
// acted on at once; Esc, F3, F4 and the opening keys do nothing more.
TEST_P(MainMenuQuickHelp, ActsOnItsClosingKeyAtOnce) {
    const QuickHelpCase& c = GetParam();
    testing::ScratchDir dir;
    KeyScript script(dir);
    script.wait(menu_ready_ms).cells("before.bin").key(c.open).wait(200).cells("box.bin");
    script.key(c.close).wait(700).cells("after.bin");
    script.key("Esc").wait(1500).key("Esc").wait(1500).key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    const TextScreen before = cells_dump(dir, "before.bin");
    EXPECT_TRUE(row_shows(cells_dump(dir, "box.bin"), 21, "[ quickhelp ]"));
    const TextScreen after = cells_dump(dir, "after.bin");
    if (c.help_page) {
        EXPECT_EQ(testing::screen_diff(after, ScreenBank[screen_index::main_menu_help]), "");
    } else if (std::string(c.trace).empty()) {
        EXPECT_EQ(testing::screen_diff(after, before), "");
    } else {
        EXPECT_EQ(trace_count(run, c.trace), 1);
    }
    EXPECT_EQ(trace_count(run, "options menu open"),
              std::string(c.trace) == "options menu open" ? 1 : 0);
    EXPECT_EQ(trace_count(run, "saver sine-dot start"),
              std::string(c.trace) == "saver sine-dot start" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    ClosingKeys, MainMenuQuickHelp,
    ::testing::Values(QuickHelpCase{"`", "Esc", "", false}, QuickHelpCase{"~", "F1", "", true},
                      QuickHelpCase{"`", ";", "", true},
                      QuickHelpCase{"`", "Alt+O", "options menu open", false},
                      QuickHelpCase{"~", "Alt+S", "saver sine-dot start", false},
                      QuickHelpCase{"~", "F3", "", false}, QuickHelpCase{"`", "F4", "", false},
                      QuickHelpCase{"~", "~", "", false}, QuickHelpCase{"`", "`", "", false}),
    [](const ::testing::TestParamInfo<QuickHelpCase>& test_case) {
        return test_names::case_name({test_case.param.open, "then", test_case.param.close});
    });

// F2 then F1 in the quick help: the help page waits for the next key press,
// which the page then drops; another key closes it and the menu comes back
// with row 25 cleared and its status line written again.
TEST(MainMenu, QuickHelpFromF2HandsItsKeyToTheNextPress) {
    testing::ScratchDir dir;
    KeyScript script(dir);
    script.wait(menu_ready_ms).cells("before.bin").key("F2").wait(200).key("F1").wait(800);
    script.cells("waiting.bin").key("x").wait(800).cells("help.bin").key("Space").wait(800);
    script.cells("back.bin").key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    const TextScreen before = cells_dump(dir, "before.bin");
    EXPECT_EQ(testing::screen_diff(cells_dump(dir, "waiting.bin"), before), "");
    EXPECT_EQ(
        testing::screen_diff(cells_dump(dir, "help.bin"), ScreenBank[screen_index::main_menu_help]),
        "");
    const TextScreen back = cells_dump(dir, "back.bin");
    EXPECT_EQ(row_text(back, 25, 1, 21), std::string(21, ' '));
    EXPECT_EQ(row_text(back, 25, 22, static_cast<int>(main_status.size())), main_status);
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(row_text(back, row, 1, 80), row_text(before, row, 1, 80)) << row;
    }
    EXPECT_EQ(highlighted_slots(back), std::vector<int>{1});
}

struct GroupsPageCase {
    std::vector<const char*> keys;
    const char* trace; // what the keys start ("" for nothing)
    bool help_page;    // the main-menu help page shows
    const char* close; // the key that ends what they started ("" for nothing)
};

class MainMenuGroupsPage : public ::testing::TestWithParam<GroupsPageCase> {};

// The top-ten-groups page has its own key loop: F1 shows the main-menu help
// page, the quick help hands back only the options, the saver and Esc, and
// Esc leaves the page for the menu.
TEST_P(MainMenuGroupsPage, AnswersItsOwnKeys) {
    const GroupsPageCase& c = GetParam();
    testing::ScratchDir dir;
    KeyScript script(dir);
    script.wait(menu_ready_ms).keys({"Down", "Down", "Down"}, 30).key("Enter").wait(500);
    script.cells("page.bin");
    for (const char* key : c.keys) {
        script.key(key).wait(200);
    }
    script.wait(500).cells("after.bin");
    if (std::string(c.close).empty()) {
        script.key("x"); // an unused key, which the page only answers by waiting again
    } else {
        script.key(c.close);
    }
    script.wait(900).cells("again.bin");
    script.key("Esc").wait(1500).cells("menu.bin").key("Esc").wait(1500).key("Esc").wait(100);
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    const TextScreen page = cells_dump(dir, "page.bin");
    EXPECT_EQ(testing::screen_diff(page, ScreenBank[screen_index::top_ten_groups]), "");
    const TextScreen after = cells_dump(dir, "after.bin");
    if (c.help_page) {
        EXPECT_EQ(testing::screen_diff(after, ScreenBank[screen_index::main_menu_help]), "");
    } else if (std::string(c.trace).empty()) {
        EXPECT_EQ(testing::screen_diff(after, page), "");
    } else {
        EXPECT_EQ(trace_count(run, c.trace), 1);
    }
    // Once what the keys started has ended, the page is as it was.
    EXPECT_EQ(testing::screen_diff_but_clock(cells_dump(dir, "again.bin"), page, 24), "");
    EXPECT_EQ(highlighted_slots(cells_dump(dir, "menu.bin")), std::vector<int>{6});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MainMenuGroupsPage,
    ::testing::Values(GroupsPageCase{{"F1"}, "", true, "Space"},
                      GroupsPageCase{{";"}, "", true, "Space"},
                      GroupsPageCase{{"`", "F1"}, "", false, ""},
                      GroupsPageCase{{"~", "Alt+O"}, "options menu open", false, "Esc"},
                      GroupsPageCase{{"Alt+S"}, "saver sine-dot start", false, "Space"},
                      GroupsPageCase{{"Up", "Enter", "Right"}, "", false, ""}),
    [](const ::testing::TestParamInfo<GroupsPageCase>& test_case) {
        std::string name;
        for (const char* key : test_case.param.keys) {
            name += test_names::case_name(key) + "_";
        }
        return name + std::to_string(test_case.index);
    });

} // namespace
} // namespace vorlane
