// Rows of cells drawn as the VGA shows them: the standard font in 8-dot
// cells, the standard palette, bit 7 as a bright background (iCE colours)
// or as blink caught in its visible phase.
#pragma once

#include <span>

#include "formats/ansi.h"
#include "platform/render/renderer.h"

namespace vorlane {

// 640 pixels wide, 16 a row, through the program's own renderer, in the
// given 8x16 font (256 glyphs of 16 bytes; the VGA's own when empty).
RgbaImage render_cells(const CellImage& image, std::span<const std::uint8_t> font = {});

} // namespace vorlane
