// The idle-time displays as the menus start them: the timed saver after the
// set delay, Alt+S, the hidden words' savers, and the options pop-up's
// clock rules, each giving the reader the screen exactly as it was.
#include <gtest/gtest.h>

#include <string>

#include "content/reader.h"
#include "support/menu_run.h"

namespace vorlane {
namespace {

using testing::cells_dump;
using testing::KeyScript;
using testing::MenuSetup;

// Plays a scripted run of keys and waits against the menus, then judges it from what the run left
// behind. A script is built completely before run_menus plays it, so the checks begin only once
// the menus have ended. Its dumps go into the scratch directory by name, and most tests compare
// one taken before the idle display with one taken after it. The two helpers read the trace, where
// a line starts with its time in milliseconds and a blank.
constexpr int menu_ready_ms = 700;

// Counts matches from 1 and returns 0 when there are too few, so a caller needs a lower bound to
// notice a missing event.
std::uint64_t event_ms(const std::vector<std::string>& trace, const std::string& event,
                       int nth = 1) {
    for (const auto& line : trace) {
        // The order of the two conditions matters: nth drops only on a line that holds the event.
        // With nth = 2 the first match leaves 1 and the second reaches 0.
        if (line.find(event) != std::string::npos && --nth == 0) {
            return std::stoull(line.substr(0, line.find(' ')));
        }
    }
    return 0;
}

// Counts lines, not occurrences, and matches any part of a line: "saver" takes in the deadline
// line as well as every start and end.
int count_of(const std::vector<std::string>& trace, const std::string& event) {
    int n = 0;
    for (const auto& line : trace) {
        n += line.find(event) != std::string::npos ? 1 : 0;
    }
    return n;
}

TEST(TimedSaver, StartsAfterExactlyTheDelayAndGivesTheMenuBack) {
    testing::ScratchDir dir;
    MenuSetup setup{testing::quiet_settings(), nullptr};
    setup.settings.screen_saver_active = 1;
    setup.settings.timer_animation = 0;
    KeyScript script(dir);
    // The last key at 1 s arms the deadline for one minute later.
    script.wait(1000).key("Down").wait(200).cells("before.bin").wait(60000).state("saver.json");
    script.wait(2000).key("x").wait(500).cells("after.bin").key("Esc").wait(200);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);
    const auto deadline = event_ms(run.trace, "saver deadline");
    // The key at 1000 ms plus the delay of 60000 ms gives 61000, with 10 ms allowed for handling
    // it. The state dump at 61200 ms therefore falls after the latest deadline accepted here.
    EXPECT_GE(deadline, 61000u);
    EXPECT_LT(deadline, 61010u);
    const auto saver = dir.read("saver.json");
    ASSERT_TRUE(saver);
    EXPECT_NE(saver->find("\"video_mode\": 19"), std::string::npos);
    EXPECT_EQ(cells_dump(dir, "after.bin"), cells_dump(dir, "before.bin"));
    // The key that ended the saver did nothing in the menu: the bar stayed.
    EXPECT_EQ(count_of(run.trace, "saver sine-dot start"), 1);
}

TEST(TimedSaver, NeverStartsWhileSwitchedOff) {
    testing::ScratchDir dir;
    MenuSetup setup{testing::quiet_settings(), nullptr};
    setup.settings.screen_saver_active = 0;
    KeyScript script(dir);
    script.wait(3 * 60000).key("Esc").wait(200);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);
    // Even an armed deadline would count here, so the idle three minutes must leave no saver line
    // at all.
    EXPECT_EQ(count_of(run.trace, "saver"), 0);
}

TEST(AltS, TypedTwiceTheSecondPressDoesNotEndTheSaver) {
    testing::ScratchDir dir;
    MenuSetup setup{testing::quiet_settings(), nullptr};
    KeyScript script(dir);
    // No wait separates the two presses, so the second is already typed when the saver starts.
    // Were it taken as the ending key, the state one second later would no longer show the
    // graphics mode.
    script.wait(menu_ready_ms).cells("before.bin").key("Alt+S").key("Alt+S").wait(1000);
    script.state("saver.json").key("Space").wait(500).cells("after.bin").key("Esc").wait(200);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);
    const auto saver = dir.read("saver.json");
    ASSERT_TRUE(saver);
    EXPECT_NE(saver->find("\"video_mode\": 19"), std::string::npos) << *saver;
    EXPECT_EQ(count_of(run.trace, "saver sine-dot start"), 1);
    EXPECT_EQ(cells_dump(dir, "after.bin"), cells_dump(dir, "before.bin"));
}

TEST(AnimatedSaver, PlaysUntilAKeyAndBlanksOnlyTheClock) {
    testing::ScratchDir dir;
    MenuSetup setup{testing::quiet_settings(), nullptr};
    KeyScript script(dir);
    script.wait(menu_ready_ms).cells("before.bin").type("dewmed").wait(3000).cells("cartoon.bin");
    script.key("Space").wait(6000).cells("after.bin").key("Esc").wait(200);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(count_of(run.trace, "saver animated start"), 1);
    EXPECT_EQ(count_of(run.trace, "saver animated end"), 1);
    // Without this check a saver that drew nothing would pass the comparison of the screens below.
    EXPECT_NE(cells_dump(dir, "cartoon.bin"), cells_dump(dir, "before.bin"));
    EXPECT_EQ(testing::screen_diff_but_clock(cells_dump(dir, "after.bin"),
                                             cells_dump(dir, "before.bin"), 25),
              "");
}

void reader_body() {
    read_section(0, 1);
}

TEST(OptionsFromTheReader, LeaveTheClockAreaAlone) {
    testing::ScratchDir dir;
    testing::write_issue(dir);
    MenuSetup setup{testing::quiet_settings(), reader_body};
    // The clock starts switched on, so that the Right key has something to switch off.
    setup.settings.timer_animation = 1;
    KeyScript script(dir);
    // Alt+O, Down twice to the clock row, Right switches the clock off, Esc.
    script.wait(menu_ready_ms).cells("before.bin").key("Alt+O").wait(300);
    script.keys({"Down", "Down", "Right"}, 50).key("Esc").wait(300).cells("after.bin");
    script.key("Esc").wait(200);
    const auto run = testing::run_menus(dir, setup, script);
    ASSERT_EQ(run.status, 0);
    // Going from 1 to 0 proves that the keys reached the clock row; otherwise the equal screens
    // would say nothing about the clock.
    EXPECT_EQ(settings.timer_animation, 0);
    EXPECT_EQ(cells_dump(dir, "after.bin"), cells_dump(dir, "before.bin"));
}

} // namespace
} // namespace vorlane
