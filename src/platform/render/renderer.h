// Turns the visible state of the VGA into RGBA pixels. Shared by every
// front end and by the snapshots, so a test's picture is the window's.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display_view.h"
#include "platform/vga.h"

namespace vorlane {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes: R, G, B, A
};

// The VGA's text refresh rate, frames per second.
inline constexpr double vga_refresh_hz = 70.086;

// Frame number at a machine time (drives the cursor and attribute blink).
std::uint64_t frame_at(std::uint64_t machine_us);

// Text modes: 720x400 (9-dot cells) or 640x400 (8-dot). Mode 13h: 640x400,
// each pixel doubled. `image` is resized as needed and reused.
void render_frame(const VideoState& state, RgbaImage& image);

} // namespace vorlane
