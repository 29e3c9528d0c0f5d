// The user's settings: one record for the whole run.
#pragma once

#include <cstdint>

namespace vorlane {

struct Settings {
    std::uint8_t menu_animation = 0;       // 0 off, 1 on: animated transitions
    std::uint8_t timer_animation = 0;      // 0 off, 1 on: the clock on the menus
    std::uint8_t font_number = 0;          // 1-4: FontBank entry font_number - 1
    std::uint8_t screen_saver_delay = 0;   // 1-6: index into the delay table
    std::uint8_t screen_saver_active = 0;  // 0 off, 1 on: the timed saver may start
    std::uint8_t screen_saver_minutes = 0; // 1, 2, 5, 10, 15, 30
    std::uint8_t which_song = 0;           // 1-3
    std::uint8_t music_on = 0;             // 0 off, 1 on
};

extern Settings settings;

} // namespace vorlane
