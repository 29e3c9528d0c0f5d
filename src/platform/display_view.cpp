/*
 * Turns one VideoState, a set of VGA registers and memory at one moment, into the DisplayView that
 * callers read. decode_display fills the view in a fixed order: the cell geometry and display
 * start come first, because cursor_of divides by the stride and scan_shown_cells walks the cells
 * that these fields select. The blink flags follow the scan, since they depend on what it found on
 * the screen. The functions keep no state between calls, so equal input gives an equal view.
 */
#include "platform/display_view.h"

#include <algorithm>

namespace vorlane {

namespace {

constexpr std::size_t glyph_lines = 16;
constexpr std::size_t matched_glyphs = 255; // codes 0-254
constexpr std::size_t attribute_blink_bit = 0x80;

DisplayMode mode_of(const VideoState& state) {
    // Nothing reaches the screen while the sequencer is halted or blanks it,
    // or while the attribute controller's palette is handed to the processor.
    if (state.sequencer.screen_off || !state.sequencer.running() ||
        !state.attribute.palette_address_source) {
        return DisplayMode::blank;
    }
    return state.attribute.graphics ? DisplayMode::graphics : DisplayMode::text;
}

CursorView cursor_of(const Crtc& crtc, const DisplayView& view) {
    CursorView c;
    c.cell = static_cast<std::uint16_t>(crtc.cursor_location % text_memory_cells);
    c.start_line = crtc.cursor_start_line;
    c.end_line = crtc.cursor_end_line;
    // An end line below the cell is cut to the cell's last line: in a 16-line cell, end 31 gives
    // 15, and a start line of 20 then leaves the cursor disabled.
    c.last_line = std::min(c.end_line, view.cell_height - 1);
    c.enabled = !crtc.cursor_off && c.start_line <= c.last_line;
    // The CRTC's addresses are 16 bits wide: a cursor above the display start
    // is far below it.
    const std::size_t from_start =
        static_cast<std::uint16_t>(crtc.cursor_location - crtc.start_address);
    // A stride of zero would divide by zero, so the whole distance goes into the column and the
    // row stays 0.
    if (view.row_stride == 0) {
        c.column = static_cast<int>(from_start);
    } else {
        // With a stride of 80, a cursor one cell before the display start is 65535 cells on, which
        // gives row 819, column 15.
        c.row = static_cast<int>(from_start / view.row_stride);
        c.column = static_cast<int>(from_start % view.row_stride);
    }
    return c;
}

// Looks at every cell the picture shows: whether one blinks, and whether
// the cursor's cell is among them.
void scan_shown_cells(const VideoState& state, DisplayView& view) {
    const bool look_for_blink = view.blink_enabled;
    const bool look_for_cursor = view.cursor.enabled;
    // True once each question asked has its answer; with blinking and cursor both off, no row is
    // scanned.
    const auto done = [&] {
        return (view.blinking_cells || !look_for_blink) &&
               (view.cursor.on_screen || !look_for_cursor);
    };
    for (std::size_t row = 0; row < static_cast<std::size_t>(view.rows_shown) && !done(); ++row) {
        std::size_t cell = shown_cell(view, row, 0);
        for (std::size_t column = 0; column < text_columns; ++column) {
            if (look_for_blink && (state.text[cell * 2 + 1] & attribute_blink_bit) != 0) {
                view.blinking_cells = true;
            }
            // A stride under 80 shows some cells twice, and the first place wins: with stride 40
            // and display start 0, cell 40 is reported at row 0, column 40, replacing cursor_of's
            // row 1, column 0.
            if (look_for_cursor && !view.cursor.on_screen && cell == view.cursor.cell) {
                view.cursor.on_screen = true;
                view.cursor.row = static_cast<int>(row);
                view.cursor.column = static_cast<int>(column);
            }
            // A row can cross the end of text memory: one starting at cell 16380 shows cell 0 in
            // column 4.
            if (++cell == text_memory_cells) {
                cell = 0;
            }
        }
    }
}

} // namespace

std::optional<std::size_t> known_font_index(std::span<const std::uint8_t> glyphs,
                                            std::size_t glyph_stride, KnownFonts known) {
    // The last glyph needs only its 16 lines, not a full stride, so stride 32 requires 254 * 32 +
    // 16 = 8144 bytes. This keeps the subspan calls below in range.
    if (glyph_stride < glyph_lines ||
        glyphs.size() < (matched_glyphs - 1) * glyph_stride + glyph_lines) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < known.size(); ++index) {
        const std::span<const std::uint8_t> font = known[index];
        // A table shorter than 4080 bytes is passed over, yet still counts in the index returned.
        if (font.size() < matched_glyphs * glyph_lines) {
            continue;
        }
        bool same = true;
        for (std::size_t glyph = 0; glyph < matched_glyphs && same; ++glyph) {
            const auto line = font.subspan(glyph * glyph_lines, glyph_lines);
            const auto known_glyph = glyphs.subspan(glyph * glyph_stride, glyph_lines);
            same = std::equal(line.begin(), line.end(), known_glyph.begin(), known_glyph.end());
        }
        if (same) {
            return index;
        }
    }
    return std::nullopt;
}

