// The PC's first megabyte: conventional memory, the BIOS data area at
// 0040:0000, graphics memory at A000:0000 and text memory at B800:0000; and
// the 64 KB above it that FFFF:0010 and up reach on a PC whose A20 line is
// on. Every segment:offset names a byte, and a window through one segment
// (at most 64 KB from its offset) always lies within, so no access fails.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorlane {

inline constexpr std::uint32_t linear_address(std::uint16_t segment, std::uint16_t offset) {
    return (static_cast<std::uint32_t>(segment) << 4) + offset;
}

// Well-known places in the first megabyte.
namespace bda {
inline constexpr std::uint16_t segment = 0x0040;
inline constexpr std::uint16_t shift_flags = 0x0017;     // keyboard shift state byte
inline constexpr std::uint16_t keyboard_head = 0x001A;   // word: offset of the next key
inline constexpr std::uint16_t keyboard_tail = 0x001C;   // word: offset of the next free slot
inline constexpr std::uint16_t keyboard_buffer = 0x001E; // 16 words up to 003Dh
inline constexpr std::uint16_t keyboard_buffer_end = 0x003E;
inline constexpr std::uint16_t video_mode = 0x0049;      // byte: current video mode
inline constexpr std::uint16_t video_columns = 0x004A;   // word: columns on screen
inline constexpr std::uint16_t page_size = 0x004C;       // word: bytes of one page
inline constexpr std::uint16_t page_start = 0x004E;      // word: offset of the active page
inline constexpr std::uint16_t cursor_position = 0x0050; // 8 words: column, row of each page
inline constexpr std::uint16_t cursor_shape = 0x0060;    // word: end line (low), start (high)
inline constexpr std::uint16_t active_page = 0x0062;
inline constexpr std::uint16_t crtc_base = 0x0063;      // word: 3D4h
inline constexpr std::uint16_t rows_minus_one = 0x0084; // byte: 24
inline constexpr std::uint16_t char_height = 0x0085;    // word: 16
} // namespace bda

inline constexpr std::uint16_t text_segment = 0xB800;
inline constexpr std::uint16_t mono_text_segment = 0xB000;
inline constexpr std::uint16_t graphics_segment = 0xA000;
inline constexpr std::uint32_t text_memory_size = 0x8000;    // 32 KB of colour text memory
inline constexpr std::uint32_t graphics_memory_size = 64000; // mode 13h: 320 x 200

class Memory {
  public:
    static constexpr std::uint32_t size = 0x100000;         // the first megabyte
    static constexpr std::uint32_t segment_reach = 0x10000; // bytes one segment spans
    // FFFF:FFFF plus a window of a whole segment from there.
    static constexpr std::uint32_t addressable = 0xFFFF0 + 2 * segment_reach;

    Memory() : bytes_(addressable, 0) {}

    std::uint8_t read8(std::uint16_t segment, std::uint16_t offset) const;
    std::uint16_t read16(std::uint16_t segment, std::uint16_t offset) const;
    void write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    void write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

    // A window of `length` bytes from segment:offset; a length beyond one
    // segment's 64 KB is cut there.
    std::span<std::uint8_t> span(std::uint16_t segment, std::uint16_t offset, std::uint32_t length);
    std::span<const std::uint8_t> span(std::uint16_t segment, std::uint16_t offset,
                                       std::uint32_t length) const;

    std::span<std::uint8_t> text_memory() { return span(text_segment, 0, text_memory_size); }
    std::span<const std::uint8_t> text_memory() const {
        return span(text_segment, 0, text_memory_size);
    }
    std::span<std::uint8_t> graphics_memory() {
        return span(graphics_segment, 0, graphics_memory_size);
    }
    std::span<const std::uint8_t> graphics_memory() const {
        return span(graphics_segment, 0, graphics_memory_size);
    }

  private:
    std::vector<std::uint8_t> bytes_; // owner: machine thread
};

} // namespace vorlane
