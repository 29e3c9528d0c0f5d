// The intro: the intro picture scrolled past after start-up, smoothly by
// moving the display start, or a text row at a time under Windows 95.
#pragma once

#include <cstdint>

namespace vorlane {

inline constexpr std::uint16_t smooth_scroll_end = 1136; // scan lines: picture rows 71-95 shown
inline constexpr std::uint16_t smooth_scroll_step = 4;   // scan lines a display refresh
inline constexpr int row_intro_last_row = 72;

void set_scroll_position(std::uint16_t scan_lines);
void show_picture_rows(int first_row, int row_count);
void run_smooth_intro();
void run_row_intro();

} // namespace vorlane
