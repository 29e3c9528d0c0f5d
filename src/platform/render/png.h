// PNG files of rendered frames (snapshots, test fixtures, the contact sheet).
#pragma once

#include <string>

#include "platform/render/renderer.h"

namespace vorlane {

bool write_png(const std::string& path, const RgbaImage& image);
bool read_png(const std::string& path, RgbaImage& image);

} // namespace vorlane
