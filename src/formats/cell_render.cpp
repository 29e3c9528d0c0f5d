#include "formats/cell_render.h"

#include <algorithm>
#include <array>

#include "platform/machine.h"

namespace vorlane {

namespace {

constexpr int page_rows = 25;
constexpr int row_pixels = 16;
constexpr std::size_t row_bytes = sizeof(CellRow);
constexpr int picture_width = 640;
constexpr std::size_t glyph_bytes = 16;

// A machine whose VGA draws the art: 8-dot cells, the font, bit 7 as the
// art wants it, no cursor.
void prepare_vga(Machine& machine, const CellImage& image, std::span<const std::uint8_t> font) {
    if (font.size() == 256 * glyph_bytes) {
        machine.vga.load_font(font, 256, 0, 16);
    }
    machine.vga.sequencer.eight_dot = true;
    machine.vga.attribute.blink = !image.ice_colours;
    machine.vga.crtc.cursor_off = true; // no cursor in a picture
}

} // namespace

IndexedImage render_cells_indexed(const CellImage& image, std::span<const std::uint8_t> font) {
    if (image.rows.size() > render_row_limit) {
        return {};
    }
    // The colours as the VGA's palette map and DAC give them.
    Machine machine(MachineProfile{});
    prepare_vga(machine, image, font);
    const DisplayView view = decode_display(machine.vga.snapshot());
    const std::span<const std::uint8_t> glyphs =
        font.size() == 256 * glyph_bytes ? font : std::span<const std::uint8_t>(StandardFont8x16);
    IndexedImage out;
    out.width = picture_width;
    out.height = static_cast<int>(image.rows.size()) * row_pixels;
    out.palette = view.text_colours;
    out.pixels.resize(out.row_bytes() * static_cast<std::size_t>(out.height));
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

RgbaImage render_cells(const CellImage& image, std::span<const std::uint8_t> font) {
    if (image.rows.size() > render_row_limit) {
        return {};
    }
    Machine machine(MachineProfile{});
    prepare_vga(machine, image, font);
    RgbaImage out;
    out.width = picture_width;
    out.height = static_cast<int>(image.rows.size()) * row_pixels;
    out.pixels.assign(
        static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    RgbaImage page;
    for (std::size_t first = 0; first < image.rows.size(); first += page_rows) {
        auto text = machine.memory.text_memory();
        std::fill(text.begin(), text.end(), 0);
        const std::size_t count = std::min<std::size_t>(page_rows, image.rows.size() - first);
        for (std::size_t r = 0; r < count; ++r) {
            std::copy(image.rows[first + r].begin(), image.rows[first + r].end(),
                      text.begin() + static_cast<std::ptrdiff_t>(r * row_bytes));
        }
        VideoState state = machine.vga.snapshot();
        state.machine_us = 0; // the blink phase in which blinking cells are shown
        render_frame(state, page);
        const std::size_t bytes = count * row_pixels * static_cast<std::size_t>(out.width) * 4;
        std::copy_n(page.pixels.begin(), bytes,
                    out.pixels.begin() +
                        static_cast<std::ptrdiff_t>(first * row_pixels * out.width * 4));
    }
    return out;
}

} // namespace vorlane
