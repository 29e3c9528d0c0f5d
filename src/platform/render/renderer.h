// Turns the visible state of the VGA into RGBA pixels. Shared by every
// front end and by the snapshots, so a test's picture is the window's.
#pragma once

#include <cstdint>
#include <utility>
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

// Draws only lines `first_line` to `last_line` of a text-mode frame into
// an image of its size (the rest stays as it is): what a frame that differs
// from the one drawn there only in a few lines (a cursor's blink) needs.
// Any other frame is drawn whole.
void render_lines(const VideoState& state, RgbaImage& image, int first_line, int last_line);

// The picture's lines of the text row the cursor is in (it may be cut at
// the top or the bottom of the picture).
std::pair<int, int> cursor_lines(const DisplayView& view);

} // namespace vorlane
