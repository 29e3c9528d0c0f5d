// One 80x25 colour text screen as the display holds it: 25 rows of 80
// cells, each a character byte (code page 437) and an attribute byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorlane {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;
inline constexpr std::size_t text_screen_bytes = 4000;

using TextScreen = std::array<std::uint8_t, text_screen_bytes>;

// Byte offset of cell (column, row), both 1-based.
constexpr std::size_t cell_offset(int column, int row) {
    return static_cast<std::size_t>(((row - 1) * screen_columns + (column - 1)) * 2);
}

} // namespace vorlane
