// The VGA text mode's fonts and 8-dot character cells.
#pragma once

#include <cstdint>

namespace vorlane {

void load_font(std::uint8_t entry); // FontBank entry 0-3, 255 glyphs
void set_8_dot_mode();
void apply_font_setting(); // the font that Settings.font_number names

} // namespace vorlane
