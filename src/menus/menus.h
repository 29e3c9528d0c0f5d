// The menus below the main menu, the quick help and the status line.
#pragma once

#include <cstdint>

#include "common/text_screen.h"

namespace vorlane {

// The screen to wipe back to when a section opened from a menu closes.
extern TextScreen menu_screen_copy;

void list_menu(std::uint8_t mode); // 1 scene articles, 2 pack reviews
void top_ten_menu();
void draw_status_line(std::uint8_t mode);
void quick_help(std::uint8_t& key);

} // namespace vorlane
