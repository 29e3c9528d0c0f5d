#include "frontends/terminal/terminal_picture.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/display_view.h"

namespace vorlane {

namespace {

constexpr int graphics_width = 320;
constexpr int graphics_height = 200;
// The cursor shows as a block when it covers half the cell or more.
constexpr int block_cursor_share = 2;
// The upper half block: the foreground is the cell's top pixel, the
// background its bottom one.
constexpr char32_t upper_half_block = U'\u2580';

Rgb dac_colour(const VideoState& state, std::uint8_t index) {
    const auto [r, g, b] = shown_colour(state, index);
    return {r, g, b};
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

// The page from the display start, whole rows (the preset row scan, a
// part of a row, cannot show in a terminal); blinking cells in the phase
// of the frame; the cursor where the picture has it, whatever its own
// blink (the terminal's cursor blinks by itself). A blank screen is black.
void text_frame(const VideoState& state, const DisplayView& view, TerminalFrame& frame) {
    const bool blank = view.mode == DisplayMode::blank;
    std::array<Rgb, 16> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c) {
        const auto& rgb = view.text_colours[c];
        colours[c] = blank ? Rgb{} : Rgb{rgb[0], rgb[1], rgb[2]};
    }
    const int left = (frame.columns - picture_columns) / 2;
    const int top = (frame.rows - picture_rows) / 2;
    for (int row = 0; row < picture_rows; ++row) {
        for (int column = 0; column < picture_columns; ++column) {
            const std::size_t cell =
                shown_cell(view, static_cast<std::size_t>(row), static_cast<std::size_t>(column));
            const std::uint8_t character = state.text[cell * 2];
            const std::uint8_t attribute = state.text[cell * 2 + 1];
            const std::uint8_t background =
                view.blink_enabled ? (attribute >> 4) & 0x07 : attribute >> 4;
            const bool hidden = view.blink_enabled && (attribute & 0x80) != 0 && !view.blink_lit;
            TerminalCell& out = frame.at(left + column, top + row);
            out.plain = false;
            out.background = colours[background];
            out.foreground = hidden ? out.background : colours[attribute & 0x0F];
            out.glyph = blank ? U' ' : cp437_to_unicode(character);
        }
    }
    const CursorView& cursor = view.cursor;
    if (blank || !cursor.on_screen || cursor.row >= picture_rows ||
        cursor.column >= picture_columns) {
        return;
    }
    frame.cursor.visible = true;
    frame.cursor.row = top + cursor.row;
    frame.cursor.column = left + cursor.column;
    const int lines = cursor.last_line - cursor.start_line + 1;
    frame.cursor.shape = lines * block_cursor_share >= view.cell_height ? CursorShape::block
                                                                        : CursorShape::underline;
}

// Mode 13h in half blocks: the 4:3 picture of a VGA monitor, as large as
// the terminal holds it (a cell is about twice as high as wide, so two
// pixels a cell are near square), on black. Each pixel of the terminal's
// picture stands for a block of the VGA's and shows its brightest pixel, so
// that a lone dot, as the sine-dot saver draws them, is not lost.
void graphics_frame(const VideoState& state, TerminalFrame& frame) {
    std::array<Rgb, 256> colours{};
    std::array<int, 256> brightness{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = dac_colour(state, static_cast<std::uint8_t>(i));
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
    const DisplayView view = decode_display(state);
    if (view.mode != DisplayMode::text || !view.blinking_cells) {
        return std::nullopt;
    }
    return next_blink_step_us(state.machine_us) - state.machine_us;
}

std::string too_small_message(int columns, int rows) {
    return "vorlane needs a terminal of 80x25 or more: this one is " + std::to_string(columns) +
           "x" + std::to_string(rows);
}

bool draw_terminal_picture(const VideoState& state, int columns, int rows, TerminalFrame& frame) {
    if (frame.columns != columns || frame.rows != rows) {
        frame = TerminalFrame(columns, rows);
    } else {
        std::fill(frame.cells.begin(), frame.cells.end(), TerminalCell{});
    }
    frame.cursor = TerminalCursor{};
    if (columns < picture_columns || rows < picture_rows) {
        message_frame(columns, rows, frame);
        return false;
    }
    const DisplayView view = decode_display(state);
    if (view.mode == DisplayMode::graphics) {
        graphics_frame(state, frame);
        return true;
    }
    text_frame(state, view, frame);
    return false;
}

} // namespace vorlane
