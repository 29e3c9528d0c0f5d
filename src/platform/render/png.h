// PNG files of rendered frames (snapshots, test fixtures, the contact sheet).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/renderer.h"

namespace vorlane {

// A picture of at most 16 colours (text-mode art) as a palette PNG holds
// it: 4 bits a pixel, two pixels a byte (the left one in the high half),
// each row in (width + 1) / 2 bytes after a 0 (the PNG's filter byte: none),
// rows top to bottom, so that the encoder deflates the rows as they are.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::array<std::array<std::uint8_t, 3>, 16> palette{}; // red, green, blue
    std::vector<std::uint8_t> pixels;                      // row_stride() bytes a row

    std::size_t row_bytes() const { return (static_cast<std::size_t>(width) + 1) / 2; }
    std::size_t row_stride() const { return row_bytes() + 1; }
    std::uint8_t index_at(int x, int y) const {
        const std::uint8_t pair = pixels[static_cast<std::size_t>(y) * row_stride() + 1 +
                                         static_cast<std::size_t>(x) / 2];
        return x % 2 == 0 ? pair >> 4 : pair & 0x0F;
    }
};

// The image as the bytes of a PNG file; empty when it cannot be encoded.
// An indexed image becomes a 16-colour palette PNG of 4 bits a pixel,
// deflated for speed: a tall piece of art is written in a moment.
std::vector<std::uint8_t> png_bytes(const RgbaImage& image);
std::vector<std::uint8_t> png_bytes(const IndexedImage& image);
// Written through the output layer, so a failed write leaves the file that
// was there; false with the problem ("'PATH': reason") in `problem` when given.
bool write_png(const std::string& path, const RgbaImage& image, std::string* problem = nullptr);
bool write_png(const std::string& path, const IndexedImage& image, std::string* problem = nullptr);
bool read_png(const std::string& path, RgbaImage& image);

} // namespace vorlane
