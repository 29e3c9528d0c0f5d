/*
 * Keeps the time shown on the menus and starts the screen saver when a wait for a key lasts too
 * long. Both work from the DOS time of day; the saver's deadline is one shared value, which
 * arm_screen_saver sets and poll_screen_saver compares, so arming comes before polling.
 */
#include "idle/clock.h"

#include "common/settings.h"
#include "idle/savers.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "screen/pipe.h"

namespace vorlane {

namespace {

// Only minute and second are kept: the deadline is met by equality, with the hour left out.
struct SaverDeadline {
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
};

SaverDeadline deadline;

struct ClockTime {
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
};

// DOS function 2Ch: CH hour, CL minute, DH second.
ClockTime time_of_day() {
    Registers r;
    r.ax = 0x2C00;
    intr(0x21, r);
    return {r.ch(), r.cl(), r.dh()};
}

} // namespace

std::string two_digit_text(std::uint16_t value) {
    std::string text = std::to_string(value);
    return text.size() == 1 ? "0" + text : text;
}

std::string clock_text(std::uint16_t hour, std::uint16_t minute, std::uint16_t second) {
    std::string h = two_digit_text(hour);
    std::string suffix = "am";
    // Comparing as text works because both sides have two digits: hour 15 gives "15", which is
    // above "12", and becomes "03" with pm.
    if (h > "12") {
        suffix = "pm";
        h = two_digit_text(static_cast<std::uint16_t>(hour - 12));
    }
    return "|08[|15time|08:|07 " + h + "|08:|07" + two_digit_text(minute) + "|08:|07" +
           two_digit_text(second) + "|07 " + suffix + "|08]|07 |08\xFA|08 ";
}

void draw_clock(ClockRow row) {
    const ClockTime now = time_of_day();
    gotoxy(3, screen_row_of(row));
    if (settings.timer_animation == 0) {
        return;
    }
    write_pipe(clock_text(now.hour, now.minute, now.second));
}

void arm_screen_saver() {
    const ClockTime now = time_of_day();
    // At 14:58:20 with a setting of 5, the sum 63 wraps to 3, so the deadline is 03:20 past the
    // hour. One subtraction is enough for settings up to 60.
    std::uint16_t minute = static_cast<std::uint16_t>(now.minute + settings.screen_saver_minutes);
    if (minute >= 60) {
        minute = static_cast<std::uint16_t>(minute - 60);
    }
    deadline = {minute, now.second};
}

void poll_screen_saver() {
    const ClockTime now = time_of_day();
    if (now.minute != deadline.minute || now.second != deadline.second ||
        settings.screen_saver_active == 0) {
        return;
    }
    trace_event("saver deadline");
    run_sine_dot_saver(false);
    // The new deadline counts from the saver's end, not from its start.
    arm_screen_saver();
}

void wait_for_key(ClockRow clock) {
    arm_screen_saver();
    // The key is only detected here, not read.
    while (!keypressed()) {
        if (clock != ClockRow::none) {
            draw_clock(clock);
        }
        poll_screen_saver();
    }
}

} // namespace vorlane
