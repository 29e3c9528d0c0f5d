// The ANSI gallery: the ten images of "vorlane.002", scrolled full screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vorlane {

inline constexpr std::array<std::uint16_t, 10> GalleryRows{252, 134, 193, 182, 154,
                                                           211, 247, 111, 123, 105};
inline constexpr std::uint32_t gallery_row_bytes = 160;
inline constexpr std::uint32_t gallery_file_bytes = 273920;

void show_gallery_image(std::uint8_t number); // 1-10

// Where image `number` (1-10) starts in the gallery file: the rows of the
// images before it, 160 bytes each.
std::uint32_t gallery_image_offset(std::uint8_t number);
// The first image row shown after a movement key (the second code of an
// extended key) in an image of `rows` rows; any other code leaves it. The
// result stays within 0 to rows - 25.
std::int16_t gallery_first_row_after(std::int16_t first, std::uint8_t code, std::int16_t rows);

} // namespace vorlane
