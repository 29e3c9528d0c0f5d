#include "platform/render/renderer.h"

#include <algorithm>
#include <cstring>

namespace vorlane {

namespace {

using Pixel = std::uint32_t; // R, G, B, A in memory order

constexpr std::size_t glyph_slot_bytes = 32;
constexpr int graphics_width = 320;
constexpr int graphics_height = 200;

Pixel pack(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::array<std::uint8_t, 4> bytes{r, g, b, 0xFF};
    Pixel p = 0;
    std::memcpy(&p, bytes.data(), sizeof p);
    return p;
}

Pixel dac_colour(const VideoState& state, std::uint8_t index) {
    const auto rgb = shown_colour(state, index);
    return pack(rgb[0], rgb[1], rgb[2]);
}

// For each glyph row byte, eight all-ones or all-zero masks, leftmost pixel
// (bit 7) first: a pixel is background ^ ((foreground ^ background) & mask).
using RowMasks = std::array<std::array<Pixel, 8>, 256>;
constexpr RowMasks make_row_masks() {
    RowMasks masks{};
    for (std::size_t b = 0; b < 256; ++b) {
        for (std::size_t i = 0; i < 8; ++i) {
            masks[b][i] = ((b >> (7 - i)) & 1) != 0 ? 0xFFFFFFFFu : 0u;
        }
    }
    return masks;
}
constexpr RowMasks GlyphRowMasks = make_row_masks();

// One character cell of a text row, as every scan line of the row draws it.
struct CellPaint {
    Pixel background = 0;
    Pixel foreground = 0;       // also the cursor's colour
    Pixel difference = 0;       // foreground ^ background; 0 while a blinking cell is hidden
    std::size_t glyph = 0;      // offset of the glyph slot in font RAM
    bool ninth_repeats = false; // C0h-DFh with line graphics: the 9th column copies the 8th
    bool cursor = false;
};

void paint_row(const VideoState& state, const DisplayView& view,
               const std::array<Pixel, 16>& colours, std::size_t row,
               std::array<CellPaint, text_columns>& cells) {
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const std::size_t cell = shown_cell(view, row, column);
        const std::uint8_t character = state.text[cell * 2];
        const std::uint8_t attribute = state.text[cell * 2 + 1];
        const std::uint8_t background_colour =
            view.blink_enabled ? (attribute >> 4) & 0x07 : attribute >> 4;
        const bool hidden = view.blink_enabled && (attribute & 0x80) != 0 && !view.blink_lit;
        CellPaint& p = cells[column];
        p.background = colours[background_colour];
        p.foreground = colours[attribute & 0x0F];
        p.difference = hidden ? 0 : p.background ^ p.foreground;
        p.glyph = character * glyph_slot_bytes;
        p.ninth_repeats = view.line_graphics && character >= 0xC0 && character <= 0xDF;
        p.cursor = view.cursor.lit && cell == view.cursor.cell;
    }
}

void draw_text(const VideoState& state, const DisplayView& view, RgbaImage& image,
               int first_line = 0, int last_line = raster_lines - 1) {
    std::array<Pixel, 16> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c) {
        const auto& rgb = view.text_colours[c];
        colours[c] = pack(rgb[0], rgb[1], rgb[2]);
    }
    // Kept in locals: the pixel writes below might alias the view's fields.
    const int cell_width = view.cell_width;
    const int cell_height = view.cell_height;
    const int preset = view.preset_row_scan;
    const int cursor_first = view.cursor.start_line;
    const int cursor_last = view.cursor.last_line;
    std::array<CellPaint, text_columns> cells;
    std::array<Pixel, text_columns * 9> line_pixels{};
    const std::size_t width = static_cast<std::size_t>(image.width);
    std::size_t painted_row = static_cast<std::size_t>(-1);
    for (int y = first_line; y <= last_line; ++y) {
        // The preset row scan moves the picture up by that many lines; rows
        // below the 25th come in at the bottom.
        const int scan = y + preset;
        const auto row = static_cast<std::size_t>(scan / cell_height);
        const int line = scan % cell_height;
        if (row != painted_row) {
            paint_row(state, view, colours, row, cells);
            painted_row = row;
        }
        const bool cursor_line = line >= cursor_first && line <= cursor_last;
        Pixel* out = line_pixels.data();
        for (const CellPaint& p : cells) {
            if (p.cursor && cursor_line) {
                // The cursor covers its lines of the cell, all 8 or 9 dots.
                std::fill(out, out + cell_width, p.foreground);
                out += cell_width;
                continue;
            }
            const std::uint8_t bits = state.font[p.glyph + static_cast<std::size_t>(line)];
            const auto& masks = GlyphRowMasks[bits];
            for (std::size_t i = 0; i < 8; ++i) {
                out[i] = p.background ^ (p.difference & masks[i]);
            }
            if (cell_width == 9) {
                const bool ninth = p.ninth_repeats && (bits & 1) != 0;
                out[8] = ninth ? p.background ^ p.difference : p.background;
            }
            out += cell_width;
        }
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * width * 4,
                    line_pixels.data(), width * sizeof(Pixel));
    }
}

