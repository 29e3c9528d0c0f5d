// The built-in pictures of the idle-time displays.
#pragma once

#include <array>
#include <cstdint>

#include "common/text_screen.h"

namespace vorlane {

// The animated saver's cartoon: eleven screens.
extern const std::array<TextScreen, 11> AnimationFrames;

// The intro picture: 96 rows of 80 cells (160 bytes a row).
inline constexpr int intro_rows = 96;
inline constexpr std::size_t intro_row_bytes = 160;
extern const std::array<std::uint8_t, intro_rows * intro_row_bytes> IntroPicture;

// The screen behind the first-run setup menu.
extern const std::array<TextScreen, 1> SetupBackground;

} // namespace vorlane
