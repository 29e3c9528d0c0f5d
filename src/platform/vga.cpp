/*
 * Models the VGA's registers: port writes are split into named fields, and port reads put the
 * bytes together again from them. A mode set fills the same fields from a fixed table, through the
 * store functions that port writes use, and loads the DAC and the font. Time comes from the
 * machine clock: the retrace bits are worked out on demand, and the display latches are brought up
 * to date before a CRTC port write changes the registers they depend on. Snapshots copy the state
 * out, with either the programmed or the currently shown display start.
 */
#include "platform/vga.h"

#include <algorithm>
#include <string>

#include "platform/machine.h"
#include "platform/ports.h"

namespace vorlane {

namespace {

using DacEntry = std::array<std::uint8_t, 3>;

// DAC entries 0-63 of the text mode: the 64 colours of the EGA (rgbRGB:
// bits 5-3 a third of red, green, blue; bits 2-0 two thirds).
constexpr std::array<DacEntry, 64> TextModeDac = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A}, // 0
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x2A, 0x00}, {0x2A, 0x2A, 0x2A}, // 4
    {0x00, 0x00, 0x15}, {0x00, 0x00, 0x3F}, {0x00, 0x2A, 0x15}, {0x00, 0x2A, 0x3F}, // 8
    {0x2A, 0x00, 0x15}, {0x2A, 0x00, 0x3F}, {0x2A, 0x2A, 0x15}, {0x2A, 0x2A, 0x3F}, // 12
    {0x00, 0x15, 0x00}, {0x00, 0x15, 0x2A}, {0x00, 0x3F, 0x00}, {0x00, 0x3F, 0x2A}, // 16
    {0x2A, 0x15, 0x00}, {0x2A, 0x15, 0x2A}, {0x2A, 0x3F, 0x00}, {0x2A, 0x3F, 0x2A}, // 20
    {0x00, 0x15, 0x15}, {0x00, 0x15, 0x3F}, {0x00, 0x3F, 0x15}, {0x00, 0x3F, 0x3F}, // 24
    {0x2A, 0x15, 0x15}, {0x2A, 0x15, 0x3F}, {0x2A, 0x3F, 0x15}, {0x2A, 0x3F, 0x3F}, // 28
    {0x15, 0x00, 0x00}, {0x15, 0x00, 0x2A}, {0x15, 0x2A, 0x00}, {0x15, 0x2A, 0x2A}, // 32
    {0x3F, 0x00, 0x00}, {0x3F, 0x00, 0x2A}, {0x3F, 0x2A, 0x00}, {0x3F, 0x2A, 0x2A}, // 36
    {0x15, 0x00, 0x15}, {0x15, 0x00, 0x3F}, {0x15, 0x2A, 0x15}, {0x15, 0x2A, 0x3F}, // 40
    {0x3F, 0x00, 0x15}, {0x3F, 0x00, 0x3F}, {0x3F, 0x2A, 0x15}, {0x3F, 0x2A, 0x3F}, // 44
    {0x15, 0x15, 0x00}, {0x15, 0x15, 0x2A}, {0x15, 0x3F, 0x00}, {0x15, 0x3F, 0x2A}, // 48
    {0x3F, 0x15, 0x00}, {0x3F, 0x15, 0x2A}, {0x3F, 0x3F, 0x00}, {0x3F, 0x3F, 0x2A}, // 52
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F}, // 56
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}, // 60
}};

