// The I/O ports of the PC that the machine answers and the magazine uses:
// one table, so that a device, its mapping on the bus and the code that
// programs it name a port the same way.
#pragma once

#include <cstdint>

namespace vorlane::ports {

// The keyboard controller: the last make or break code.
inline constexpr std::uint16_t keyboard_data = 0x60;

// The AdLib's FM chip: status when read, register address when written; data.
inline constexpr std::uint16_t adlib_status = 0x388;
inline constexpr std::uint16_t adlib_address = 0x388;
inline constexpr std::uint16_t adlib_data = 0x389;

// The VGA.
inline constexpr std::uint16_t vga_first = 0x3C0; // the block 3C0h-3CFh
inline constexpr std::uint16_t vga_last = 0x3CF;
inline constexpr std::uint16_t attribute_index = 0x3C0; // index, then data, in turn
inline constexpr std::uint16_t attribute_data_read = 0x3C1;
inline constexpr std::uint16_t misc_output_write = 0x3C2; // input status 0 when read
inline constexpr std::uint16_t sequencer_index = 0x3C4;
inline constexpr std::uint16_t sequencer_data = 0x3C5;
inline constexpr std::uint16_t pel_mask = 0x3C6;
inline constexpr std::uint16_t dac_read_index = 0x3C7; // the DAC's state when read
inline constexpr std::uint16_t dac_write_index = 0x3C8;
inline constexpr std::uint16_t dac_data = 0x3C9;
inline constexpr std::uint16_t feature_control_read = 0x3CA;
inline constexpr std::uint16_t misc_output_read = 0x3CC;
inline constexpr std::uint16_t graphics_index = 0x3CE;
inline constexpr std::uint16_t graphics_data = 0x3CF;
inline constexpr std::uint16_t crtc_index = 0x3D4;
inline constexpr std::uint16_t crtc_data = 0x3D5;
// Input status 1: bit 3 on during the vertical retrace, bit 0 while the
// display is disabled (blanking).
inline constexpr std::uint16_t input_status = 0x3DA;
inline constexpr std::uint8_t vertical_retrace_bit = 0x08;
inline constexpr std::uint8_t display_disabled_bit = 0x01;

// The Sound Blaster's DSP, as offsets from the card's base port (220h by default).
inline constexpr std::uint16_t sound_blaster_base = 0x220;
inline constexpr std::uint16_t dsp_reset = 0x06;
inline constexpr std::uint16_t dsp_read_data = 0x0A;
inline constexpr std::uint16_t dsp_read_status = 0x0E;
inline constexpr std::uint16_t sound_blaster_ports = 0x10; // base to base + 0Fh

} // namespace vorlane::ports