// Mode 13h: each of the 320x200 pixels (a DAC index through the pel mask)
// becomes a 2x2 block of the 640x400 picture.
void draw_graphics(const VideoState& state, RgbaImage& image) {
    std::array<Pixel, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = dac_colour(state, static_cast<std::uint8_t>(i));
    }
    std::array<Pixel, graphics_width * 2> line_pixels{};
    const std::size_t line_bytes = line_pixels.size() * sizeof(Pixel);
    for (int y = 0; y < graphics_height; ++y) {
        for (int x = 0; x < graphics_width; ++x) {
            const Pixel p =
                colours[state.graphics[static_cast<std::size_t>(y * graphics_width + x)]];
            line_pixels[static_cast<std::size_t>(2 * x)] = p;
            line_pixels[static_cast<std::size_t>(2 * x + 1)] = p;
        }
        std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(2 * y) * line_bytes;
        std::memcpy(out, line_pixels.data(), line_bytes);
        std::memcpy(out + line_bytes, line_pixels.data(), line_bytes);
    }
}

void draw_black(RgbaImage& image) {
    const Pixel black = pack(0, 0, 0);
    for (std::size_t i = 0; i < image.pixels.size(); i += sizeof(Pixel)) {
        std::memcpy(image.pixels.data() + i, &black, sizeof(Pixel));
    }
}

} // namespace

std::uint64_t frame_at(std::uint64_t machine_us) {
    return vga_timing::frame_at(machine_us);
}

void render_lines(const VideoState& state, RgbaImage& image, int first_line, int last_line) {
    const DisplayView view = decode_display(state);
    first_line = std::max(first_line, 0);
    last_line = std::min(last_line, raster_lines - 1);
    if (view.mode != DisplayMode::text || image.width != view.width ||
        image.height != view.height) {
        render_frame(state, image);
    } else if (first_line <= last_line) {
        draw_text(state, view, image, first_line, last_line);
    }
}

std::pair<int, int> cursor_lines(const DisplayView& view) {
    const int top = view.cursor.row * view.cell_height - view.preset_row_scan;
    return {std::max(top, 0), std::min(top + view.cell_height - 1, raster_lines - 1)};
}

void render_frame(const VideoState& state, RgbaImage& image) {
    const DisplayView view = decode_display(state);
    image.width = view.width;
    image.height = view.height;
    image.pixels.resize(static_cast<std::size_t>(image.width) * raster_lines * sizeof(Pixel));
    switch (view.mode) {
    case DisplayMode::blank:
        draw_black(image);
        break;
    case DisplayMode::graphics:
        draw_graphics(state, image);
        break;
    case DisplayMode::text:
        draw_text(state, view, image);
        break;
    }
}

} // namespace vorlane