// The 256-colour palette of mode 13h: the 16 text colours, a grey ramp,
// then hue circles at three intensities and three saturations; 248-255 black.
constexpr std::array<DacEntry, 256> Mode13Dac = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A}, // 0
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A}, // 4
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F}, // 8
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}, // 12
    {0x00, 0x00, 0x00}, {0x05, 0x05, 0x05}, {0x08, 0x08, 0x08}, {0x0B, 0x0B, 0x0B}, // 16
    {0x0E, 0x0E, 0x0E}, {0x11, 0x11, 0x11}, {0x14, 0x14, 0x14}, {0x18, 0x18, 0x18}, // 20
    {0x1C, 0x1C, 0x1C}, {0x20, 0x20, 0x20}, {0x24, 0x24, 0x24}, {0x28, 0x28, 0x28}, // 24
    {0x2D, 0x2D, 0x2D}, {0x32, 0x32, 0x32}, {0x38, 0x38, 0x38}, {0x3F, 0x3F, 0x3F}, // 28
    {0x00, 0x00, 0x3F}, {0x10, 0x00, 0x3F}, {0x1F, 0x00, 0x3F}, {0x2F, 0x00, 0x3F}, // 32
    {0x3F, 0x00, 0x3F}, {0x3F, 0x00, 0x2F}, {0x3F, 0x00, 0x1F}, {0x3F, 0x00, 0x10}, // 36
    {0x3F, 0x00, 0x00}, {0x3F, 0x10, 0x00}, {0x3F, 0x1F, 0x00}, {0x3F, 0x2F, 0x00}, // 40
    {0x3F, 0x3F, 0x00}, {0x2F, 0x3F, 0x00}, {0x1F, 0x3F, 0x00}, {0x10, 0x3F, 0x00}, // 44
    {0x00, 0x3F, 0x00}, {0x00, 0x3F, 0x10}, {0x00, 0x3F, 0x1F}, {0x00, 0x3F, 0x2F}, // 48
    {0x00, 0x3F, 0x3F}, {0x00, 0x2F, 0x3F}, {0x00, 0x1F, 0x3F}, {0x00, 0x10, 0x3F}, // 52
    {0x1F, 0x1F, 0x3F}, {0x27, 0x1F, 0x3F}, {0x2F, 0x1F, 0x3F}, {0x37, 0x1F, 0x3F}, // 56
    {0x3F, 0x1F, 0x3F}, {0x3F, 0x1F, 0x37}, {0x3F, 0x1F, 0x2F}, {0x3F, 0x1F, 0x27}, // 60
    {0x3F, 0x1F, 0x1F}, {0x3F, 0x27, 0x1F}, {0x3F, 0x2F, 0x1F}, {0x3F, 0x37, 0x1F}, // 64
    {0x3F, 0x3F, 0x1F}, {0x37, 0x3F, 0x1F}, {0x2F, 0x3F, 0x1F}, {0x27, 0x3F, 0x1F}, // 68
    {0x1F, 0x3F, 0x1F}, {0x1F, 0x3F, 0x27}, {0x1F, 0x3F, 0x2F}, {0x1F, 0x3F, 0x37}, // 72
    {0x1F, 0x3F, 0x3F}, {0x1F, 0x37, 0x3F}, {0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x3F}, // 76
    {0x2D, 0x2D, 0x3F}, {0x31, 0x2D, 0x3F}, {0x36, 0x2D, 0x3F}, {0x3A, 0x2D, 0x3F}, // 80
    {0x3F, 0x2D, 0x3F}, {0x3F, 0x2D, 0x3A}, {0x3F, 0x2D, 0x36}, {0x3F, 0x2D, 0x31}, // 84
    {0x3F, 0x2D, 0x2D}, {0x3F, 0x31, 0x2D}, {0x3F, 0x36, 0x2D}, {0x3F, 0x3A, 0x2D}, // 88
    {0x3F, 0x3F, 0x2D}, {0x3A, 0x3F, 0x2D}, {0x36, 0x3F, 0x2D}, {0x31, 0x3F, 0x2D}, // 92
    {0x2D, 0x3F, 0x2D}, {0x2D, 0x3F, 0x31}, {0x2D, 0x3F, 0x36}, {0x2D, 0x3F, 0x3A}, // 96
    {0x2D, 0x3F, 0x3F}, {0x2D, 0x3A, 0x3F}, {0x2D, 0x36, 0x3F}, {0x2D, 0x31, 0x3F}, // 100
    {0x00, 0x00, 0x1C}, {0x07, 0x00, 0x1C}, {0x0E, 0x00, 0x1C}, {0x15, 0x00, 0x1C}, // 104
    {0x1C, 0x00, 0x1C}, {0x1C, 0x00, 0x15}, {0x1C, 0x00, 0x0E}, {0x1C, 0x00, 0x07}, // 108
    {0x1C, 0x00, 0x00}, {0x1C, 0x07, 0x00}, {0x1C, 0x0E, 0x00}, {0x1C, 0x15, 0x00}, // 112
    {0x1C, 0x1C, 0x00}, {0x15, 0x1C, 0x00}, {0x0E, 0x1C, 0x00}, {0x07, 0x1C, 0x00}, // 116
    {0x00, 0x1C, 0x00}, {0x00, 0x1C, 0x07}, {0x00, 0x1C, 0x0E}, {0x00, 0x1C, 0x15}, // 120
    {0x00, 0x1C, 0x1C}, {0x00, 0x15, 0x1C}, {0x00, 0x0E, 0x1C}, {0x00, 0x07, 0x1C}, // 124
    {0x0E, 0x0E, 0x1C}, {0x11, 0x0E, 0x1C}, {0x15, 0x0E, 0x1C}, {0x18, 0x0E, 0x1C}, // 128
    {0x1C, 0x0E, 0x1C}, {0x1C, 0x0E, 0x18}, {0x1C, 0x0E, 0x15}, {0x1C, 0x0E, 0x11}, // 132
    {0x1C, 0x0E, 0x0E}, {0x1C, 0x11, 0x0E}, {0x1C, 0x15, 0x0E}, {0x1C, 0x18, 0x0E}, // 136
    {0x1C, 0x1C, 0x0E}, {0x18, 0x1C, 0x0E}, {0x15, 0x1C, 0x0E}, {0x11, 0x1C, 0x0E}, // 140
    {0x0E, 0x1C, 0x0E}, {0x0E, 0x1C, 0x11}, {0x0E, 0x1C, 0x15}, {0x0E, 0x1C, 0x18}, // 144
    {0x0E, 0x1C, 0x1C}, {0x0E, 0x18, 0x1C}, {0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x1C}, // 148
    {0x14, 0x14, 0x1C}, {0x16, 0x14, 0x1C}, {0x18, 0x14, 0x1C}, {0x1A, 0x14, 0x1C}, // 152
    {0x1C, 0x14, 0x1C}, {0x1C, 0x14, 0x1A}, {0x1C, 0x14, 0x18}, {0x1C, 0x14, 0x16}, // 156
    {0x1C, 0x14, 0x14}, {0x1C, 0x16, 0x14}, {0x1C, 0x18, 0x14}, {0x1C, 0x1A, 0x14}, // 160
    {0x1C, 0x1C, 0x14}, {0x1A, 0x1C, 0x14}, {0x18, 0x1C, 0x14}, {0x16, 0x1C, 0x14}, // 164
    {0x14, 0x1C, 0x14}, {0x14, 0x1C, 0x16}, {0x14, 0x1C, 0x18}, {0x14, 0x1C, 0x1A}, // 168
    {0x14, 0x1C, 0x1C}, {0x14, 0x1A, 0x1C}, {0x14, 0x18, 0x1C}, {0x14, 0x16, 0x1C}, // 172
    {0x00, 0x00, 0x10}, {0x04, 0x00, 0x10}, {0x08, 0x00, 0x10}, {0x0C, 0x00, 0x10}, // 176
    {0x10, 0x00, 0x10}, {0x10, 0x00, 0x0C}, {0x10, 0x00, 0x08}, {0x10, 0x00, 0x04}, // 180
    {0x10, 0x00, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x08, 0x00}, {0x10, 0x0C, 0x00}, // 184
    {0x10, 0x10, 0x00}, {0x0C, 0x10, 0x00}, {0x08, 0x10, 0x00}, {0x04, 0x10, 0x00}, // 188
    {0x00, 0x10, 0x00}, {0x00, 0x10, 0x04}, {0x00, 0x10, 0x08}, {0x00, 0x10, 0x0C}, // 192
    {0x00, 0x10, 0x10}, {0x00, 0x0C, 0x10}, {0x00, 0x08, 0x10}, {0x00, 0x04, 0x10}, // 196
    {0x08, 0x08, 0x10}, {0x0A, 0x08, 0x10}, {0x0C, 0x08, 0x10}, {0x0E, 0x08, 0x10}, // 200
    {0x10, 0x08, 0x10}, {0x10, 0x08, 0x0E}, {0x10, 0x08, 0x0C}, {0x10, 0x08, 0x0A}, // 204
    {0x10, 0x08, 0x08}, {0x10, 0x0A, 0x08}, {0x10, 0x0C, 0x08}, {0x10, 0x0E, 0x08}, // 208
    {0x10, 0x10, 0x08}, {0x0E, 0x10, 0x08}, {0x0C, 0x10, 0x08}, {0x0A, 0x10, 0x08}, // 212
    {0x08, 0x10, 0x08}, {0x08, 0x10, 0x0A}, {0x08, 0x10, 0x0C}, {0x08, 0x10, 0x0E}, // 216
    {0x08, 0x10, 0x10}, {0x08, 0x0E, 0x10}, {0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x10}, // 220
    {0x0B, 0x0B, 0x10}, {0x0C, 0x0B, 0x10}, {0x0D, 0x0B, 0x10}, {0x0F, 0x0B, 0x10}, // 224
    {0x10, 0x0B, 0x10}, {0x10, 0x0B, 0x0F}, {0x10, 0x0B, 0x0D}, {0x10, 0x0B, 0x0C}, // 228
    {0x10, 0x0B, 0x0B}, {0x10, 0x0C, 0x0B}, {0x10, 0x0D, 0x0B}, {0x10, 0x0F, 0x0B}, // 232
    {0x10, 0x10, 0x0B}, {0x0F, 0x10, 0x0B}, {0x0D, 0x10, 0x0B}, {0x0C, 0x10, 0x0B}, // 236
    {0x0B, 0x10, 0x0B}, {0x0B, 0x10, 0x0C}, {0x0B, 0x10, 0x0D}, {0x0B, 0x10, 0x0F}, // 240
    {0x0B, 0x10, 0x10}, {0x0B, 0x0F, 0x10}, {0x0B, 0x0D, 0x10}, {0x0B, 0x0C, 0x10}, // 244
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, // 248
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, // 252
}};

