// The VGA adapter: its register files, DAC, font RAM and the timing of its
// status register. Video memory itself lives in Memory (A000h, B800h).
#pragma once

#include <array>
#include <cstdint>

#include "platform/io_bus.h"

namespace vorlane {

class Machine;

// Sequencer (3C4h index, 3C5h data).
struct Sequencer {
    std::uint8_t index = 0;
    // 00h Reset
    bool async_reset_clear = true; // bit 0: 0 halts the sequencer at once
    bool sync_reset_clear = true;  // bit 1: 0 halts it at the end of the character
    // 01h Clocking Mode
    bool eight_dot = false;      // bit 0: 8-dot character clock (else 9 dots)
    bool shift_load = false;     // bit 2
    bool dot_clock_half = false; // bit 3: halves the dot clock (40-column modes)
    bool shift_four = false;     // bit 4
    bool screen_off = false;     // bit 5: display blanked
    std::uint8_t map_mask = 0x03;        // 02h: planes written
    std::uint8_t char_map_select = 0x00; // 03h: font blocks A and B
    std::uint8_t memory_mode = 0x02;     // 04h: extended memory, odd/even, chain 4
};

// CRT controller (3D4h index, 3D5h data). Registers kept as bytes with the
// fields the magazine and the renderer use named.
struct Crtc {
    std::uint8_t index = 0;
    std::array<std::uint8_t, 0x19> regs{}; // 00h..18h as written
    static constexpr std::uint8_t preset_row_scan = 0x08;  // bits 0-4: first scan line shown
    static constexpr std::uint8_t max_scan_line = 0x09;    // bits 0-4: cell height - 1
    static constexpr std::uint8_t cursor_start = 0x0A;     // bits 0-4 start line, bit 5 cursor off
    static constexpr std::uint8_t cursor_end = 0x0B;       // bits 0-4 end line
    static constexpr std::uint8_t start_address_high = 0x0C;
    static constexpr std::uint8_t start_address_low = 0x0D;
    static constexpr std::uint8_t cursor_location_high = 0x0E;
    static constexpr std::uint8_t cursor_location_low = 0x0F;

    std::uint16_t start_address() const {
        return static_cast<std::uint16_t>((regs[start_address_high] << 8) |
                                          regs[start_address_low]);
    }
    std::uint16_t cursor_location() const {
        return static_cast<std::uint16_t>((regs[cursor_location_high] << 8) |
                                          regs[cursor_location_low]);
    }
};

// Attribute controller (3C0h index/data flip-flop, 3C1h read).
struct AttributeController {
    bool flip_flop_data = false; // false: next write to 3C0h is an index
    std::uint8_t index = 0;
    std::array<std::uint8_t, 16> palette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    // 10h Attribute Mode Control
    bool graphics = false;      // bit 0: graphics mode (else text)
    bool line_graphics = true;  // bit 2: 9th column repeats the 8th for C0h-DFh
    bool blink = true;          // bit 3: attribute bit 7 blinks (else bright background)
    bool pixel_double = false;  // bit 6: 256-colour mode (mode 13h)
    std::uint8_t overscan = 0;      // 11h
    std::uint8_t plane_enable = 0x0F; // 12h
    std::uint8_t pixel_pan = 0x08;  // 13h
    std::uint8_t colour_select = 0; // 14h
};

// DAC: 256 entries of 6-bit red, green, blue.
struct Dac {
    std::array<std::array<std::uint8_t, 3>, 256> entries{};
    std::uint8_t write_index = 0;
    std::uint8_t write_component = 0; // 0 red, 1 green, 2 blue
    std::array<std::uint8_t, 3> write_latch{};
    std::uint8_t read_index = 0;
    std::uint8_t read_component = 0;
    std::uint8_t pel_mask = 0xFF; // 3C6h
    bool last_access_was_read = false; // 3C7h read: 3 after a read index, 0 after a write index
};

// Miscellaneous output register (write 3C2h, read 3CCh).
struct MiscOutput {
    std::uint8_t value = 0x67;
};

// What the renderer needs of the adapter and its memory, copied whole so a
// front end can render without holding the machine.
struct VideoState {
    std::array<std::uint8_t, 0x8000> text{};     // B800h
    std::array<std::uint8_t, 64000> graphics{};  // A000h
    std::array<std::array<std::uint8_t, 3>, 256> dac{};
    std::array<std::uint8_t, 256 * 32> font{};   // 32 bytes a glyph slot, 16 used
    Sequencer sequencer;
    Crtc crtc;
    AttributeController attribute;
    MiscOutput misc;
    std::uint8_t pel_mask = 0xFF;
    std::uint64_t machine_us = 0; // when it was taken: drives blink and cursor phase
};

class Vga : public PortDevice {
  public:
    explicit Vga(Machine& machine);

    std::uint8_t port_in(std::uint16_t port) override;
    void port_out(std::uint16_t port, std::uint8_t value) override;

    // The video BIOS's side of a mode set: registers, DAC, font, memory.
    void set_mode(std::uint8_t mode);
    // Font RAM: `count` glyphs of `bytes_per_glyph` from `first`.
    void load_font(const std::uint8_t* glyphs, std::uint16_t count, std::uint16_t first,
                   std::uint8_t bytes_per_glyph);
    VideoState snapshot() const;

    Sequencer sequencer;
    Crtc crtc;
    AttributeController attribute;
    Dac dac;
    MiscOutput misc;
    std::array<std::uint8_t, 256 * 32> font{}; // font RAM, block 0; owner: machine thread

    // Status register 3DAh from machine time: vertical retrace (bit 3) for 2 of the
    // 449 lines of each 70.086 Hz frame, display disabled (bit 0) outside the picture.
    std::uint8_t input_status(std::uint64_t machine_us) const;
    // Time until bit 3 of the status register next changes.
    std::uint64_t us_until_retrace_change(std::uint64_t machine_us) const;

  private:
    Machine& machine_;
};

// The standard VGA 8x16 character set of the video BIOS ROM (code page 437).
extern const std::array<std::uint8_t, 4096> StandardFont8x16;

} // namespace vorlane
