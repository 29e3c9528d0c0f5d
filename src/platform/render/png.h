// PNG files of rendered frames (snapshots, test fixtures, the contact sheet).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/renderer.h"

namespace vorlane {

// The image as the bytes of a PNG file; empty when it cannot be encoded.
std::vector<std::uint8_t> png_bytes(const RgbaImage& image);
// Written through the output layer, so a failed write leaves the file that
// was there; false with the problem ("'PATH': reason") in `problem` when given.
bool write_png(const std::string& path, const RgbaImage& image, std::string* problem = nullptr);
bool read_png(const std::string& path, RgbaImage& image);

} // namespace vorlane