// Register values of a mode, as the video BIOS programs them.
struct ModeParameters {
    std::uint8_t number;
    // Values stand in register order from 00h, because program_mode uses the position in the array
    // as the register number.
    std::array<std::uint8_t, Sequencer::register_count> sequencer;
    std::uint8_t misc;
    // Both tables hold 8Eh for register 11h, so a mode set ends with write protection on: a
    // program must clear bit 7 of 11h before it can change the timing in 00h-07h.
    std::array<std::uint8_t, crtc_register::count> crtc;
    std::array<std::uint8_t, 0x15> attribute; // 00h-0Fh palette, 10h-14h
    // Copied as a whole into the graphics controller by set_mode, without a store function, since
    // that controller keeps its registers as plain bytes.
    std::array<std::uint8_t, 9> graphics;
};

// 80x25 colour text, 9x16 cells on a 720x400 raster. The cursor lines
// (0Ah/0Bh) are the BIOS's cursor shape 0607h as its cursor emulation
// places it in a 16-line cell: an underline on lines 0Dh-0Eh.
constexpr ModeParameters Mode03 = {
    0x03,
    {0x03, 0x00, 0x03, 0x00, 0x02},
    0x67,
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
     0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
};

// 320x200 in 256 colours, each pixel line shown twice on the 400-line raster.
constexpr ModeParameters Mode13 = {
    0x13,
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    0x63,
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
     0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
};

// Reads one bit of a register byte; flag() below is its inverse, and each store/load pair has to
// use the same bit number for a field or a program reads back something other than it wrote.
bool bit(std::uint8_t value, int n) {
    return ((value >> n) & 1) != 0;
}
std::uint8_t flag(bool value, int n) {
    return static_cast<std::uint8_t>(value ? 1 << n : 0);
}

// Splits a sequencer byte into its fields. Bits without a field are dropped, so they read back as
// 0. The index port keeps three bits, so 05h-07h can arrive here and fall through to the default,
// where the write has no effect.
void store(Sequencer& s, std::uint8_t index, std::uint8_t value) {
    switch (index) {
    case 0x00:
        s.async_reset_clear = bit(value, 0);
        s.sync_reset_clear = bit(value, 1);
        break;
    case 0x01:
        // Set means cells 8 dots wide, clear means 9; write_sequencer watches this field to trace
        // a change. Mode 03h programs 00h here and mode 13h programs 01h.
        s.eight_dot = bit(value, 0);
        s.bandwidth = bit(value, 1);
        s.shift_load = bit(value, 2);
        s.dot_clock_half = bit(value, 3);
        s.shift_four = bit(value, 4);
        s.screen_off = bit(value, 5);
        break;
    case 0x02:
        s.map_mask = value & 0x0F;
        break;
    case 0x03:
        s.char_map_select = value & 0x3F;
        break;
    case 0x04:
        // Bit 0 is masked off: writing 0Fh reads back as 0Eh.
        s.memory_mode = value & 0x0E;
        break;
    default:
        break;
    }
}

