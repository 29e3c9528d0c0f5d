// Rows of cells drawn as the VGA shows them: the standard font in 8-dot
// (or 9-dot) cells, the standard palette, bit 7 as a bright background (iCE
// colours) or as blink caught in its visible phase. No machine runs: the
// cells go into the text mode as the video BIOS sets it.
#pragma once

#include <span>

#include "formats/ansi.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"

namespace vorlane {

// The most rows a picture is drawn with: 2000 rows are 82 MB of pixels,
// drawn and written in about a second.
inline constexpr std::size_t render_row_limit = 2000;

enum class CellWidth : std::uint8_t { eight, nine };

// 640 pixels wide (720 with 9-dot cells), 16 a row, through the program's
// own renderer, in the given 8x16 font (256 glyphs of 16 bytes; the VGA's
// own when empty). An image of more than render_row_limit rows gives an
// empty picture.
RgbaImage render_cells(const CellImage& image, std::span<const std::uint8_t> font = {},
                       CellWidth width = CellWidth::eight);

// The same picture, pixel for pixel, as indexes into the 16 text colours
// the VGA shows: drawn straight from the cells, a quarter of the memory
// and a fraction of the time (what `vorlane-issue render` writes).
IndexedImage render_cells_indexed(const CellImage& image, std::span<const std::uint8_t> font = {});

} // namespace vorlane
