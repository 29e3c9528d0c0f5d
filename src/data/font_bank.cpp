// The built-in fonts: entry 0 is the standard VGA set, entries 1-3 are the
// magazine's own faces, each its redrawn glyphs over the standard set.
#include "data/font_bank.h"

#include <algorithm>

#include "data/fonts/glyph_grid.h"
#include "platform/vga.h"

namespace vorlane {

namespace {

constexpr std::size_t font_entries = 4;
constexpr std::size_t glyph_bytes = glyph_rows;

using Bank = std::array<std::uint8_t, font_entries * font_bytes>;

// Stores the glyphs of the grids over entry `k` of the bank.
template <std::size_t N>
void draw_grids(Bank& bank, std::size_t k, const std::array<GlyphGrid, N>& grids) {
    for (const GlyphGrid& grid : grids) {
        const std::size_t first = k * font_bytes + grid.code * glyph_bytes;
        for (std::size_t row = 0; row < glyph_rows; ++row) {
            bank[first + row] = glyph_row_bits(grid.rows[row]);
        }
    }
}

Bank build_font_bank() {
    Bank bank{};
    for (std::size_t k = 0; k < font_entries; ++k) {
        std::copy(StandardFont8x16.begin(), StandardFont8x16.end(),
                  bank.begin() + static_cast<std::ptrdiff_t>(k * font_bytes));
    }
    draw_grids(bank, 1, MainFontGlyphs);
    draw_grids(bank, 2, SurrealFontGlyphs);
    draw_grids(bank, 3, ArchonFontGlyphs);
    return bank;
}

} // namespace

const std::array<std::uint8_t, 4 * font_bytes> FontBank = build_font_bank();

} // namespace vorlane