// Rebuilds the byte from the fields, the reverse of store. Registers the sequencer does not have
// read as FFh, though writes to them are ignored.
std::uint8_t load(const Sequencer& s, std::uint8_t index) {
    switch (index) {
    case 0x00:
        return static_cast<std::uint8_t>(flag(s.async_reset_clear, 0) |
                                         flag(s.sync_reset_clear, 1));
    case 0x01:
        return static_cast<std::uint8_t>(flag(s.eight_dot, 0) | flag(s.bandwidth, 1) |
                                         flag(s.shift_load, 2) | flag(s.dot_clock_half, 3) |
                                         flag(s.shift_four, 4) | flag(s.screen_off, 5));
    case 0x02:
        return s.map_mask;
    case 0x03:
        return s.char_map_select;
    case 0x04:
        return s.memory_mode;
    default:
        return 0xFF;
    }
}

// Stores by register number alone; the flip-flop that tells index from value is handled by
// write_attribute. That lets program_mode call this directly for each register in turn.
void store(AttributeController& a, std::uint8_t index, std::uint8_t value) {
    if (index < a.palette.size()) {
        // A palette register holds a six-bit colour number, so C5h is stored as 05h.
        a.palette[index] = value & 0x3F;
        return;
    }
    switch (index) {
    case 0x10:
        // The mode control byte has no field for bit 4. The text mode's 0Ch sets line_graphics and
        // blink; mode 13h's 41h sets graphics and pixel_double.
        a.graphics = bit(value, 0);
        a.mono_emulation = bit(value, 1);
        a.line_graphics = bit(value, 2);
        a.blink = bit(value, 3);
        a.pixel_panning_mode = bit(value, 5);
        a.pixel_double = bit(value, 6);
        a.palette_bits_select = bit(value, 7);
        break;
    case 0x11:
        a.overscan = value;
        break;
    case 0x12:
        a.plane_enable = value & 0x0F;
        break;
    case 0x13:
        a.pixel_pan = value & 0x0F;
        break;
    case 0x14:
        a.colour_select = value & 0x0F;
        break;
    default:
        break;
    }
}

// Gives back what store kept, so masked bits come out as 0. Indexes 15h-1Fh can be selected
// through the port but have no register, and read as FFh.
std::uint8_t load(const AttributeController& a, std::uint8_t index) {
    if (index < a.palette.size()) {
        return a.palette[index];
    }
    switch (index) {
    case 0x10:
        return static_cast<std::uint8_t>(flag(a.graphics, 0) | flag(a.mono_emulation, 1) |
                                         flag(a.line_graphics, 2) | flag(a.blink, 3) |
                                         flag(a.pixel_panning_mode, 5) | flag(a.pixel_double, 6) |
                                         flag(a.palette_bits_select, 7));
    case 0x11:
        return a.overscan;
    case 0x12:
        return a.plane_enable;
    case 0x13:
        return a.pixel_pan;
    case 0x14:
        return a.colour_select;
    default:
        return 0xFF;
    }
}

// Under write protection (CRTC 11h bit 7) registers 00h-07h keep their
// values, except the line compare bit 8 in 07h bit 4.
} // namespace

// Writes one CRTC register by number, for both the data port and program_mode. It does not touch
// the display latches: a caller that changes registers while the picture runs must first advance
// them, as write_crtc does, and set_mode replaces them afterwards.
void Crtc::write(std::uint8_t reg, std::uint8_t value) {
    namespace r = crtc_register;
    Crtc& c = *this;
    if (reg < r::preset_row_scan) {
        auto& timing = c.horizontal_vertical_timing[reg];
        if (!c.write_protect) {
            timing = value;
        } else if (reg == r::overflow) {
            // Takes bit 4 from the new value and the other seven from the old: with 1Fh stored, a
            // protected write of 00h leaves 0Fh. This lets a program move the line compare without
            // lifting the protection.
            timing = static_cast<std::uint8_t>((timing & ~0x10) | (value & 0x10));
        }
        return;
    }
    switch (reg) {
    case r::preset_row_scan:
        // Bits 0-4 are the first row of the cell to show and bits 5-6 the byte panning: 23h gives
        // row 3 and panning 1. Bit 7 is dropped.
        c.preset_row_scan = value & 0x1F;
        c.byte_panning = static_cast<std::uint8_t>((value >> 5) & 0x03);
        break;
    case r::max_scan_line:
        // The low five bits are the last line of a cell, counted from 0. The text mode's 4Fh gives
        // 0Fh, so 16 lines, and sets the line compare's bit 9; mode 13h's 41h gives 1, so 2 lines.
        c.max_scan_line = value & 0x1F;
        c.vertical_blank_bit9 = bit(value, 5);
        c.line_compare_bit9 = bit(value, 6);
        c.scan_doubling = bit(value, 7);
        break;
    case r::cursor_start:
        c.cursor_start_line = value & 0x1F;
        // The off bit is kept apart from the line number, so a program can hide the cursor with
        // 2Dh and bring the same shape back with 0Dh.
        c.cursor_off = bit(value, 5);
        break;
    case r::cursor_end:
        c.cursor_end_line = value & 0x1F;
        c.cursor_skew = static_cast<std::uint8_t>((value >> 5) & 0x03);
        break;
    case r::start_address_high:
        // Each half of the address is replaced on its own. From 0000h, a high byte of 12h gives
        // 1200h, and a low byte of 34h then gives 1234h. In between, the mixed value is the real
        // register value, and a retrace that starts at that moment takes it.
        c.start_address = static_cast<std::uint16_t>((c.start_address & 0x00FF) | (value << 8));
        break;
    case r::start_address_low:
        c.start_address = static_cast<std::uint16_t>((c.start_address & 0xFF00) | value);
        break;
    case r::cursor_location_high:
        c.cursor_location = static_cast<std::uint16_t>((c.cursor_location & 0x00FF) | (value << 8));
        break;
    case r::cursor_location_low:
        c.cursor_location = static_cast<std::uint16_t>((c.cursor_location & 0xFF00) | value);
        break;
    case 0x10:
        c.vertical_retrace_start = value;
        break;
    case r::vertical_retrace_end:
        // Bit 7 is held apart as write_protect, which governs later writes to 00h-07h. Register
        // 11h itself is not protected, so the protection can be lifted again.
        c.vertical_retrace_end = value & 0x7F;
        c.write_protect = bit(value, 7);
        break;
    case 0x12:
        c.vertical_display_end = value;
        break;
    case r::offset:
        c.offset = value;
        break;
    default:
        // The registers from 14h up share one array, hence the subtraction: 14h is element 0 and
        // 18h is element 4. The bound matters because the index port lets numbers up to 1Fh
        // through; those past the last register are ignored.
        if (reg < r::count) {
            c.underline_blank_mode_compare[reg - 0x14] = value;
        }
        break;
    }
}

