// The F1 help pages (ScreenBank 2 and 3) over the main menu, its full-screen
// pages and the section reader.
#pragma once

#include <cstdint>

namespace vorlane {

// `kind`: 1 the main menu's page (row 25 cleared first), 2 the reader's,
// 3 the main menu's page over a full-screen page (the clock on row 24 cleared).
void show_help_screen(std::uint8_t kind);

} // namespace vorlane
