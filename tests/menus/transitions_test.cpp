// The menus' screen changes with menu_animation on and off, looked at
// midway: the main menu sliding down and wiped back, the article list
// scrolled away and slid in, the review panel with its shaded edge and the
// clock ticking under it, and the fades of the top ten and the groups page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/screen_bank.h"
#include "support/menu_run.h"

namespace vorlane {
namespace {

using testing::attribute_at;
using testing::cells_dump;
using testing::KeyScript;
using testing::row_showing;
using testing::row_text;
using testing::trace_count;

constexpr int menu_ready_ms = 700;
constexpr int settle_ms = 1500;

// A look at the screen some milliseconds after the key that starts the
// change; empty when it is as expected, else what is wrong. `before` is the
// screen the change goes back to: the one shown before the last key of the
// way there (or before the key itself when there is no way).
using Check = std::function<std::string(const TextScreen& shown, const TextScreen& before)>;

struct Probe {
    int after_ms;
    Check check;
};

Check text_on_rows(std::string text, int first, int last) {
    return [=](const TextScreen& shown, const TextScreen&) {
        const int row = row_showing(shown, text);
        return row >= first && row <= last
                   ? std::string()
                   : "\"" + text + "\" on row " + std::to_string(row) + ", not " +
                         std::to_string(first) + "-" + std::to_string(last);
    };
}

// Row `picture_row` of a ScreenBank picture is shown, whole, on one of the rows.
Check picture_row_on_rows(int picture, int picture_row, int first, int last) {
    return [=](const TextScreen& shown, const TextScreen&) {
        const TextScreen& source = ScreenBank[static_cast<std::size_t>(picture)];
        for (int row = first; row <= last; ++row) {
            bool same = true;
            for (int column = 1; column <= 80 && same; ++column) {
                same =
                    row_text(shown, row, column, 1) == row_text(source, picture_row, column, 1) &&
                    attribute_at(shown, column, row) == attribute_at(source, column, picture_row);
            }
            if (same) {
                return std::string();
            }
        }
        return "picture row " + std::to_string(picture_row) + " not on rows " +
               std::to_string(first) + "-" + std::to_string(last);
    };
}

Check blank_rows(int first, int last) {
    return [=](const TextScreen& shown, const TextScreen&) {
        for (int row = first; row <= last; ++row) {
            if (row_text(shown, row, 1, 80) != std::string(80, ' ')) {
                return "row " + std::to_string(row) + " not blank";
            }
        }
        return std::string();
    };
}

// The cells at column 40 of `rows` carry these attributes, in order.
Check attributes_down_column_40(int first_row, std::vector<std::uint8_t> attributes) {
    return [=](const TextScreen& shown, const TextScreen&) {
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            const int row = first_row + static_cast<int>(i);
            if (attribute_at(shown, 40, row) != attributes[i]) {
                return "row " + std::to_string(row) + " attribute " +
                       std::to_string(attribute_at(shown, 40, row));
            }
        }
        return std::string();
    };
}

// Columns `first` to `last` are back as they were (a wipe has passed them)
// and column `not_yet` is not.
Check wiped_back(int first, int last, int not_yet) {
    return [=](const TextScreen& shown, const TextScreen& start) {
        for (int column = first; column <= last; ++column) {
            for (int row = 1; row <= 23; ++row) {
                if (row_text(shown, row, column, 1) != row_text(start, row, column, 1) ||
                    attribute_at(shown, column, row) != attribute_at(start, column, row)) {
                    return "column " + std::to_string(column) + " not back";
                }
            }
        }
        for (int row = 1; row <= 23; ++row) {
            if (row_text(shown, row, not_yet, 1) != row_text(start, row, not_yet, 1)) {
                return std::string();
            }
        }
        return "column " + std::to_string(not_yet) + " already back";
    };
}

Check back_as_before() {
    return [](const TextScreen& shown, const TextScreen& start) {
        return testing::screen_diff_but_clock(shown, start, 25);
    };
}

struct TransitionCase {
    const char* name;
    std::vector<const char*> path; // keys to the screen the change starts from
    const char* key;               // the key that starts it
    bool animation;
    std::vector<Probe> probes;
};

class Transition : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(Transition, LooksRightMidwayAndAtTheEnd) {
    const TransitionCase& c = GetParam();
    testing::ScratchDir dir;
    testing::write_issue(dir);
    testing::MenuSetup setup{testing::quiet_settings(), nullptr};
    setup.settings.menu_animation = c.animation ? 1 : 0;
    setup.settings.timer_animation = 1;
    KeyScript script(dir);
    script.wait(menu_ready_ms);
    for (std::size_t i = 0; i < c.path.size(); ++i) {
        if (i + 1 == c.path.size()) {
            script.cells("before.bin");
        }
        script.key(c.path[i]).wait(settle_ms);
    }
    if (c.path.empty()) {
        script.cells("before.bin");
    }
    script.key(c.key);
    int at = 0;
    for (std::size_t i = 0; i < c.probes.size(); ++i) {
        script.wait(c.probes[i].after_ms - at).cells("probe" + std::to_string(i) + ".bin");
        at = c.probes[i].after_ms;
    }
    for (int i = 0; i < 3; ++i) {
        script.wait(settle_ms).key("Esc");
    }
    script.wait(100);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);
    const TextScreen before = cells_dump(dir, "before.bin");
    for (std::size_t i = 0; i < c.probes.size(); ++i) {
        const TextScreen shown = cells_dump(dir, "probe" + std::to_string(i) + ".bin");
        EXPECT_EQ(c.probes[i].check(shown, before), "")
            << c.name << ", " << c.probes[i].after_ms << " ms after " << c.key;
    }
}