// The reverse of write for each register. Write protection plays no part in reading, and reads
// change no state, so every register gives back its stored bits.
std::uint8_t Crtc::read(std::uint8_t reg) const {
    namespace r = crtc_register;
    const Crtc& c = *this;
    if (reg < r::preset_row_scan) {
        return c.horizontal_vertical_timing[reg];
    }
    switch (reg) {
    case r::preset_row_scan:
        // The two fields go back to the places write took them from: row 3 with panning 1 gives
        // 03h | 20h = 23h.
        return static_cast<std::uint8_t>(c.preset_row_scan | (c.byte_panning << 5));
    case r::max_scan_line:
        return static_cast<std::uint8_t>(c.max_scan_line | flag(c.vertical_blank_bit9, 5) |
                                         flag(c.line_compare_bit9, 6) | flag(c.scan_doubling, 7));
    case r::cursor_start:
        return static_cast<std::uint8_t>(c.cursor_start_line | flag(c.cursor_off, 5));
    case r::cursor_end:
        return static_cast<std::uint8_t>(c.cursor_end_line | (c.cursor_skew << 5));
    case r::start_address_high:
        return static_cast<std::uint8_t>(c.start_address >> 8);
    case r::start_address_low:
        return static_cast<std::uint8_t>(c.start_address & 0xFF);
    case r::cursor_location_high:
        return static_cast<std::uint8_t>(c.cursor_location >> 8);
    case r::cursor_location_low:
        return static_cast<std::uint8_t>(c.cursor_location & 0xFF);
    case 0x10:
        return c.vertical_retrace_start;
    case r::vertical_retrace_end:
        return static_cast<std::uint8_t>(c.vertical_retrace_end | flag(c.write_protect, 7));
    case 0x12:
        return c.vertical_display_end;
    case r::offset:
        return c.offset;
    default:
        // Numbers past the last register read as FFh, matching the writes to them that are
        // ignored.
        return reg < r::count ? c.underline_blank_mode_compare[reg - 0x14] : 0xFF;
    }
}

namespace {

// The list of supported modes. Null means the mode is not known; set_mode then refuses it, while
// mode_picture falls back to mode 03h. The pointers refer to constants and stay valid for the
// whole run.
const ModeParameters* mode_parameters(std::uint8_t mode) {
    switch (mode) {
    case 0x03:
        return &Mode03;
    case 0x13:
        return &Mode13;
    default:
        return nullptr;
    }
}

std::string hex_byte(std::uint8_t value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    // The braces build a string of two characters, high digit first: 13h gives "13" and 03h gives
    // "03".
    return {digits[value >> 4], digits[value & 0x0F]};
}

} // namespace

DisplayLatch advance_display_latch(DisplayLatch latch, const Crtc& crtc, std::uint64_t machine_us) {
    using namespace vga_timing;
    // Time that has not moved on, or lies before the latch, changes nothing.
    if (machine_us <= latch.as_of_us) {
        return latch;
    }
    const std::uint16_t start = crtc.start_address;
    const std::uint8_t preset = crtc.preset_row_scan;
    const std::uint64_t first_frame = frame_at(latch.as_of_us);
    const std::uint64_t last_frame = frame_at(machine_us);
    // The interval leaves out its start and includes its end. An event at exactly as_of_us was
    // handled by the previous call, so advancing in many small steps counts it once, the same as
    // one large step.
    const auto passed = [&](std::uint64_t line) {
        const std::uint64_t at = time_of_scan_line(line);
        return at > latch.as_of_us && at <= machine_us;
    };
    if (last_frame >= first_frame + 2) {
        // A whole frame with its retrace went by: every latch holds the registers.
        latch.start_taken = start;
        latch.start_shown = start;
        latch.preset_shown = preset;
    } else {
        for (std::uint64_t f = first_frame; f <= last_frame; ++f) {
            if (passed(f * lines_per_frame)) {
                latch.start_shown = latch.start_taken;
                latch.preset_shown = preset;
            }
            if (passed(f * lines_per_frame + retrace_first_line)) {
                latch.start_taken = start;
            }
        }
    }
    latch.as_of_us = machine_us;
    return latch;
}

