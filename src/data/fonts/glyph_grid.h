// The magazine's own faces as readable glyph grids: one block per redrawn
// glyph, its character code and 16 scan lines of eight pixels, '#' a set
// pixel (drawn in the foreground colour), '.' a clear one, the leftmost
// pixel first. Every other glyph of a face is the standard VGA one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlane {

inline constexpr std::size_t glyph_rows = 16;
inline constexpr std::size_t glyph_row_pixels = 8;

struct GlyphGrid {
    std::uint8_t code;
    std::array<std::string_view, glyph_rows> rows;
};

constexpr bool glyph_row_well_formed(std::string_view row) {
    if (row.size() != glyph_row_pixels) {
        return false;
    }
    for (const char pixel : row) {
        if (pixel != '#' && pixel != '.') {
            return false;
        }
    }
    return true;
}

// Every row eight pixels of '#' or '.', and each code once, in rising order.
template <std::size_t N>
constexpr bool glyph_grids_well_formed(const std::array<GlyphGrid, N>& grids) {
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0 && grids[i].code <= grids[i - 1].code) {
            return false;
        }
        for (const std::string_view row : grids[i].rows) {
            if (!glyph_row_well_formed(row)) {
                return false;
            }
        }
    }
    return true;
}

// The scan-line byte of a row: bit 7 is the leftmost pixel.
constexpr std::uint8_t glyph_row_bits(std::string_view row) {
    unsigned bits = 0;
    for (const char pixel : row) {
        bits = (bits << 1) | (pixel == '#' ? 1u : 0u);
    }
    return static_cast<std::uint8_t>(bits);
}

// The redrawn glyphs of " main font " (entry 1), " surreal   " (entry 2) and
// " archon    " (entry 3).
extern const std::array<GlyphGrid, 221> MainFontGlyphs;
extern const std::array<GlyphGrid, 131> SurrealFontGlyphs;
extern const std::array<GlyphGrid, 149> ArchonFontGlyphs;

} // namespace vorlane
