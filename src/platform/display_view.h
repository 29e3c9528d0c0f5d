// What the VGA shows at one frame, decoded once from its registers: the
// mode, the character cells, the display start, the cursor and the blinking
// as the picture has them. The renderer, the window's presenter, the state
// dump, the cell renderer of the tools and the terminal all read this one
// decoding, so that they agree on what is on the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/vga.h"

namespace vorlane {

// Text memory at B800h holds 16384 cells (32 KB); the CRTC's cell
// addresses wrap there.
inline constexpr std::size_t text_memory_cells = 0x4000;
// A text row shows 80 cells, whatever the row stride; the raster has 400 lines.
inline constexpr int text_columns = 80;
inline constexpr int raster_lines = 400;

// The blinking runs on the VGA's frame count: the cursor is lit for the
// first 8 frames of every 16, cells with attribute bit 7 are shown for the
// first 16 of every 32. Either changes only at a multiple of 8 frames.
inline constexpr std::uint64_t cursor_blink_frames = 16;
inline constexpr std::uint64_t attribute_blink_frames = 32;
inline constexpr std::uint64_t blink_step_frames = 8;

// The fonts a view names by index when the font RAM holds one of them
// (the magazine's font bank: Machine::known_fonts), 16 bytes a glyph.
using KnownFonts = std::span<const std::span<const std::uint8_t>>;

// Glyphs 0-254 decide which known font the glyphs are: a font load of the
// run time loads 255 glyphs and leaves code 255 as it was. `glyph_stride`
// is the distance of two glyphs in `glyphs` (16 in a font table, 32 in the
// font RAM); each glyph is 16 lines. The first known font that matches.
std::optional<std::size_t> known_font_index(std::span<const std::uint8_t> glyphs,
                                            std::size_t glyph_stride, KnownFonts known);

// The 8-bit intensity the monitor shows for a 6-bit DAC value.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

enum class DisplayMode : std::uint8_t {
    blank,    // nothing reaches the screen: the sequencer halted or blanking, or the
              // attribute controller's palette handed to the processor
    text,     // character cells from text memory
    graphics, // mode 13h: 320x200 pixels of 256 colours, each shown as 2x2
};

struct CursorView {
    std::uint16_t cell = 0; // the cell it is in, 0-16383
    int start_line = 0;     // first scan line of the cell it covers (0-31, as programmed)
    int end_line = 0;       // last scan line as programmed (0-31)
    int last_line = 0;      // last line drawn: the end line, or the cell's last when lower
    bool enabled = false;   // switched on, with a start line at or above the last line drawn
    // Where the picture shows it (0-based row and column); for a cursor off
    // the screen, counted from the display start in rows of the row stride,
    // as far on as the CRTC's 16-bit addresses put it.
    int row = 0;
    int column = 0;
    bool on_screen = false; // enabled, in text mode, and in a cell the picture shows
    bool lit = false;       // on the screen and in the lit half of its blink at this frame

    bool operator==(const CursorView&) const = default;
};

// Two frames with equal views, equal memory shown, equal font RAM (and, in
// mode 13h, an equal DAC) look the same: the frame number enters only
// through the blink flags, which are normalised when nothing blinks.
struct DisplayView {
    DisplayMode mode = DisplayMode::text;
    int width = 720;  // pixels of the picture: 720 (9-dot cells) or 640
    int height = 400; // its lines
    // Text mode.
    int cell_width = 9;              // dots a character cell: 8 or 9
    int cell_height = 16;            // scan lines a character row
    std::size_t row_stride = 80;     // cells from one text row to the next
    std::uint16_t display_start = 0; // the cell at the top left, 0-16383
    int preset_row_scan = 0;         // lines the top row starts above the picture (0-31)
    int rows_shown = 25;         // text rows the 400 lines reach, a part-shown last one included
    bool line_graphics = true;   // the 9th column repeats the 8th for C0h-DFh
    bool blink_enabled = true;   // attribute bit 7 blinks; false: it gives bright backgrounds
    bool blinking_cells = false; // blinking on and a cell with bit 7 on the screen
    bool blink_lit = true;       // blinking cells shown at this frame (always while none is)
    // The 16 text colours through the palette map, DAC and pel mask, as
    // 8-bit red, green, blue.
    std::array<std::array<std::uint8_t, 3>, 16> text_colours{};
    CursorView cursor;
    std::optional<std::size_t> font; // the known font the font RAM holds (glyphs 0-254)

    bool operator==(const DisplayView&) const = default;
};

// The colour a DAC index shows through the pel mask, as 8-bit red, green, blue.
inline std::array<std::uint8_t, 3> shown_colour(const VideoState& state, std::uint8_t dac_index) {
    const auto& entry = state.dac[dac_index & state.pel_mask];
    return {dac_to_8bit(entry[0] & 0x3F), dac_to_8bit(entry[1] & 0x3F),
            dac_to_8bit(entry[2] & 0x3F)};
}

// The cell at the display's top left that the CRTC's start address gives.
inline std::uint16_t display_start_cell(const Crtc& crtc) {
    return static_cast<std::uint16_t>(crtc.start_address % text_memory_cells);
}

// A frame shows what the CRTC holds as written (`written`): no start address
// or preset row scan waits for the next retrace, so until the program writes
// again the picture stays as it is, but for its blinking.
inline bool display_settled(const VideoState& frame, const Crtc& written) {
    return display_start_cell(frame.crtc) == display_start_cell(written) &&
           frame.crtc.preset_row_scan == written.preset_row_scan;
}

// The picture of `state` at the frame of its machine_us. `known` names the
// font; without it `font` stays empty.
DisplayView decode_display(const VideoState& state, KnownFonts known = {});

// The cell of text memory shown at row `row` and column `column` (0-based)
// of a view's picture.
constexpr std::size_t shown_cell(const DisplayView& view, std::size_t row, std::size_t column) {
    return (view.display_start + row * view.row_stride + column) % text_memory_cells;
}

// The first microsecond of the next frame at which the cursor or blinking
// cells can change, after `machine_us`.
std::uint64_t next_blink_step_us(std::uint64_t machine_us);

// Whether two frames give the same picture, their times aside: memory,
// DAC, font and registers member by member.
bool same_picture_source(const VideoState& a, const VideoState& b);
// The same but for what the video memory holds: registers, DAC and font.
bool same_picture_but_memory(const VideoState& a, const VideoState& b);

} // namespace vorlane