Vga::Vga(Machine& machine) : machine_(machine) {}

// Handles the two ports whose reads change state: DAC data moves to the next component, and input
// status resets the attribute flip-flop. The others go to read_register_port, which is const and
// can be called without disturbing the program.
std::uint8_t Vga::port_in(std::uint16_t port) {
    switch (port) {
    case ports::dac_data:
        return read_dac_data();
    case ports::input_status:
        // Reading the status register also sets the attribute flip-flop to "index".
        attribute.flip_flop_data = false;
        return input_status(machine_.now_us);
    default:
        return read_register_port(port);
    }
}

std::uint8_t Vga::read_register_port(std::uint16_t port) const {
    switch (port) {
    case ports::attribute_index:
        // The index and the palette address source share one byte, as in write_attribute: index
        // 10h with the source bit set reads as 30h.
        return static_cast<std::uint8_t>(attribute.index |
                                         flag(attribute.palette_address_source, 5));
    case ports::attribute_data_read:
        return read_attribute();
    case ports::misc_output_write:
        return 0x00; // input status 0: no switch sense, no CRT interrupt
    case ports::sequencer_index:
        return sequencer.index;
    case ports::sequencer_data:
        return read_sequencer();
    case ports::pel_mask:
        return dac.pel_mask;
    case ports::dac_read_index:
        // Tells which of the two index ports was written last: 3 after the read index, 0 after the
        // write index. Reading or writing the data port does not change it.
        return dac.last_access_was_read ? 0x03 : 0x00;
    case ports::dac_write_index:
        return dac.write_index;
    case ports::feature_control_read:
        return 0x00; // feature control
    case ports::misc_output_read:
        return misc.value;
    case ports::graphics_index:
        return graphics_controller.index;
    case ports::graphics_data:
        // The index port allows 0-15 but there are nine registers, so 9-15 must be caught before
        // the array is used.
        return graphics_controller.index < graphics_controller.regs.size()
                   ? graphics_controller.regs[graphics_controller.index]
                   : 0xFF;
    case ports::crtc_index:
        return crtc.index;
    case ports::crtc_data:
        return crtc.read(crtc.index);
    default:
        return 0xFF;
    }
}

// Index ports mask the value to the width of their index, and data ports act on the register
// chosen last. A program therefore writes the index first and the data second. Ports not listed
// are ignored.
void Vga::port_out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case ports::attribute_index:
        write_attribute(value);
        break;
    case ports::misc_output_write:
        misc.value = value;
        break;
    case ports::sequencer_index:
        sequencer.index = value & 0x07;
        break;
    case ports::sequencer_data:
        write_sequencer(value);
        break;
    case ports::pel_mask:
        dac.pel_mask = value;
        break;
    case ports::dac_read_index:
        // Setting an index starts again at red, whatever part of a colour had been read. The read
        // and write sides have separate indexes and component counters, so a read sequence does
        // not disturb a half-written colour.
        dac.read_index = value;
        dac.read_component = 0;
        dac.last_access_was_read = true;
        break;
    case ports::dac_write_index:
        dac.write_index = value;
        // Two components written before this point are abandoned: the entry changes on a third
        // one, and the count starts over here.
        dac.write_component = 0;
        dac.last_access_was_read = false;
        break;
    case ports::dac_data:
        write_dac_data(value);
        break;
    case ports::graphics_index:
        graphics_controller.index = value & 0x0F;
        break;
    case ports::graphics_data:
        // Writes to indexes 9-15 are dropped, which also keeps the access within the array.
        if (graphics_controller.index < graphics_controller.regs.size()) {
            graphics_controller.regs[graphics_controller.index] = value;
        }
        break;
    case ports::crtc_index:
        crtc.index = value & 0x1F;
        break;
    case ports::crtc_data:
        write_crtc(value);
        break;
    default:
        break;
    }
}

// 3C9h: the components of the entry at the read index in turn; after the
// blue one the index moves to the next entry (255 wraps to 0).
std::uint8_t Vga::read_dac_data() {
    // The value is fetched before the counters move. The PEL mask is not applied here, so a
    // program reads back the stored colour even while the mask is set.
    const std::uint8_t value = dac.entries[dac.read_index][dac.read_component];
    if (++dac.read_component == 3) {
        dac.read_component = 0;
        ++dac.read_index;
    }
    return value;
}

// 3C9h: red, green, blue gathered 6 bits each; the entry changes when the
// third arrives, and the write index moves on.
void Vga::write_dac_data(std::uint8_t value) {
    // DAC components have six bits, so FFh is stored as 3Fh.
    dac.write_latch[dac.write_component] = value & 0x3F;
    if (++dac.write_component == 3) {
        dac.write_component = 0;
        // Copying the finished triple at once means a snapshot taken between the writes still sees
        // the old colour, not a mixture of old and new.
        dac.entries[dac.write_index] = dac.write_latch;
        ++dac.write_index;
    }
}

// 3C0h takes an index and a value in turn; the flip-flop says which comes next.
void Vga::write_attribute(std::uint8_t value) {
    if (!attribute.flip_flop_data) {
        // Writing 30h selects register 10h and sets the palette address source; the next write,
        // say 0Ch, then goes to register 10h.
        attribute.index = value & 0x1F;
        attribute.palette_address_source = bit(value, 5);
    } else {
        store(attribute, attribute.index, value);
    }
    // Flips after either kind of write. A program that does not know the current phase reads the
    // input status port first, which makes the next write an index.
    attribute.flip_flop_data = !attribute.flip_flop_data;
}

