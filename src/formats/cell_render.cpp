#include "formats/cell_render.h"

#include <algorithm>

namespace vorlane {

namespace {
constexpr int page_rows = 25;
constexpr int row_pixels = 16;
constexpr std::size_t row_bytes = sizeof(CellRow);
} // namespace

RgbaImage render_cells(const CellImage& image, std::span<const std::uint8_t> font,
                       CellWidth width) {
    if (image.rows.size() > render_row_limit) {
        return {};
    }
    // The text mode as the video BIOS sets it, then the picture's cells,
    // font and blink; no cursor in a picture.
    VideoState state = mode_picture(0x03);
    if (font.size() == 256 * 16) {
        load_glyphs(state.font, font, 256, 0, 16);
    }
    state.sequencer.eight_dot = width == CellWidth::eight;
    state.attribute.blink = !image.ice_colours;
    state.crtc.cursor_off = true;
    state.machine_us = 0; // the blink phase in which blinking cells are shown
    RgbaImage out;
    out.width = width == CellWidth::eight ? 640 : 720;
    out.height = static_cast<int>(image.rows.size()) * row_pixels;
    out.pixels.assign(
        static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    RgbaImage page;
    for (std::size_t first = 0; first < image.rows.size(); first += page_rows) {
        std::ranges::fill(state.text, std::uint8_t{0});
        const std::size_t count = std::min<std::size_t>(page_rows, image.rows.size() - first);
        for (std::size_t r = 0; r < count; ++r) {
            std::ranges::copy(image.rows[first + r],
                              state.text.begin() + static_cast<std::ptrdiff_t>(r * row_bytes));
        }
        render_frame(state, page);
        const std::size_t bytes = count * row_pixels * static_cast<std::size_t>(out.width) * 4;
        std::copy_n(page.pixels.begin(), bytes,
                    out.pixels.begin() +
                        static_cast<std::ptrdiff_t>(first * row_pixels *
                                                    static_cast<std::size_t>(out.width) * 4));
    }
    return out;
}

} // namespace vorlane
