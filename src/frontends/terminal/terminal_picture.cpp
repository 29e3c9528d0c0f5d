#include "frontends/terminal/terminal_picture.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/render/renderer.h"

namespace vorlane {

namespace {

constexpr std::size_t text_cells = 0x8000 / 2; // text memory wraps after 16384 cells
// Blinking cells show for 16 frames of the VGA's refresh, then hide for 16.
constexpr std::uint64_t blink_half_period = 16;
constexpr int graphics_width = 320;
constexpr int graphics_height = 200;
// The cursor shows as a block when it covers half the cell or more.
constexpr int block_cursor_share = 2;
// The upper half block: the foreground is the cell's top pixel, the
// background its bottom one.
constexpr char32_t upper_half_block = U'\u2580';

// What the screen shows, read from the adapter's registers in this one
// place: the mode, the page, the blinking and the cursor.
struct ShownScreen {
    bool blank = false; // the sequencer halted or blanking, or the palette handed to the CPU
    bool graphics = false;
    std::size_t start = 0;       // the first cell shown
    std::size_t row_stride = 80; // cells from one text row to the next
    bool blink_enabled = true;   // attribute bit 7 blinks (else a bright background)
    bool blink_shown = true;     // blinking cells show their glyph in this phase
    bool cursor_on = false;
    std::size_t cursor_cell = 0;
    int cursor_lines = 0; // scan lines the cursor covers
    int cell_height = 16;
};

ShownScreen shown_screen(const VideoState& state) {
    ShownScreen s;
    s.blank = state.sequencer.screen_off || !state.sequencer.running() ||
              !state.attribute.palette_address_source;
    s.graphics = state.attribute.graphics;
    const auto& regs = state.crtc.regs;
    s.start = state.crtc.start_address() % text_cells;
    s.row_stride = static_cast<std::size_t>(regs[Crtc::offset]) * 2;
    s.blink_enabled = state.attribute.blink;
    s.blink_shown = frame_at(state.machine_us) % (2 * blink_half_period) < blink_half_period;
    s.cell_height = (regs[Crtc::max_scan_line] & 0x1F) + 1;
    const int first = regs[Crtc::cursor_start] & 0x1F;
    const int last = std::min(regs[Crtc::cursor_end] & 0x1F, s.cell_height - 1);
    s.cursor_on = (regs[Crtc::cursor_start] & 0x20) == 0 && first <= last;
    s.cursor_lines = last - first + 1;
    s.cursor_cell = state.crtc.cursor_location() % text_cells;
    return s;
}

Rgb dac_colour(const VideoState& state, std::uint8_t index) {
    const auto& entry = state.dac[index & state.pel_mask];
    return {dac_to_8bit(entry[0] & 0x3F), dac_to_8bit(entry[1] & 0x3F),
            dac_to_8bit(entry[2] & 0x3F)};
}

void message_frame(int columns, int rows, TerminalFrame& frame) {
    const std::string text = too_small_message(columns, rows);
    const int row = rows / 2;
    const int length = std::min(static_cast<int>(text.size()), columns);
    const int first = (columns - length) / 2;
    for (int i = 0; i < length; ++i) {
        frame.at(first + i, row).glyph = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
    }
}

void text_frame(const VideoState& state, const ShownScreen& s, TerminalFrame& frame) {
    std::array<Rgb, 16> colours{};
    for (std::uint8_t c = 0; c < 16; ++c) {
        colours[c] = s.blank ? Rgb{} : dac_colour(state, state.attribute.dac_index(c));
    }
    const int left = (frame.columns - picture_columns) / 2;
    const int top = (frame.rows - picture_rows) / 2;
    for (int row = 0; row < picture_rows; ++row) {
        for (int column = 0; column < picture_columns; ++column) {
            const std::size_t cell =
                (s.start + static_cast<std::size_t>(row) * s.row_stride + column) % text_cells;
            const std::uint8_t character = state.text[cell * 2];
            const std::uint8_t attribute = state.text[cell * 2 + 1];
            const std::uint8_t background =
                s.blink_enabled ? (attribute >> 4) & 0x07 : attribute >> 4;
            const bool hidden = s.blink_enabled && (attribute & 0x80) != 0 && !s.blink_shown;
            TerminalCell& out = frame.at(left + column, top + row);
            out.plain = false;
            out.background = colours[background];
            out.foreground = hidden ? out.background : colours[attribute & 0x0F];
            out.glyph = s.blank ? U' ' : cp437_to_unicode(character);
        }
    }
    if (s.blank || !s.cursor_on) {
        return;
    }
    const std::size_t from_start = (s.cursor_cell + text_cells - s.start) % text_cells;
    const std::size_t stride = std::max<std::size_t>(s.row_stride, 1);
    const std::size_t row = from_start / stride;
    const std::size_t column = from_start % stride;
    if (row < picture_rows && column < picture_columns) {
        frame.cursor.visible = true;
        frame.cursor.row = top + static_cast<int>(row);
        frame.cursor.column = left + static_cast<int>(column);
        frame.cursor.shape = s.cursor_lines * block_cursor_share >= s.cell_height
                                 ? CursorShape::block
                                 : CursorShape::underline;
    }
}

// Mode 13h in half blocks: the 4:3 picture of a VGA monitor, as large as
// the terminal holds it (a cell is about twice as high as wide, so two
// pixels a cell are near square), on black. Each pixel of the terminal's
// picture stands for a block of the VGA's and shows its brightest pixel, so
// that a lone dot, as the sine-dot saver draws them, is not lost.
void graphics_frame(const VideoState& state, const ShownScreen& s, TerminalFrame& frame) {
    std::array<Rgb, 256> colours{};
    std::array<int, 256> brightness{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = s.blank ? Rgb{} : dac_colour(state, static_cast<std::uint8_t>(i));
        brightness[i] = colours[i].r * 3 + colours[i].g * 6 + colours[i].b;
    }
    const int pixel_rows = frame.rows * 2;
    const int width = std::min(frame.columns, pixel_rows * 4 / 3);
    const int height = std::min(pixel_rows, width * 3 / 4);
    const int left = (frame.columns - width) / 2;
    const int top = ((pixel_rows - height) / 2) & ~1; // on a cell's top half
    for (TerminalCell& cell : frame.cells) {
        cell = TerminalCell{U' ', {}, {}, false};
    }
    for (int y = 0; y < height; ++y) {
        const int y0 = y * graphics_height / height;
        const int y1 = std::max(y0 + 1, (y + 1) * graphics_height / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * graphics_width / width;
            const int x1 = std::max(x0 + 1, (x + 1) * graphics_width / width);
            std::uint8_t best = state.graphics[static_cast<std::size_t>(y0 * graphics_width + x0)];
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t p =
                        state.graphics[static_cast<std::size_t>(sy * graphics_width + sx)];
                    if (brightness[p] > brightness[best]) {
                        best = p;
                    }
                }
            }
            TerminalCell& cell = frame.at(left + x, (top + y) / 2);
            if ((top + y) % 2 == 0) {
                cell.foreground = colours[best];
            } else {
                cell.background = colours[best];
            }
        }
    }
    for (TerminalCell& cell : frame.cells) {
        cell.glyph = cell.foreground == cell.background ? U' ' : upper_half_block;
        if (cell.glyph == U' ') {
            cell.foreground = cell.background;
        }
    }
}

} // namespace