std::uint8_t Vga::read_attribute() const {
    return load(attribute, attribute.index);
}

void Vga::write_sequencer(std::uint8_t value) {
    // The width is compared across the store, so the event is recorded when register 01h really
    // changes it, not when the same value is written again. A mode set calls store directly and
    // leaves no such event.
    const bool was_eight_dot = sequencer.eight_dot;
    store(sequencer, sequencer.index, value);
    if (sequencer.eight_dot != was_eight_dot) {
        machine_.trace_event(sequencer.eight_dot ? "cell width 8" : "cell width 9");
    }
}

std::uint8_t Vga::read_sequencer() const {
    return load(sequencer, sequencer.index);
}

void Vga::write_crtc(std::uint8_t value) {
    // The display latches see the old registers up to now, the new ones from now on.
    latch_ = advance_display_latch(latch_, crtc, machine_.now_us);
    // Must come after the latches are advanced. If the register changed first, a retrace that had
    // already gone by would be credited with the new start address and the picture would move too
    // early.
    crtc.write(crtc.index, value);
}

namespace {

// The registers a mode set programs, from the mode's table.
void program_mode(const ModeParameters& parameters, Sequencer& sequencer, MiscOutput& misc,
                  Crtc& crtc, AttributeController& attribute) {
    // Starting from a fresh object also drops what the program left behind, such as the selected
    // index, and not just the registers in the table.
    sequencer = Sequencer{};
    for (std::uint8_t i = 0; i < Sequencer::register_count; ++i) {
        store(sequencer, i, parameters.sequencer[i]);
    }
    misc.value = parameters.misc;
    // The old protection bit goes with the old object, so a program that left it set does not
    // block the timing values below.
    crtc = Crtc{};
    // The ascending order matters: 11h turns write protection on in both tables, so 00h-07h have
    // to be written before it.
    for (std::uint8_t i = 0; i < crtc_register::count; ++i) {
        crtc.write(i, parameters.crtc[i]);
    }
    attribute = AttributeController{};
    for (std::uint8_t i = 0; i < parameters.attribute.size(); ++i) {
        // Goes to the register by number and leaves the flip-flop of the fresh controller
        // untouched.
        store(attribute, i, parameters.attribute[i]);
    }
}

// The DAC a mode set loads: 256 colours for mode 13h, the 64 of the text
// mode (the rest black) otherwise.
void load_mode_dac(std::uint8_t mode, std::array<DacEntry, 256>& entries) {
    // Everything is black first, which is what leaves entries 64-255 black after the 64 text
    // colours are copied in.
    entries = {};
    if (mode == 0x13) {
        entries = Mode13Dac;
    } else {
        std::copy(TextModeDac.begin(), TextModeDac.end(), entries.begin());
    }
}

// The standard font in an emptied font RAM.
void load_standard_font(std::span<std::uint8_t> font_ram) {
    // Each glyph has 16 bytes in a 32-byte slot, so the second half of a slot is not written by
    // the load. Clearing first removes the remains of a taller font there.
    std::fill(font_ram.begin(), font_ram.end(), std::uint8_t{0});
    load_glyphs(font_ram, StandardFont8x16, 256, 0, 16);
}

void clear_text(std::span<std::uint8_t> text) {
    // A text cell is two bytes, character then attribute: a space (20h) in light grey on black
    // (07h). The test on i + 1 keeps an odd last byte from leading to a write past the end.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        text[i] = 0x20;
        text[i + 1] = 0x07;
    }
}

} // namespace

// Puts the adapter into a mode and returns true, or returns false for an unknown mode. The lookup
// comes before any change, so a refused mode leaves the registers, DAC, font and picture as they
// were.
bool Vga::set_mode(std::uint8_t mode, bool clear_memory) {
    const ModeParameters* parameters = mode_parameters(mode);
    if (parameters == nullptr) {
        return false;
    }
    program_mode(*parameters, sequencer, misc, crtc, attribute);
    graphics_controller = GraphicsController{};
    graphics_controller.regs = parameters->graphics;
    // The whole DAC state is replaced, so the indexes, a half-written colour and the PEL mask from
    // the previous mode go too.
    dac = Dac{};
    load_mode_dac(mode, dac.entries);
    load_standard_font(font);

    // Without clear_memory the old contents stay and show in the new mode. With it, just the
    // memory the new mode displays is cleared: zeros for mode 13h, blank cells for text.
    if (clear_memory) {
        if (mode == 0x13) {
            const auto graphics = machine_.memory.graphics_memory();
            std::fill(graphics.begin(), graphics.end(), std::uint8_t{0});
        } else {
            clear_text(machine_.memory.text_memory());
        }
    }
    // A mode set shows its display start from the first frame on.
    latch_ =
        DisplayLatch{crtc.start_address, crtc.start_address, crtc.preset_row_scan, machine_.now_us};
    machine_.trace_event("video mode " + hex_byte(mode) + "h");
    return true;
}