DisplayView decode_display(const VideoState& state, KnownFonts known) {
    const Crtc& crtc = state.crtc;
    DisplayView view;
    view.mode = mode_of(state);
    view.width = state.attribute.graphics || state.sequencer.eight_dot ? 640 : 720;
    view.height = raster_lines;
    view.cell_width = state.sequencer.eight_dot ? 8 : 9;
    view.cell_height = crtc.cell_height();
    view.row_stride = crtc.row_stride();
    view.display_start = display_start_cell(crtc);
    view.preset_row_scan = crtc.preset_row_scan;
    // Rounds up to include a partly shown row: with 16-line cells, preset 0 gives 399 / 16 + 1 =
    // 25 rows and preset 1 gives 26.
    view.rows_shown = (raster_lines - 1 + view.preset_row_scan) / view.cell_height + 1;
    view.line_graphics = state.attribute.line_graphics;
    view.blink_enabled = state.attribute.blink;
    for (std::uint8_t c = 0; c < view.text_colours.size(); ++c) {
        view.text_colours[c] = shown_colour(state, state.attribute.dac_index(c));
    }
    view.cursor = cursor_of(crtc, view);
    // In the other modes the cursor stays off the screen and no cell blinks, so lit ends false and
    // blink_lit true.
    if (view.mode == DisplayMode::text) {
        scan_shown_cells(state, view);
    }
    const std::uint64_t frame = vga_timing::frame_at(state.machine_us);
    view.cursor.lit = view.cursor.on_screen && frame % cursor_blink_frames < blink_step_frames;
    view.blink_lit =
        !view.blinking_cells || frame % attribute_blink_frames < attribute_blink_frames / 2;
    view.font = known_font_index(state.font, 32, known);
    return view;
}

std::uint64_t next_blink_step_us(std::uint64_t machine_us) {
    using namespace vga_timing;
    // Strictly later than the current frame: frames 16 to 23 all give step 3, which starts at
    // frame 24.
    const std::uint64_t next_step = frame_at(machine_us) / blink_step_frames + 1;
    return time_of_scan_line(next_step * blink_step_frames * lines_per_frame);
}

// Member by member, since padding between them may differ.
bool same_picture_but_memory(const VideoState& a, const VideoState& b) {
    return a.dac == b.dac && a.font == b.font && a.sequencer == b.sequencer && a.crtc == b.crtc &&
           a.attribute == b.attribute && a.misc == b.misc && a.pel_mask == b.pel_mask;
}

// Memory is compared whole, so a change in a cell that is not shown also makes the two differ.
bool same_picture_source(const VideoState& a, const VideoState& b) {
    return a.text == b.text && a.graphics == b.graphics && same_picture_but_memory(a, b);
}

} // namespace vorlane
