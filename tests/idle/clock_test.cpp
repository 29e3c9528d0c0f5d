// The clock on its rows at given times of day, and the screen-saver deadline
// of the menus' wait loop.
#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "idle/clock.h"
#include "platform/console.h"
#include "support/magazine_run.h"
#include "support/page_checks.h"

namespace vorlane {
namespace {

using testing::page_chars;
using testing::page_colours;
using testing::trace_times;

TEST(TwoDigitText, PadsOneDigitWithAZero) {
    EXPECT_EQ(two_digit_text(0), "00");
    EXPECT_EQ(two_digit_text(7), "07");
    EXPECT_EQ(two_digit_text(10), "10");
    EXPECT_EQ(two_digit_text(59), "59");
}

// The run's entry is a function without parameters, so the tests hand their choices to it through
// these variables and must set them before run_magazine.
ClockRow clock_row_choice = ClockRow::row_25;
std::uint8_t clock_timer_animation = 1;

void draw_clock_entry() {
    settings.timer_animation = clock_timer_animation;
    // Clearing first means that text found on the page afterwards was put there by draw_clock.
    clrscr();
    draw_clock(clock_row_choice);
}

// Seconds since midnight, the form start_time_seconds takes: 13:59:58 gives 46800 + 3540 + 58 =
// 50398.
std::uint32_t seconds_of(int hour, int minute, int second) {
    return static_cast<std::uint32_t>(hour * 3600 + minute * 60 + second);
}

// row_choice is the raw number cast to ClockRow, row the screen row expected for it: 1 gives row
// 25, while 0 and 2 both give row 24.
struct ClockCase {
    int hour, minute, second;
    std::uint8_t row_choice;
    int row;
    const char* shown;
};

// Brackets, colons and the dot grey, "time" white, digits and suffix light grey.
constexpr const char* clock_colours = "8FFFF87778778777778788";

// The text is 22 cells long and fills columns 3 to 24, one colour digit per cell. Among the hours,
// 0 stays "00" and 13 becomes "01".
TEST(DrawClock, ShowsTheTwelveHourTimeOnItsRowInItsColours) {
    const ClockCase cases[] = {
        {0, 5, 9, 1, 25, "[time: 00:05:09 am] \xFA "},
        {12, 30, 0, 1, 25, "[time: 12:30:00 am] \xFA "},
        {13, 0, 0, 0, 24, "[time: 01:00:00 pm] \xFA "},
        {23, 59, 59, 2, 24, "[time: 11:59:59 pm] \xFA "},
        {9, 5, 7, 1, 25, "[time: 09:05:07 am] \xFA "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        testing::ScratchDir dir;
        testing::RunOptions options;
        options.entry = draw_clock_entry;
        options.profile = [&](MachineProfile& p) {
            p.start_time_seconds = seconds_of(c.hour, c.minute, c.second);
        };
        clock_row_choice = static_cast<ClockRow>(c.row_choice);
        clock_timer_animation = 1;
        const auto run = run_magazine(dir, options);
        ASSERT_EQ(run.status, 0);
        const PageCells page = displayed_page(*run.machine);
        // Columns 1-2 and 25-26 are compared as well, so a text that starts early or runs on too
        // far fails here.
        EXPECT_EQ(page_chars(page, c.row, 1, 26), "  " + std::string(c.shown) + "  ");
        EXPECT_EQ(page_colours(page, c.row, 3, 24), clock_colours);
        const int other_row = c.row == 25 ? 24 : 25;
        EXPECT_EQ(page_chars(page, other_row, 1, 80), std::string(80, ' '));
    }
}

// With timer_animation at 0 the cursor still goes to column 3 of row 25, the cell where the text
// would have begun.
TEST(DrawClock, WithTheClockOffMovesTheCursorAndDrawsNothing) {
    testing::ScratchDir dir;
    testing::RunOptions options;
    options.entry = draw_clock_entry;
    clock_row_choice = ClockRow::row_25;
    clock_timer_animation = 0;
    const auto run = run_magazine(dir, options);
    ASSERT_EQ(run.status, 0);
    const PageCells page = displayed_page(*run.machine);
    EXPECT_EQ(page_chars(page, 25, 1, 80), std::string(80, ' '));
    EXPECT_EQ(run.machine->console.wherex(), 3);
    EXPECT_EQ(run.machine->console.wherey(), 25);
}

ClockRow wait_row_choice = ClockRow::none;
std::uint8_t wait_saver_active = 1;
std::uint8_t wait_saver_minutes = 1;
char key_after_wait = 0;

// Waits as a menu does, then reads the key that ended the wait.
void wait_entry() {
    settings.timer_animation = 1;
    settings.screen_saver_active = wait_saver_active;
    settings.screen_saver_minutes = wait_saver_minutes;
    clrscr();
    // The key that ends the wait stays unread, so the readkey after it returns that same key and
    // the tests can tell which one it was.
    wait_for_key(wait_row_choice);
    key_after_wait = readkey();
}

// due_ms counts from the start of the run, not from midnight: 10:50:20 plus 15 minutes is
// 11:05:20, which is 900 seconds or 900000 ms later.
struct DeadlineCase {
    const char* name;
    int hour, minute, second; // time of day when the wait begins
    std::uint8_t minutes;     // the saver delay
    std::uint8_t active;
    std::uint64_t due_ms; // machine time of the deadline's second; 0: never
};

TEST(WaitForKey, StartsTheSaverInTheDeadlinesSecond) {
    const DeadlineCase cases[] = {
        {"one minute", 10, 0, 0, 1, 1, 60000},
        // 50 + 15 minutes wraps to minute 5 of the next hour.
        {"over the hour", 10, 50, 20, 15, 1, 900000},
        {"saver off", 10, 0, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScratchDir dir;
        testing::RunOptions options;
        options.entry = wait_entry;
        options.profile = [&](MachineProfile& p) {
            p.start_time_seconds = seconds_of(c.hour, c.minute, c.second);
        };
        wait_row_choice = ClockRow::none;
        wait_saver_active = c.active;
        wait_saver_minutes = c.minutes;
        // Reset for each case, so that a key left from the case before cannot satisfy the check.
        key_after_wait = 0;
        // The first key ends the saver (or nothing when it never ran), the
        // second ends the wait.
        const std::uint64_t minutes_ms = std::uint64_t{c.minutes} * 60000;
        // The first key comes one second past the deadline, at 61000 ms for a delay of one minute,
        // when an active saver has already started. With the saver off, "a" itself ends the wait
        // and "b" is not read.
        options.script = "wait " + std::to_string(minutes_ms + 1000) + "\nkey a\nwait 500\nkey b\n";
        const auto run = run_magazine(dir, options);
        ASSERT_EQ(run.status, 0);
        const auto due = trace_times(run.trace, "saver deadline");
        if (c.due_ms == 0) {
            EXPECT_TRUE(due.empty());
            EXPECT_EQ(key_after_wait, 'a');
        } else {
            // Exactly one start: the 500 ms between the two keys are far too short for a second
            // deadline.
            ASSERT_EQ(due.size(), 1u);
            EXPECT_EQ(due[0], c.due_ms);
            // The key that ended the saver never reaches the menu.
            EXPECT_EQ(key_after_wait, 'b');
        }
    }
}

// The run starts at 13:59:58 and the dump comes 3.5 seconds later, so the clock must have been
// redrawn across the hour to show 02:00:01. The dump precedes the key, because the key ends the
// wait.
TEST(WaitForKey, DrawsTheClockOnEveryPassWhenAsked) {
    testing::ScratchDir dir;
    testing::RunOptions options;
    options.entry = wait_entry;
    options.profile = [](MachineProfile& p) { p.start_time_seconds = seconds_of(13, 59, 58); };
    wait_row_choice = ClockRow::row_25;
    wait_saver_active = 0;
    wait_saver_minutes = 1;
    const auto dump = dir / "clock.txt";
    options.script = "wait 3500\ntext " + dump.string() + "\nkey x\n";
    const auto run = run_magazine(dir, options);
    ASSERT_EQ(run.status, 0);
    const auto rows = testing::read_text_dump(dump);
    ASSERT_EQ(rows.size(), 25u);
    // Index 24 is screen row 25. The dump is UTF-8, so the dot, byte FA on the page, reads as C2
    // B7, and the blanks at the end of a row are dropped.
    EXPECT_EQ(rows[24], "  [time: 02:00:01 pm] \xC2\xB7");
    EXPECT_EQ(rows[23], "");
}

} // namespace
} // namespace vorlane
