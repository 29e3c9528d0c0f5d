/*
 * Turns each segment:offset into an index into one byte vector, so pairs with the same sum, such
 * as 0040:0017 and 0000:0417, share a byte, and spans are live views that see later writes.
 */
#include "platform/memory.h"

#include <algorithm>

namespace vorlane {

namespace {
// Every segment:offset, and a window of up to a segment from it, lies within
// Memory::addressable (FFFF:FFFF is 10FFEFh).
std::uint32_t window(std::uint32_t length) {
    return std::min(length, Memory::segment_reach);
}
} // namespace

std::uint8_t Memory::read8(std::uint16_t segment, std::uint16_t offset) const {
    return bytes_[linear_address(segment, offset)];
}

std::uint16_t Memory::read16(std::uint16_t segment, std::uint16_t offset) const {
    const auto at = linear_address(segment, offset);
    // The high byte is at the next linear address, with no wrap inside the segment: from offset
    // FFFFh it lies 64 KB above the segment's start.
    return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
}

void Memory::write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    bytes_[linear_address(segment, offset)] = value;
}

void Memory::write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    const auto at = linear_address(segment, offset);
    // Low byte first, as read16 expects: 1234h is stored as 34h, 12h.
    bytes_[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::span<std::uint8_t> Memory::span(std::uint16_t segment, std::uint16_t offset,
                                     std::uint32_t length) {
    // subspan needs start plus length within the vector; at worst 10FFEFh + 10000h = 11FFEFh,
    // under the 11FFF0h held.
    return std::span<std::uint8_t>(bytes_).subspan(linear_address(segment, offset), window(length));
}

std::span<const std::uint8_t> Memory::span(std::uint16_t segment, std::uint16_t offset,
                                           std::uint32_t length) const {
    return std::span<const std::uint8_t>(bytes_).subspan(linear_address(segment, offset),
                                                         window(length));
}

} // namespace vorlane