// Copies glyphs into font RAM from slot first on and returns how many were loaded, which can be
// fewer than count. The source is packed at bytes_per_glyph, while the font RAM has a fixed 32
// bytes a slot.
std::uint16_t load_glyphs(std::span<std::uint8_t> font_ram, std::span<const std::uint8_t> glyphs,
                          std::uint16_t count, std::uint16_t first, std::uint8_t bytes_per_glyph) {
    constexpr std::size_t slot_bytes = 32;
    const std::size_t slots = font_ram.size() / slot_bytes;
    // A height of 0 would divide by zero below and one above 32 would run into the next slot. A
    // first slot at or past the end would make slots - first wrap around, so it is refused here
    // too.
    if (bytes_per_glyph == 0 || bytes_per_glyph > slot_bytes || first >= slots) {
        return 0;
    }
    // The smallest of three limits wins: the count asked for, the whole glyphs in the source and
    // the slots left. With 256 slots, first 250 and count 10, at most 6 are loaded. An incomplete
    // glyph at the end of the source is ignored.
    const std::size_t loaded =
        std::min<std::size_t>({count, glyphs.size() / bytes_per_glyph, slots - first});
    for (std::size_t i = 0; i < loaded; ++i) {
        const auto glyph = glyphs.subspan(i * bytes_per_glyph, bytes_per_glyph);
        // Glyph i of 16 bytes comes from source byte i * 16 and goes to (first + i) * 32. The
        // bytes of the slot below the glyph keep their old contents.
        std::copy(glyph.begin(), glyph.end(),
                  font_ram.begin() + static_cast<std::ptrdiff_t>((first + i) * slot_bytes));
    }
    return static_cast<std::uint16_t>(loaded);
}

// Changes the given slots in the current font and leaves the rest, so a program can replace a few
// characters. The next mode set puts the standard font back.
std::uint16_t Vga::load_font(std::span<const std::uint8_t> glyphs, std::uint16_t count,
                             std::uint16_t first, std::uint8_t bytes_per_glyph) {
    return load_glyphs(font, glyphs, count, first, bytes_per_glyph);
}

// Builds the picture of a mode just after it is set, with blank text, from the tables alone. It
// needs no machine and changes none. Unlike set_mode it has no way to fail: an unknown mode gives
// the picture of mode 03h.
VideoState mode_picture(std::uint8_t mode) {
    const ModeParameters* parameters = mode_parameters(mode);
    if (parameters == nullptr) {
        parameters = &Mode03;
        mode = 0x03;
    }
    VideoState state;
    program_mode(*parameters, state.sequencer, state.misc, state.crtc, state.attribute);
    load_mode_dac(mode, state.dac);
    load_standard_font(state.font);
    clear_text(state.text);
    return state;
}

// Copies the memory and registers into a state of its own, so later writes by the program do not
// reach it. The function is const and neither advances latch_ nor disturbs the port state.
VideoState Vga::snapshot(DisplayStart start) const {
    VideoState state;
    const auto text = machine_.memory.text_memory();
    const auto graphics = machine_.memory.graphics_memory();
    std::copy(text.begin(), text.end(), state.text.begin());
    std::copy(graphics.begin(), graphics.end(), state.graphics.begin());
    state.dac = dac.entries;
    state.font = font;
    state.sequencer = sequencer;
    state.crtc = crtc;
    // The registers may already hold an address that the screen does not show yet, because it
    // waits for a retrace and the next frame. For the shown start, the two latched values replace
    // those in the copied CRTC; otherwise the programmed ones stay.
    if (start == DisplayStart::shown) {
        // The advanced latch is a local copy. The stored one can stay behind, since a later call
        // repeats the same steps from it with the same registers.
        const DisplayLatch shown = advance_display_latch(latch_, crtc, machine_.now_us);
        state.crtc.start_address = shown.start_shown;
        state.crtc.preset_row_scan = shown.preset_shown;
    }
    state.attribute = attribute;
    state.misc = misc;
    state.pel_mask = dac.pel_mask;
    state.machine_us = machine_.now_us;
    return state;
}

// Works out the status byte from the time alone, so it needs no timer or stored state: bit 3 is
// set during vertical retrace, and bit 0 while no pixels are shown.
std::uint8_t Vga::input_status(std::uint64_t machine_us) const {
    using namespace vga_timing;
    const std::uint64_t line = line_in_frame_at(machine_us);
    const bool retrace = line >= retrace_first_line && line < retrace_end_line;
    // Tests whether the position in the line has reached the shown part, num/den of a line, by
    // cross-multiplying. That keeps the comparison in whole numbers, with no rounding from a
    // division.
    const bool horizontal_blank = line_phase_at(machine_us) * shown_line_fraction_den >=
                                  us_per_1000_s * shown_line_fraction_num;
    // Bit 0 stays set through all the lines below the picture, and within a visible line it is set
    // for the part after the shown one.
    const bool display_disabled = line >= visible_lines || horizontal_blank;
    return static_cast<std::uint8_t>(flag(retrace, 3) | flag(display_disabled, 0));
}

// Gives the time until bit 3 of the input status next changes, from the same line limits that
// input_status uses. The two must agree, or a wait of this length would end with the bit
// unchanged.
std::uint64_t Vga::us_until_retrace_change(std::uint64_t machine_us) const {
    using namespace vga_timing;
    const std::uint64_t line = scan_line_at(machine_us);
    const std::uint64_t frame_first = line - line % lines_per_frame;
    const std::uint64_t in_frame = line % lines_per_frame;
    // The default is the case after the retrace, where the next change is the start of the retrace
    // in the following frame. Before the retrace the target is its start in this frame, and during
    // it the target is its end.
    std::uint64_t next = frame_first + lines_per_frame + retrace_first_line;
    if (in_frame < retrace_first_line) {
        next = frame_first + retrace_first_line;
    } else if (in_frame < retrace_end_line) {
        next = frame_first + retrace_end_line;
    }
    // The target line lies after the current one in all three cases, so the unsigned subtraction
    // takes the earlier time from the later.
    return time_of_scan_line(next) - machine_us;
}

} // namespace vorlane
