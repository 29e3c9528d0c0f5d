// The clock on the menus, the screen-saver deadline, and the one wait loop
// that every menu waiting for a key runs.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

std::string two_digit_text(std::uint16_t value);
// The clock's pipe text for a time of day.
std::string clock_text(std::uint16_t hour, std::uint16_t minute, std::uint16_t second);
// Where a menu keeps its clock.
enum class ClockRow : std::uint8_t { none = 0, row_25 = 1, row_24 = 2 };
// The screen row of a clock's place (row 24 for every choice but row 25).
constexpr int screen_row_of(ClockRow row) {
    return row == ClockRow::row_25 ? 25 : 24;
}
void draw_clock(ClockRow row);
void arm_screen_saver();
void poll_screen_saver();

// The wait loop: arm the deadline; while no key waits, draw the clock (when
// `clock` is not ClockRow::none) and poll the deadline.
void wait_for_key(ClockRow clock);

} // namespace vorlane
