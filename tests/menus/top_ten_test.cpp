// The top-ten menu, reached from the main menu: the bar over the gap row,
// the gallery letters and the summary opened and the menu back on the same
// entry in its colours, the keys it ignores, no saver, and blinking after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/menu_entries.h"
#include "data/screen_bank.h"
#include "support/case_names.h"
#include "support/menu_run.h"

namespace vorlane {
namespace {

using testing::cells_dump;
using testing::KeyScript;
using testing::row_text;
using testing::trace_count;

constexpr int menu_ready_ms = 700;
constexpr int settle_ms = 1500;

std::vector<int> highlighted_entries(const TextScreen& screen) {
    std::vector<int> entries;
    for (const int row : testing::highlighted_rows(screen, 3, 8, 19)) {
        entries.push_back(row - 7);
    }
    return entries;
}

testing::MenuSetup menu_with(bool animation) {
    testing::MenuSetup setup{testing::quiet_settings(), nullptr};
    setup.settings.menu_animation = animation ? 1 : 0;
    return setup;
}

KeyScript& open_top_ten(KeyScript& script) {
    script.wait(menu_ready_ms);
    for (int i = 0; i < 4; ++i) {
        script.key("Down").wait(30);
    }
    return script.cells("menu.bin").key("Enter").wait(settle_ms);
}

KeyScript& leave(KeyScript& script) {
    return script.key("Esc").wait(settle_ms).key("Esc").wait(100);
}

struct BarCase {
    std::vector<std::pair<const char*, int>> presses; // key, how many times
    int highlighted;
};

class TopTenBar : public ::testing::TestWithParam<BarCase> {};

// Down from letter 10 lands on the summary and Up from it on letter 10,
// skipping the gap row; the bar wraps at both ends; H and P do not move it.
TEST_P(TopTenBar, SkipsTheGapRowAndWraps) {
    const BarCase& c = GetParam();
    testing::ScratchDir dir;
    KeyScript script(dir);
    open_top_ten(script);
    for (const auto& [key, times] : c.presses) {
        for (int i = 0; i < times; ++i) {
            script.key(key).wait(20);
        }
    }
    leave(script.cells("bar.bin"));
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    const TextScreen bar = cells_dump(dir, "bar.bin");
    EXPECT_EQ(highlighted_entries(bar), std::vector<int>{c.highlighted});
    // The bar covers columns 3 to 74 of its row.
    const int row = c.highlighted + 7;
    EXPECT_EQ(testing::attribute_at(bar, 74, row) & 0x70, 0x10);
    EXPECT_EQ(testing::attribute_at(bar, 75, row) & 0x70, 0x00);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, TopTenBar,
    ::testing::Values(BarCase{{{"Down", 9}}, 10}, BarCase{{{"Down", 10}}, 12},
                      BarCase{{{"Down", 10}, {"Up", 1}}, 10}, BarCase{{{"Down", 11}}, 1},
                      BarCase{{{"Up", 1}}, 12}, BarCase{{{"Up", 2}}, 10},
                      BarCase{{{"P", 1}, {"H", 1}, {"Down", 1}}, 2}),
    [](const ::testing::TestParamInfo<BarCase>& test_case) {
        std::string name;
        for (const auto& [key, times] : test_case.param.presses) {
            name += test_names::case_name({name.empty() ? "" : "then", key, std::to_string(times)});
        }
        return name;
    });

// The menu as it opens: the background with every entry at column 3 of
// rows 8 to 19 and the bar on letter 1.
TEST(TopTen, OpensOnLetterOneWithEveryEntry) {
    testing::ScratchDir dir;
    KeyScript script(dir);
    leave(open_top_ten(script).cells("open.bin"));
    const auto run = testing::run_menus(dir, menu_with(false), script);
    ASSERT_EQ(run.status, 0);
    const TextScreen shown = cells_dump(dir, "open.bin");
    for (int i = 1; i <= 12; ++i) {
        const std::string_view entry = TopTenEntries[static_cast<std::size_t>(i - 1)];
        const std::string visible = entry.empty() ? std::string() : std::string(entry.substr(3));
        EXPECT_EQ(row_text(shown, 7 + i, 3, static_cast<int>(visible.size())), visible) << i;
    }
    EXPECT_EQ(row_text(shown, 18, 3, 72), std::string(72, ' '));
    EXPECT_EQ(highlighted_entries(shown), std::vector<int>{1});
    EXPECT_EQ(row_text(shown, 24, 1, 80), row_text(ScreenBank[screen_index::top_ten], 24, 1, 80));
}

class TopTenOpens : public ::testing::TestWithParam<bool> {};

// Enter on a letter shows its gallery image, Enter on the summary the summary
// in the reader; after Esc the menu is back on the same entry, faded in
// whatever the animation setting says.
TEST_P(TopTenOpens, EveryLetterAndTheSummaryComeBackOnTheSameEntry) {
    testing::ScratchDir dir;
    testing::write_issue(dir);
    KeyScript script(dir);
    open_top_ten(script);
    for (int i = 1; i <= 11; ++i) {
        const std::string n = std::to_string(i);
        script.key("Enter").wait(settle_ms).cells("open" + n + ".bin");
        script.key("Esc").wait(settle_ms).cells("back" + n + ".bin").state("back" + n + ".json");
        script.key("Down").wait(20);
    }
    leave(script);
    const auto run = testing::run_menus(dir, menu_with(GetParam()), script);
    ASSERT_EQ(run.status, 0);
    for (int i = 1; i <= 11; ++i) {
        const std::string n = std::to_string(i);
        const int entry = i <= 10 ? i : 12;
        const TextScreen opened = cells_dump(dir, "open" + n + ".bin");
        if (entry <= 10) {
            EXPECT_EQ(opened[cell_offset(40, 12)], testing::gallery_marker(entry)) << entry;
        } else {
            EXPECT_NE(testing::row_showing(opened, testing::section_marker("special")), 0);
        }
        EXPECT_EQ(highlighted_entries(cells_dump(dir, "back" + n + ".bin")),
                  std::vector<int>{entry});
        const auto state = dir.read("back" + n + ".json");
        ASSERT_TRUE(state);
        // The palette is up again: DAC entry 7 is the standard light grey.
        EXPECT_NE(state->find("[42,42,42]"), std::string::npos) << entry;
    }
}

INSTANTIATE_TEST_SUITE_P(AnimationOnAndOff, TopTenOpens, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& test_case) {
                             return std::string(test_case.param ? "animated" : "plain");
                         });

// F1, the quick-help keys, Alt+O and Alt+S do nothing here, and the screen
// saver does not start however long the menu waits; after the menu is left,
// attribute bit 7 blinks.
TEST(TopTen, IgnoresHelpOptionsAndSaverKeysAndLeavesBlinkingOn) {
    testing::ScratchDir dir;
    testing::MenuSetup setup = menu_with(false);
    setup.settings.screen_saver_active = 1;
    KeyScript script(dir);
    open_top_ten(script).cells("before.bin").state("before.json");
    script.keys({"F1", "`", "~", "Alt+O", "Alt+S", ";", "F2", "Right"}, 100);
    script.wait(130000).cells("after.bin").key("Esc").wait(settle_ms).state("left.json");
    script.key("Esc").wait(100);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(testing::screen_diff(cells_dump(dir, "after.bin"), cells_dump(dir, "before.bin")),
              "");
    EXPECT_EQ(trace_count(run, "saver"), 0);
    EXPECT_EQ(trace_count(run, "options menu open"), 0);
    EXPECT_NE(dir.read("before.json")->find("\"blink\": false"), std::string::npos);
    EXPECT_NE(dir.read("left.json")->find("\"blink\": true"), std::string::npos);
}

// The same long wait on the main menu does start the saver: the deadline
// the top-ten menu leaves alone is live.
TEST(TopTen, TheMainMenuStartsTheSaverAfterTheSameWait) {
    testing::ScratchDir dir;
    testing::MenuSetup setup = menu_with(false);
    setup.settings.screen_saver_active = 1;
    KeyScript script(dir);
    script.wait(menu_ready_ms).wait(70000).key("Space").wait(1000).key("Esc").wait(100);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(trace_count(run, "saver sine-dot start"), 1);
}

} // namespace
} // namespace vorlane
