/*
 * Turns each segment:offset into a linear index, checks the whole range against the megabyte, then
 * touches the bytes.
 */
#include "platform/memory.h"

#include <stdexcept>

namespace vorlane {

namespace {
std::uint32_t checked(std::uint16_t segment, std::uint16_t offset, std::uint32_t length) {
    const std::uint32_t start = linear_address(segment, offset);
    // Addresses do not wrap to 0 as on an 8086: FFFF:000F is the last byte, and FFFF:0010 gives
    // 100000h and throws for a length of 1.
    if (start + length > Memory::size) {
        throw std::out_of_range("memory access beyond the first megabyte");
    }
    return start;
}
} // namespace

std::uint8_t Memory::read8(std::uint16_t segment, std::uint16_t offset) const {
    return bytes_[checked(segment, offset, 1)];
}

std::uint16_t Memory::read16(std::uint16_t segment, std::uint16_t offset) const {
    const auto at = checked(segment, offset, 2);
    // Low byte first. The second byte is the next linear one, even when the offset is FFFFh.
    return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
}

void Memory::write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    bytes_[checked(segment, offset, 1)] = value;
}

void Memory::write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    // Both bytes are checked before either is stored, so a write that throws changes nothing.
    const auto at = checked(segment, offset, 2);
    bytes_[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::span<std::uint8_t> Memory::span(std::uint16_t segment, std::uint16_t offset,
                                     std::uint32_t length) {
    // The span points into bytes_, so writes through it change the machine's memory directly.
    return std::span<std::uint8_t>(bytes_).subspan(checked(segment, offset, length), length);
}

std::span<const std::uint8_t> Memory::span(std::uint16_t segment, std::uint16_t offset,
                                           std::uint32_t length) const {
    return std::span<const std::uint8_t>(bytes_).subspan(checked(segment, offset, length), length);
}

} // namespace vorlane
