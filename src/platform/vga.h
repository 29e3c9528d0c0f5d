// The VGA adapter: its register files, DAC, font RAM and the timing of its
// status register. Video memory itself lives in Memory (A000h, B800h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/io_bus.h"

namespace vorlane {

class Machine;

// The 400-line raster of modes 03h and 13h: 449 scan lines a frame at
// 70.086 Hz, lines 0-399 shown, vertical retrace on lines 412-413. Times
// are machine microseconds since power-on; the arithmetic is exact integer
// arithmetic, so every caller agrees on where a frame or line begins.
namespace vga_timing {
inline constexpr std::uint64_t lines_per_frame = 449;
inline constexpr std::uint64_t visible_lines = 400;
inline constexpr std::uint64_t retrace_first_line = 412;
inline constexpr std::uint64_t retrace_end_line = 414; // first line after the retrace
inline constexpr std::uint64_t frames_per_1000_s = 70086;
// Scan lines begun in 10^9 us: 70.086 frames a second times 449 lines.
inline constexpr std::uint64_t lines_per_1000_s = frames_per_1000_s * lines_per_frame;
inline constexpr std::uint64_t us_per_1000_s = 1'000'000'000;
// Of the 800 dot clocks of a line, the first 640 are shown; the rest is blanking.
inline constexpr std::uint64_t shown_line_fraction_num = 640;
inline constexpr std::uint64_t shown_line_fraction_den = 800;

// The scan line being drawn at `us`, counted from line 0 of frame 0 at time 0.
constexpr std::uint64_t scan_line_at(std::uint64_t us) {
    const std::uint64_t whole = us / us_per_1000_s;
    const std::uint64_t part = us % us_per_1000_s;
    return whole * lines_per_1000_s + part * lines_per_1000_s / us_per_1000_s;
}
// How far into its scan line `us` is, in units of 1/10^9 of a line.
constexpr std::uint64_t line_phase_at(std::uint64_t us) {
    return (us % us_per_1000_s) * lines_per_1000_s % us_per_1000_s;
}
// The first microsecond at which scan line `line` (counted as above) is drawn.
constexpr std::uint64_t time_of_scan_line(std::uint64_t line) {
    const std::uint64_t whole = line / lines_per_1000_s;
    const std::uint64_t part = line % lines_per_1000_s;
    return whole * us_per_1000_s + (part * us_per_1000_s + lines_per_1000_s - 1) / lines_per_1000_s;
}
constexpr std::uint64_t frame_at(std::uint64_t us) {
    return scan_line_at(us) / lines_per_frame;
}
constexpr std::uint64_t line_in_frame_at(std::uint64_t us) {
    return scan_line_at(us) % lines_per_frame;
}
} // namespace vga_timing

// Sequencer (3C4h index, 3C5h data).
struct Sequencer {
    std::uint8_t index = 0;
    // 00h Reset
    bool async_reset_clear = true; // bit 0: 0 halts the sequencer at once
    bool sync_reset_clear = true;  // bit 1: 0 halts it at the end of the character
    // 01h Clocking Mode
    bool eight_dot = false;       // bit 0: 8-dot character clock (else 9 dots)
    bool bandwidth = false;       // bit 1: memory bandwidth select of the EGA, kept as written
    bool shift_load = false;      // bit 2
    bool dot_clock_half = false;  // bit 3: halves the dot clock (40-column modes)
    bool shift_four = false;      // bit 4
    bool screen_off = false;      // bit 5: display blanked
    std::uint8_t map_mask = 0x03; // 02h: planes written
    std::uint8_t char_map_select = 0x00; // 03h: font blocks A and B
    std::uint8_t memory_mode = 0x02;     // 04h: extended memory, odd/even, chain 4

    static constexpr std::uint8_t register_count = 5;
    // Nothing is shown while either reset bit holds the sequencer.
    bool running() const { return async_reset_clear && sync_reset_clear; }

