#include "formats/cell_render.h"

#include <algorithm>
#include <array>

namespace vorlane {

namespace {

constexpr int page_rows = 25;
constexpr int row_pixels = 16;
constexpr std::size_t row_bytes = sizeof(CellRow);
constexpr int picture_width = 640;
constexpr std::size_t glyph_bytes = 16;

// The text mode as the video BIOS sets it, then the picture's font and
// blink; no cursor in a picture.
VideoState picture_state(const CellImage& image, std::span<const std::uint8_t> font,
                         CellWidth width) {
    VideoState state = mode_picture(0x03);
    if (font.size() == 256 * glyph_bytes) {
        load_glyphs(state.font, font, 256, 0, 16);
    }
    state.sequencer.eight_dot = width == CellWidth::eight;
    state.attribute.blink = !image.ice_colours;
    state.crtc.cursor_off = true;
    state.machine_us = 0; // the blink phase in which blinking cells are shown
    return state;
}

} // namespace

IndexedImage render_cells_indexed(const CellImage& image, std::span<const std::uint8_t> font) {
    if (image.rows.size() > render_row_limit) {
        return {};
    }
    // The colours as the VGA's palette map and DAC give them in the text
    // mode the video BIOS sets.
    const DisplayView view = decode_display(picture_state(image, font, CellWidth::eight));
    const std::span<const std::uint8_t> glyphs =
        font.size() == 256 * glyph_bytes ? font : std::span<const std::uint8_t>(StandardFont8x16);
    IndexedImage out;
    out.width = picture_width;
    out.height = static_cast<int>(image.rows.size()) * row_pixels;
    out.palette = view.text_colours;
    out.pixels.resize(out.row_stride() * static_cast<std::size_t>(out.height));
    std::uint8_t* pixel = out.pixels.data();
    // A cell's eight dots of a line are four bytes of two pixels; each byte
    // is one of four pairs of its two colours, picked by two glyph bits.
    std::array<std::array<std::uint8_t, 4>, art_columns> pairs{};
    for (const CellRow& row : image.rows) {
        for (std::size_t cell = 0; cell < pairs.size(); ++cell) {
            const std::uint8_t attribute = row[cell * 2 + 1];
            // Blinking cells are drawn in the phase that shows them.
            const auto background = static_cast<std::uint8_t>(
                image.ice_colours ? attribute >> 4 : (attribute >> 4) & 0x07);
            const auto foreground = static_cast<std::uint8_t>(attribute & 0x0F);
            for (std::size_t bits = 0; bits < 4; ++bits) {
                const std::uint8_t left = (bits & 2) != 0 ? foreground : background;
                const std::uint8_t right = (bits & 1) != 0 ? foreground : background;
                pairs[cell][bits] = static_cast<std::uint8_t>(left << 4 | right);
            }
        }
        for (std::size_t line = 0; line < glyph_bytes; ++line) {
            *pixel++ = 0; // the row's filter byte
            for (std::size_t cell = 0; cell < pairs.size(); ++cell) {
                const std::uint8_t bits = glyphs[row[cell * 2] * glyph_bytes + line];
                const auto& pair = pairs[cell];
                *pixel++ = pair[bits >> 6];
                *pixel++ = pair[(bits >> 4) & 3];
                *pixel++ = pair[(bits >> 2) & 3];
                *pixel++ = pair[bits & 3];
            }
        }
    }
    return out;
}

RgbaImage render_cells(const CellImage& image, std::span<const std::uint8_t> font,
                       CellWidth width) {
    if (image.rows.size() > render_row_limit) {
        return {};
    }
    VideoState state = picture_state(image, font, width);
    RgbaImage out;
    out.width = width == CellWidth::eight ? picture_width : 720;
    out.height = static_cast<int>(image.rows.size()) * row_pixels;
    out.pixels.assign(
        static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    RgbaImage page;
    for (std::size_t first = 0; first < image.rows.size(); first += page_rows) {
        std::fill(state.text.begin(), state.text.end(), std::uint8_t{0});
        const std::size_t count = std::min<std::size_t>(page_rows, image.rows.size() - first);
        for (std::size_t r = 0; r < count; ++r) {
            const auto& row = image.rows[first + r];
            std::copy(row.begin(), row.end(),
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
