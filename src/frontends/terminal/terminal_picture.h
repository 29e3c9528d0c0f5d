// What the terminal shows of the VGA: the displayed text page as 80x25
// character cells (code page 437 as Unicode, the colours through the
// attribute map and the DAC, blinking cells in the blink's phase, the cursor
// where the CRTC puts it), centred in a larger terminal; mode 13h as half
// blocks, two pixels a cell, scaled to the terminal; in a terminal smaller
// than 80x25 one line that asks for more room. The terminal's own font
// draws the glyphs, so the magazine's fonts and 8- or 9-dot cells do not
// show, and the display start moves the page by whole rows (the preset row
// scan, a fraction of a row, cannot show).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontends/terminal/terminal_writer.h"
#include "platform/vga.h"

namespace vorlane {

inline constexpr int picture_columns = 80;
inline constexpr int picture_rows = 25;

// The picture of `state` (at its machine time) for a terminal of
// `columns` x `rows`, into `frame` (resized as needed).
// True when the picture is the graphics mode's.
bool draw_terminal_picture(const VideoState& state, int columns, int rows, TerminalFrame& frame);

// While the screen stays as it is: how long until the blinking shows a
// blinking cell otherwise, the only change of a still picture (the
// terminal's own cursor blinks by itself); empty when no cell blinks.
std::optional<std::uint64_t> us_until_blink(const VideoState& state);

// The line a terminal too small for the picture shows.
std::string too_small_message(int columns, int rows);

} // namespace vorlane