std::optional<std::uint64_t> us_until_blink(const VideoState& state) {
    const ShownScreen s = shown_screen(state);
    if (s.blank || s.graphics || !s.blink_enabled) {
        return std::nullopt;
    }
    bool blinking = false;
    for (int row = 0; row < picture_rows && !blinking; ++row) {
        for (int column = 0; column < picture_columns && !blinking; ++column) {
            const std::size_t cell =
                (s.start + static_cast<std::size_t>(row) * s.row_stride + column) % text_cells;
            blinking = (state.text[cell * 2 + 1] & 0x80) != 0;
        }
    }
    if (!blinking) {
        return std::nullopt;
    }
    const std::uint64_t next =
        (vga_timing::frame_at(state.machine_us) / blink_half_period + 1) * blink_half_period;
    const std::uint64_t at = vga_timing::time_of_scan_line(next * vga_timing::lines_per_frame);
    return at > state.machine_us ? at - state.machine_us : 0;
}

std::string too_small_message(int columns, int rows) {
    return "vorlane needs a terminal of 80x25 or more: this one is " + std::to_string(columns) +
           "x" + std::to_string(rows);
}

void draw_terminal_picture(const VideoState& state, int columns, int rows, TerminalFrame& frame) {
    if (frame.columns != columns || frame.rows != rows) {
        frame = TerminalFrame(columns, rows);
    } else {
        std::fill(frame.cells.begin(), frame.cells.end(), TerminalCell{});
    }
    frame.cursor = TerminalCursor{};
    if (columns < picture_columns || rows < picture_rows) {
        message_frame(columns, rows, frame);
        return;
    }
    const ShownScreen s = shown_screen(state);
    if (s.graphics) {
        graphics_frame(state, s, frame);
    } else {
        text_frame(state, s, frame);
    }
}

} // namespace vorlane
