// The F1 help pages (ScreenBank 2 and 3) over the main menu, its full-screen
// pages and the section reader.
#pragma once

#include <cstdint>

namespace vorlane {

enum class HelpKind : std::uint8_t {
    main_menu = 1, // the main menu's page, row 25 cleared first
    reader = 2,    // the reader's
    full_screen_page =
        3, // the main menu's page over a full-screen page, the clock on row 24 cleared
};
void show_help_screen(HelpKind kind);

} // namespace vorlane
