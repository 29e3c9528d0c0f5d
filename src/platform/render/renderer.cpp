#include "platform/render/renderer.h"

#include <algorithm>
#include <cstring>

namespace vorlane {

namespace {

using Pixel = std::uint32_t; // R, G, B, A in memory order

constexpr int raster_lines = 400;
constexpr int text_columns = 80;
constexpr std::size_t text_cells = 0x8000 / 2; // text memory wraps after 16384 cells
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
    const auto& entry = state.dac[index & state.pel_mask];
    return pack(dac_to_8bit(entry[0] & 0x3F), dac_to_8bit(entry[1] & 0x3F),
                dac_to_8bit(entry[2] & 0x3F));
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

struct TextFrame {
    std::array<Pixel, 16> colours{};
    int cell_width = 9;
    int cell_height = 16;
    std::size_t row_stride = 80; // cells from one text row to the next
    std::size_t start = 0;
    int preset = 0;
    bool blink_enabled = true;
    bool blink_shown = true;
    bool cursor_shown = false;
    std::size_t cursor_cell = 0;
    int cursor_first = 0;
    int cursor_last = 0;
    bool line_graphics = true;
};

TextFrame text_frame(const VideoState& state) {
    TextFrame f;
    for (std::uint8_t c = 0; c < 16; ++c) {
        f.colours[c] = dac_colour(state, state.attribute.dac_index(c));
    }
    const auto& regs = state.crtc.regs;
    f.cell_width = state.sequencer.eight_dot ? 8 : 9;
    f.cell_height = (regs[Crtc::max_scan_line] & 0x1F) + 1;
    f.row_stride = static_cast<std::size_t>(regs[Crtc::offset]) * 2;
    f.start = state.crtc.start_address() % text_cells;
    f.preset = regs[Crtc::preset_row_scan] & 0x1F;
    const std::uint64_t frame = frame_at(state.machine_us);
    f.blink_enabled = state.attribute.blink;
    f.blink_shown = frame % 32 < 16;
    f.cursor_first = regs[Crtc::cursor_start] & 0x1F;
    f.cursor_last = std::min(regs[Crtc::cursor_end] & 0x1F, f.cell_height - 1);
    f.cursor_shown =
        (regs[Crtc::cursor_start] & 0x20) == 0 && frame % 16 < 8 && f.cursor_first <= f.cursor_last;
    f.cursor_cell = state.crtc.cursor_location() % text_cells;
    f.line_graphics = state.attribute.line_graphics;
    return f;
}

void paint_row(const VideoState& state, const TextFrame& f, std::size_t row_address,
               std::array<CellPaint, text_columns>& cells) {
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const std::size_t cell = (row_address + column) % text_cells;
        const std::uint8_t character = state.text[cell * 2];
        const std::uint8_t attribute = state.text[cell * 2 + 1];
        const std::uint8_t background_colour =
            f.blink_enabled ? (attribute >> 4) & 0x07 : attribute >> 4;
        const bool hidden = f.blink_enabled && (attribute & 0x80) != 0 && !f.blink_shown;
        CellPaint& p = cells[column];
        p.background = f.colours[background_colour];
        p.foreground = f.colours[attribute & 0x0F];
        p.difference = hidden ? 0 : p.background ^ p.foreground;
        p.glyph = character * glyph_slot_bytes;
        p.ninth_repeats = f.line_graphics && character >= 0xC0 && character <= 0xDF;
        p.cursor = f.cursor_shown && cell == f.cursor_cell;
    }
}

void draw_text(const VideoState& state, RgbaImage& image) {
    const TextFrame f = text_frame(state);
    std::array<CellPaint, text_columns> cells;
    std::array<Pixel, text_columns * 9> line_pixels{};
    const std::size_t width = static_cast<std::size_t>(image.width);
    std::size_t painted_row = static_cast<std::size_t>(-1);
    for (int y = 0; y < raster_lines; ++y) {
        // The preset row scan moves the picture up by that many lines; rows
        // below the 25th come in at the bottom.
        const int scan = y + f.preset;
        const auto row = static_cast<std::size_t>(scan / f.cell_height);
        const int line = scan % f.cell_height;
        if (row != painted_row) {
            paint_row(state, f, f.start + row * f.row_stride, cells);
            painted_row = row;
        }
        const bool cursor_line = line >= f.cursor_first && line <= f.cursor_last;
        Pixel* out = line_pixels.data();
        for (const CellPaint& p : cells) {
            if (p.cursor && cursor_line) {
                // The cursor covers its lines of the cell, all 8 or 9 dots.
                std::fill(out, out + f.cell_width, p.foreground);
                out += f.cell_width;
                continue;
            }
            const std::uint8_t bits = state.font[p.glyph + static_cast<std::size_t>(line)];
            const auto& masks = GlyphRowMasks[bits];
            for (std::size_t i = 0; i < 8; ++i) {
                out[i] = p.background ^ (p.difference & masks[i]);
            }
            if (f.cell_width == 9) {
                const bool ninth = p.ninth_repeats && (bits & 1) != 0;
                out[8] = ninth ? p.background ^ p.difference : p.background;
            }
            out += f.cell_width;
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

void render_frame(const VideoState& state, RgbaImage& image) {
    const bool graphics = state.attribute.graphics;
    image.width = graphics || state.sequencer.eight_dot ? 640 : 720;
    image.height = raster_lines;
    image.pixels.resize(static_cast<std::size_t>(image.width) * raster_lines * sizeof(Pixel));
    // Nothing reaches the screen while the sequencer is halted or blanks it,
    // or while the attribute controller's palette is handed to the CPU.
    if (state.sequencer.screen_off || !state.sequencer.running() ||
        !state.attribute.palette_address_source) {
        draw_black(image);
    } else if (graphics) {
        draw_graphics(state, image);
    } else {
        draw_text(state, image);
    }
}

} // namespace vorlane
