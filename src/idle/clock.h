// The clock on the menus, the screen-saver deadline, and the one wait loop
// that every menu waiting for a key runs.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

std::string two_digit_text(std::uint16_t value);
// The clock's pipe text for a time of day.
std::string clock_text(std::uint16_t hour, std::uint16_t minute, std::uint16_t second);
void draw_clock(std::uint8_t row_choice); // 1: row 25, else row 24
void arm_screen_saver();
void poll_screen_saver();

// The wait loop: arm the deadline; while no key waits, draw the clock (when
// `clock_row_choice` is not 0) and poll the deadline.
inline constexpr std::uint8_t no_clock = 0;
void wait_for_key(std::uint8_t clock_row_choice);

} // namespace vorlane