    bool operator==(const Sequencer&) const = default;
};

// The CRT controller's register numbers (3D4h index).
namespace crtc_register {
inline constexpr std::uint8_t overflow = 0x07; // bit 4 stays writable under write protection
inline constexpr std::uint8_t preset_row_scan = 0x08;
inline constexpr std::uint8_t max_scan_line = 0x09;
inline constexpr std::uint8_t cursor_start = 0x0A;
inline constexpr std::uint8_t cursor_end = 0x0B;
inline constexpr std::uint8_t start_address_high = 0x0C;
inline constexpr std::uint8_t start_address_low = 0x0D;
inline constexpr std::uint8_t cursor_location_high = 0x0E;
inline constexpr std::uint8_t cursor_location_low = 0x0F;
inline constexpr std::uint8_t vertical_retrace_end = 0x11;
inline constexpr std::uint8_t offset = 0x13;
inline constexpr std::uint8_t count = 0x19; // 00h-18h
} // namespace crtc_register

// CRT controller (3D4h index, 3D5h data). The registers the picture, the
// cursor and the video BIOS use are named fields; the raster timing is kept
// as written. platform/display_view.h turns them into what a frame shows.
struct Crtc {
    std::uint8_t index = 0;
    // 00h-07h: horizontal total, display end, blanking and retrace; vertical
    // total; overflow (high bits of the vertical values). Kept as written.
    std::array<std::uint8_t, 8> horizontal_vertical_timing{};
    // 08h Preset Row Scan
    std::uint8_t preset_row_scan = 0; // bits 0-4: scan lines the top text row starts up
    std::uint8_t byte_panning = 0;    // bits 5-6: kept as written
    // 09h Maximum Scan Line
    std::uint8_t max_scan_line = 0;   // bits 0-4: scan lines a character row, less one
    bool vertical_blank_bit9 = false; // bit 5: bit 9 of the start of vertical blanking
    bool line_compare_bit9 = false;   // bit 6: bit 9 of the line compare
    bool scan_doubling = false;       // bit 7: every scan line shown twice
    // 0Ah Cursor Start
    std::uint8_t cursor_start_line = 0; // bits 0-4: first scan line of the cell the cursor covers
    bool cursor_off = false;            // bit 5: no cursor
    // 0Bh Cursor End
    std::uint8_t cursor_end_line = 0;        // bits 0-4: its last scan line
    std::uint8_t cursor_skew = 0;            // bits 5-6: kept as written
    std::uint16_t start_address = 0;         // 0Ch high, 0Dh low: the cell shown at the top left
    std::uint16_t cursor_location = 0;       // 0Eh high, 0Fh low: the cell the cursor is in
    std::uint8_t vertical_retrace_start = 0; // 10h: kept as written
    // 11h Vertical Retrace End
    std::uint8_t vertical_retrace_end = 0; // bits 0-6: end of the retrace, interrupts; as written
    bool write_protect = false; // bit 7: registers 00h-07h (but 07h bit 4) keep their values
    std::uint8_t vertical_display_end = 0; // 12h: kept as written
    std::uint8_t offset = 0;               // 13h: cells from one text row to the next, halved
    // 14h underline location, 15h/16h vertical blanking, 17h mode control,
    // 18h line compare. Kept as written.
    std::array<std::uint8_t, 5> underline_blank_mode_compare{};

    // A register as the data port 3D5h reads and writes it; a write to a
    // write-protected register keeps what is protected.
    std::uint8_t read(std::uint8_t reg) const;
    void write(std::uint8_t reg, std::uint8_t value);

    // Scan lines a character row: the maximum scan line and one.
    int cell_height() const { return max_scan_line + 1; }
    // Cells from one text row to the next.
    std::size_t row_stride() const { return static_cast<std::size_t>(offset) * 2; }

    bool operator==(const Crtc&) const = default;
};

// Attribute controller (3C0h index/data flip-flop, 3C1h read).
struct AttributeController {
    bool flip_flop_data = false; // false: next write to 3C0h is an index
    std::uint8_t index = 0;
    bool palette_address_source = true; // index bit 5: 0 hands the palette to the CPU, screen blank
    std::array<std::uint8_t, 16> palette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    // 10h Attribute Mode Control
    bool graphics = false;            // bit 0: graphics mode (else text)
    bool mono_emulation = false;      // bit 1: monochrome attributes (kept as written)
    bool line_graphics = true;        // bit 2: 9th column repeats the 8th for C0h-DFh
    bool blink = true;                // bit 3: attribute bit 7 blinks (else bright background)
    bool pixel_panning_mode = false;  // bit 5: panning ends at a line compare (kept as written)
    bool pixel_double = false;        // bit 6: 256-colour mode (mode 13h)
    bool palette_bits_select = false; // bit 7: colour select 14h bits 0-1 give DAC index bits 4-5
    std::uint8_t overscan = 0;        // 11h
    std::uint8_t plane_enable = 0x0F; // 12h
    std::uint8_t pixel_pan = 0x08;    // 13h
    std::uint8_t colour_select = 0;   // 14h: bits 2-3 give DAC index bits 6-7

    // The DAC index a text colour (0-15) is shown in, before the pel mask.
    std::uint8_t dac_index(std::uint8_t colour) const {
        const std::uint8_t mapped = palette[colour & 0x0F];
        const std::uint8_t high = static_cast<std::uint8_t>((colour_select & 0x0C) << 4);
        if (palette_bits_select) {
            return static_cast<std::uint8_t>(high | ((colour_select & 0x03) << 4) |
                                             (mapped & 0x0F));
        }
        return static_cast<std::uint8_t>(high | (mapped & 0x3F));
    }

