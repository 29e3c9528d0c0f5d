// The four built-in 8x16 fonts: 256 glyphs of 16 bytes each, bit 7 leftmost.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vorlane {

inline constexpr std::size_t font_bytes = 4096;

// Entry k occupies bytes k * 4096 .. k * 4096 + 4095.
extern const std::array<std::uint8_t, 4 * font_bytes> FontBank;

inline std::span<const std::uint8_t, font_bytes> font_entry(std::size_t k) {
    return std::span<const std::uint8_t, font_bytes>(FontBank.data() + k * font_bytes, font_bytes);
}

} // namespace vorlane