const std::string article_marker = "marker of article0";

INSTANTIATE_TEST_SUITE_P(
    Menus, Transition,
    ::testing::Values(
        // The main menu slides down off the screen (25 rows, 10 ms each) before
        // the editor's note, and is wiped back from the right (5 ms a column).
        TransitionCase{"section slide",
                       {},
                       "Enter",
                       true,
                       {{125, text_on_rows("editor notes", 17, 19)}, {125, blank_rows(1, 10)}}},
        TransitionCase{"section wipe back",
                       {"Enter"},
                       "Esc",
                       true,
                       {{200, wiped_back(46, 80, 20)}, {600, back_as_before()}}},
        TransitionCase{
            "section plain", {}, "Enter", false, {{20, text_on_rows(article_marker, 7, 23)}}},
        TransitionCase{"section plain back", {"Enter"}, "Esc", false, {{20, back_as_before()}}},
        // The articles: the menu scrolls up and away, then the list slides
        // down from above (27 steps of 10 ms); Esc runs the same backwards.
        TransitionCase{"articles scroll away",
                       {"Down"},
                       "Enter",
                       true,
                       {{125, text_on_rows("exit", 4, 6)}, {125, blank_rows(14, 25)}}},
        TransitionCase{"articles slide in",
                       {"Down"},
                       "Enter",
                       true,
                       {{385, picture_row_on_rows(screen_index::scene_articles, 25, 10, 14)},
                        {700, text_on_rows("scene articles!", 6, 6)}}},
        TransitionCase{"articles slide back",
                       {"Down", "Enter"},
                       "Esc",
                       true,
                       {{385, text_on_rows("exit vorlane", 10, 14)}, {700, back_as_before()}}},
        TransitionCase{"articles plain",
                       {"Down"},
                       "Enter",
                       false,
                       {{20, text_on_rows("scene articles!", 6, 6)}}},
        TransitionCase{
            "articles plain back", {"Down", "Enter"}, "Esc", false, {{20, back_as_before()}}},
        // An article: the list scrolls down and away, and is wiped back in
        // from the left.
        TransitionCase{"article scroll away",
                       {"Down", "Enter"},
                       "Enter",
                       true,
                       {{125, text_on_rows("scene articles!", 17, 19)}}},
        TransitionCase{"article wipe back",
                       {"Down", "Enter", "Enter"},
                       "Esc",
                       true,
                       {{200, wiped_back(1, 36, 60)}}},
        // The reviews' panel opens a row every 40 ms with a shaded edge of
        // dark grey, grey and white below it, the clock ticking on row 25;
        // closing, the edge runs up above the band.
        TransitionCase{"review panel opens",
                       {"Down", "Down"},
                       "Enter",
                       true,
                       {{100, attributes_down_column_40(6, {0x07, 0x07, 0x07, 0x08, 0x07, 0x0F})},
                        {100, text_on_rows("[time: ", 25, 25)}}},
        TransitionCase{
            "review panel closes",
            {"Down", "Down", "Enter"},
            "Esc",
            true,
            {{100, attributes_down_column_40(16, {0x0F, 0x07, 0x08, 0x07, 0x07, 0x07})}}},
        TransitionCase{"review panel plain",
                       {"Down", "Down"},
                       "Enter",
                       false,
                       {{20, text_on_rows("wickerlamp", 16, 16)}}},
        TransitionCase{"review wipe back",
                       {"Down", "Down", "Enter", "Enter"},
                       "Esc",
                       true,
                       {{200, wiped_back(1, 36, 60)}}},
        // The groups page fades in over the menu, which does not slide, and
        // the menu comes back with the wipe from the right.
        TransitionCase{"groups fade in",
                       {"Down", "Down", "Down"},
                       "Enter",
                       true,
                       {{125, text_on_rows("editor notes", 6, 6)},
                        {700, picture_row_on_rows(screen_index::top_ten_groups, 6, 6, 6)}}},
        TransitionCase{"groups wipe back",
                       {"Down", "Down", "Down", "Enter"},
                       "Esc",
                       true,
                       {{200, wiped_back(46, 80, 20)}}}),
    [](const auto& p) {
        std::string name = p.param.name;
        for (char& ch : name) {
            ch = ch == ' ' ? '_' : ch;
        }
        return name;
    });