    bool operator==(const AttributeController&) const = default;
};

// Graphics controller (3CEh index, 3CFh data): kept as written; the mode
// sets program it, the renderer reads video memory linearly.
struct GraphicsController {
    std::uint8_t index = 0;
    std::array<std::uint8_t, 9> regs{0, 0, 0, 0, 0, 0x10, 0x0E, 0, 0xFF};
};

// DAC: 256 entries of 6-bit red, green, blue.
struct Dac {
    std::array<std::array<std::uint8_t, 3>, 256> entries{};
    std::uint8_t write_index = 0;
    std::uint8_t write_component = 0; // 0 red, 1 green, 2 blue
    std::array<std::uint8_t, 3> write_latch{};
    std::uint8_t read_index = 0;
    std::uint8_t read_component = 0;
    std::uint8_t pel_mask = 0xFF;      // 3C6h
    bool last_access_was_read = false; // 3C7h read: 3 after a read index, 0 after a write index
};

// Miscellaneous output register (write 3C2h, read 3CCh).
struct MiscOutput {
    std::uint8_t value = 0x67;

    bool operator==(const MiscOutput&) const = default;
};

// What the renderer needs of the adapter and its memory, copied whole so a
// front end can render without holding the machine. The CRTC's display
// start and preset row scan are those of the frame shown at `machine_us`
// (see Vga::snapshot) unless the snapshot was asked for the registers as
// written; every other register is as written.
struct VideoState {
    std::array<std::uint8_t, 0x8000> text{};    // B800h
    std::array<std::uint8_t, 64000> graphics{}; // A000h
    std::array<std::array<std::uint8_t, 3>, 256> dac{};
    std::array<std::uint8_t, 256 * 32> font{}; // 32 bytes a glyph slot, 16 used
    Sequencer sequencer;
    Crtc crtc;
    AttributeController attribute;
    MiscOutput misc;
    std::uint8_t pel_mask = 0xFF;
    std::uint64_t machine_us = 0; // when it was taken: drives blink and cursor phase
};

// The display start and preset row scan a frame is shown with. The CRTC
// takes the start address at the beginning of the vertical retrace and the
// preset row scan at the top of the next frame, so a program that writes the
// start before the retrace and the preset row scan during it (smooth
// scrolling) has each step shown whole, never the one without the other.
struct DisplayLatch {
    std::uint16_t start_taken = 0; // start address taken at the last retrace
    std::uint16_t start_shown = 0; // start address of the frame on the screen
    std::uint8_t preset_shown = 0; // preset row scan of the frame on the screen
    std::uint64_t as_of_us = 0;    // the latches are right up to this time
};

class Vga : public PortDevice {
  public:
    explicit Vga(Machine& machine);

    std::uint8_t port_in(std::uint16_t port) override;
    void port_out(std::uint16_t port, std::uint8_t value) override;

    // The video BIOS's side of a mode set (03h, 13h; others are ignored and
    // give false): registers, DAC, font, and the mode's video memory cleared
    // unless `clear_memory` is false. Records "video mode 03h" or "video mode 13h".
    bool set_mode(std::uint8_t mode, bool clear_memory = true);
    // Font RAM: `count` glyphs of `bytes_per_glyph` (1-32) from `first`,
    // taken from `glyphs`; clipped to the glyphs the data holds and to code
    // 255. Returns the number of glyphs loaded.
    std::uint16_t load_font(std::span<const std::uint8_t> glyphs, std::uint16_t count,
                            std::uint16_t first, std::uint8_t bytes_per_glyph);
    // The adapter and its memory as the screen shows them now; with
    // DisplayStart::written, the display start and preset row scan are those
    // the program wrote last, which the frame after the next retrace shows.
    enum class DisplayStart : std::uint8_t { shown, written };
    VideoState snapshot(DisplayStart start = DisplayStart::shown) const;
    // The index into machine.known_fonts of the font whose 256 glyphs the font
    // RAM holds (16 scan lines each), if any.
    std::optional<std::size_t> font_ram_entry() const;

    Sequencer sequencer;
    Crtc crtc;
    AttributeController attribute;
    GraphicsController graphics_controller;
    Dac dac;
    MiscOutput misc;
    std::array<std::uint8_t, 256 * 32> font{}; // font RAM, block 0; owner: machine thread

    // Status register 3DAh from machine time: vertical retrace (bit 3) for 2 of the
    // 449 lines of each 70.086 Hz frame, display disabled (bit 0) outside the picture.
    std::uint8_t input_status(std::uint64_t machine_us) const;
    // Time until bit 3 of the status register next changes.
    std::uint64_t us_until_retrace_change(std::uint64_t machine_us) const;

  private:
    std::uint8_t read_register_port(std::uint16_t port) const;
    std::uint8_t read_dac_data();
    void write_dac_data(std::uint8_t value);
    void write_attribute(std::uint8_t value);
    std::uint8_t read_attribute() const;
    void write_sequencer(std::uint8_t value);
    std::uint8_t read_sequencer() const;
    void write_crtc(std::uint8_t value);

    Machine& machine_;
    DisplayLatch latch_; // owner: machine thread
};

// The latches brought forward to `machine_us`, the CRTC holding `crtc` since
// `latch.as_of_us`.
DisplayLatch advance_display_latch(DisplayLatch latch, const Crtc& crtc, std::uint64_t machine_us);

// The standard VGA 8x16 character set of the video BIOS ROM (code page 437).
extern const std::array<std::uint8_t, 4096> StandardFont8x16;

} // namespace vorlane
