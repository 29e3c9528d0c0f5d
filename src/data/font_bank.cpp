// The built-in fonts. Entry 0 is the standard VGA set; entries 1-3 are the
// magazine's own faces drawn over it. For now the own faces are systematic
// variants of the standard glyphs (heavier, slanted, raised), each redrawing
// exactly its number of characters and leaving the rest standard.
#include "data/font_bank.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/vga.h"

namespace vorlane {

namespace {

constexpr std::size_t glyph_bytes = 16;
using Glyph = std::array<std::uint8_t, glyph_bytes>;
using Transform = Glyph (*)(const Glyph&);

struct CodeRange {
    std::uint8_t first;
    std::uint8_t last;
};

// A heavier face: every stroke one pixel wider to the right.
Glyph heavier(const Glyph& g) {
    Glyph out{};
    for (std::size_t r = 0; r < glyph_bytes; ++r) {
        out[r] = static_cast<std::uint8_t>(g[r] | (g[r] >> 1));
    }
    return out;
}

// A slanted face: the top leans right and the bottom left.
Glyph slanted(const Glyph& g) {
    Glyph out{};
    for (std::size_t r = 0; r < glyph_bytes; ++r) {
        const int shift = r < glyph_bytes / 2 ? 1 : -1;
        out[r] = static_cast<std::uint8_t>(shift >= 0 ? g[r] >> shift : g[r] << -shift);
    }
    return out;
}

// A raised face: every glyph one scan line higher.
Glyph raised(const Glyph& g) {
    Glyph out{};
    std::copy(g.begin() + 1, g.end(), out.begin());
    return out;
}

Glyph glyph_of(std::span<const std::uint8_t> font, std::uint8_t code) {
    Glyph g{};
    std::copy_n(font.begin() + code * glyph_bytes, glyph_bytes, g.begin());
    return g;
}

void store_glyph(std::span<std::uint8_t> font, std::uint8_t code, const Glyph& g) {
    std::copy(g.begin(), g.end(), font.begin() + code * glyph_bytes);
}

// The codes of the ranges in order, each once.
std::vector<std::uint8_t> codes_of(std::initializer_list<CodeRange> ranges) {
    std::vector<std::uint8_t> codes;
    for (const CodeRange& range : ranges) {
        for (int c = range.first; c <= range.last; ++c) {
            const auto code = static_cast<std::uint8_t>(c);
            if (std::find(codes.begin(), codes.end(), code) == codes.end()) {
                codes.push_back(code);
            }
        }
    }
    return codes;
}

// Redraws the first `count` candidates (in order) that the transform
// changes, after the fixed glyphs, which count among them.
void draw_face(std::span<std::uint8_t> font, const std::vector<std::uint8_t>& candidates,
               std::size_t count, Transform transform,
               std::initializer_list<std::pair<std::uint8_t, Glyph>> fixed) {
    std::size_t redrawn = 0;
    for (const auto& [code, g] : fixed) {
        store_glyph(font, code, g);
        ++redrawn;
    }
    for (const std::uint8_t code : candidates) {
        if (redrawn == count) {
            break;
        }
        const bool is_fixed = std::any_of(fixed.begin(), fixed.end(),
                                          [code](const auto& f) { return f.first == code; });
        const Glyph standard = glyph_of(StandardFont8x16, code);
        const Glyph redrawn_glyph = transform(standard);
        if (!is_fixed && redrawn_glyph != standard) {
            store_glyph(font, code, redrawn_glyph);
            ++redrawn;
        }
    }
}

constexpr std::uint8_t letter_a = 0x41;
constexpr Glyph MainFontA{0x00, 0x00, 0x3C, 0x66, 0xC6, 0xC6, 0xC6, 0xC6,
                          0xFF, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
constexpr Glyph SurrealA{0x00, 0x08, 0x18, 0x14, 0x14, 0x24, 0x22, 0x22,
                         0x4E, 0x72, 0x41, 0x81, 0x81, 0x00, 0x00, 0x00};

// Code ranges of code page 437.
constexpr CodeRange Printable{0x21, 0x7E};
constexpr CodeRange Accented{0x80, 0xA5};
constexpr CodeRange Marks{0xA6, 0xAF};
constexpr CodeRange Shades{0xB0, 0xB2};
constexpr CodeRange LineDrawing{0xB3, 0xDA};
constexpr CodeRange Blocks{0xDB, 0xDF};
constexpr CodeRange GreekAndMaths{0xE0, 0xFE};
constexpr CodeRange Symbols{0x01, 0x1F};

constexpr std::size_t main_font_count = 221;
constexpr std::size_t surreal_count = 131;
constexpr std::size_t archon_count = 149;

std::array<std::uint8_t, 4 * font_bytes> build_font_bank() {
    std::array<std::uint8_t, 4 * font_bytes> bank{};
    for (std::size_t k = 0; k < 4; ++k) {
        std::copy(StandardFont8x16.begin(), StandardFont8x16.end(),
                  bank.begin() + static_cast<std::ptrdiff_t>(k * font_bytes));
    }
    const auto entry = [&bank](std::size_t k) {
        return std::span<std::uint8_t>(bank.data() + k * font_bytes, font_bytes);
    };
    draw_face(entry(1),
              codes_of({Printable, Accented, LineDrawing, GreekAndMaths, Marks, Blocks, Symbols}),
              main_font_count, heavier, {{letter_a, MainFontA}});
    draw_face(entry(2), codes_of({Printable, Shades, Accented}), surreal_count, slanted,
              {{letter_a, SurrealA}});
    // The "A" of this face is the standard one.
    std::vector<std::uint8_t> archon =
        codes_of({Printable, Accented, Shades, Marks, GreekAndMaths});
    std::erase(archon, letter_a);
    draw_face(entry(3), archon, archon_count, raised, {});
    return bank;
}

} // namespace

const std::array<std::uint8_t, 4 * font_bytes> FontBank = build_font_bank();

} // namespace vorlane