struct FadeCase {
    const char* name;
    std::vector<const char*> path; // keys from the menu, each followed by a pause
    bool animation;
    int fade_outs; // counting the one before the menu opens
    int fade_ins;
};

class Fades : public ::testing::TestWithParam<FadeCase> {};

// The fades each way of opening and leaving a screen brings, and none with
// the animation off (beyond the reader's own for a review).
TEST_P(Fades, FollowTheAnimationSetting) {
    const FadeCase& c = GetParam();
    testing::ScratchDir dir;
    testing::write_issue(dir);
    testing::MenuSetup setup{testing::quiet_settings(), nullptr};
    setup.settings.menu_animation = c.animation ? 1 : 0;
    KeyScript script(dir);
    script.wait(menu_ready_ms);
    for (const char* key : c.path) {
        script.key(key).wait(settle_ms);
    }
    script.key("Esc").wait(100);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(trace_count(run, "fade out start"), c.fade_outs) << c.name;
    EXPECT_EQ(trace_count(run, "fade in start"), c.fade_ins) << c.name;
    EXPECT_EQ(run.machine->vga.dac.entries[7], (std::array<std::uint8_t, 3>{42, 42, 42}));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Fades,
    ::testing::Values(
        FadeCase{"top ten", {"Down", "Down", "Down", "Down", "Enter", "Esc"}, true, 3, 3},
        FadeCase{"top ten plain", {"Down", "Down", "Down", "Down", "Enter", "Esc"}, false, 1, 1},
        FadeCase{"groups", {"Down", "Down", "Down", "Enter", "Esc"}, true, 2, 2},
        FadeCase{"groups plain", {"Down", "Down", "Down", "Enter", "Esc"}, false, 1, 1},
        FadeCase{"review", {"Down", "Down", "Enter", "Enter", "Esc", "Esc"}, true, 2, 2},
        FadeCase{"review plain", {"Down", "Down", "Enter", "Enter", "Esc", "Esc"}, false, 1, 2},
        FadeCase{"article", {"Down", "Enter", "Enter", "Esc", "Esc"}, true, 1, 1}),
    [](const auto& p) {
        std::string name = p.param.name;
        for (char& ch : name) {
            ch = ch == ' ' ? '_' : ch;
        }
        return name;
    });

} // namespace
} // namespace vorlane
