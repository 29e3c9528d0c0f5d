// The fonts of the VGA text mode: a FontBank entry loaded through the video
// BIOS, and the switch to 8-dot character cells straight through the ports.
#include "screen/fonts.h"

#include "common/settings.h"
#include "data/font_bank.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "platform/registers.h"
#include "platform/vga.h"

namespace vorlane {

namespace {

// Video BIOS, interrupt 10h, fn 11h subfn 00h: load a user character set
// into a character generator block without reprogramming the mode.
constexpr std::uint8_t video_interrupt = 0x10;
constexpr std::uint16_t load_user_font = 0x1100;
constexpr std::uint8_t glyph_bytes = 16;
constexpr std::uint8_t font_block = 0;
// Codes 0-254: character 255 is not loaded and keeps its glyph.
constexpr std::uint16_t glyphs_loaded = 255;
constexpr std::uint16_t first_code = 0;
constexpr std::size_t font_entries = 4;

// VGA register indexes.
constexpr std::uint8_t sequencer_reset = 0x00;
constexpr std::uint8_t sequencer_clocking_mode = 0x01;

// Register values of the 8-dot switch.
constexpr std::uint8_t reset_synchronous = 0x01; // bit 1 clear: synchronous reset begins
constexpr std::uint8_t reset_end = 0x03;         // both reset bits set: the sequencer runs
constexpr std::uint8_t clocking_8_dot = 0x03;    // bit 0: 8-dot character clock
// Colour CRTC at 3D4h, memory enabled, 25.175 MHz dot clock, high page,
// sync polarities of the 400-line modes.
constexpr std::uint8_t misc_output_8_dot = 0x63;
// 16 scan lines a row (bits 4-0 = 0Fh), bit 9 of the line compare, no doubling.
constexpr std::uint8_t max_scan_line_16 = 0x4F;

// A 16-bit write to an index port: the index low, the data high.
void write_indexed(std::uint16_t index_port, std::uint8_t index, std::uint8_t value) {
    port_outw(index_port, static_cast<std::uint16_t>((value << 8) | index));
}

} // namespace

void load_font(std::uint8_t entry) {
    if (entry >= font_entries) {
        return; // the bank has four entries
    }
    Registers r;
    r.ax = load_user_font;
    r.set_bh(glyph_bytes);
    r.set_bl(font_block);
    r.cx = glyphs_loaded;
    r.dx = first_code;
    r.es_bp_data = font_entry(entry);
    intr(video_interrupt, r);
}

void set_8_dot_mode() {
    write_indexed(ports::sequencer_index, sequencer_reset, reset_synchronous);
    write_indexed(ports::sequencer_index, sequencer_clocking_mode, clocking_8_dot);
    port_out(ports::misc_output_write, misc_output_8_dot);
    write_indexed(ports::sequencer_index, sequencer_reset, reset_end);
    write_indexed(ports::crtc_index, crtc_register::max_scan_line, max_scan_line_16);
}

void apply_font_setting() {
    // font_number 1-4 names entry 0-3; anything else names no entry.
    if (settings.font_number >= 1 && settings.font_number <= font_entries) {
        load_font(static_cast<std::uint8_t>(settings.font_number - 1));
    }
}

} // namespace vorlane
