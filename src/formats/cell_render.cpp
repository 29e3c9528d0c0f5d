#include "formats/cell_render.h"

#include <algorithm>

#include "platform/machine.h"

namespace vorlane {

namespace {
constexpr int page_rows = 25;
constexpr int row_pixels = 16;
constexpr std::size_t row_bytes = sizeof(CellRow);
} // namespace

RgbaImage render_cells(const CellImage& image, std::span<const std::uint8_t> font) {
    if (image.rows.size() > render_row_limit) {
        return {};
    }
    Machine machine(MachineProfile{});
    if (font.size() == 256 * 16) {
        machine.vga.load_font(font, 256, 0, 16);
    }
    machine.vga.sequencer.eight_dot = true;
    machine.vga.attribute.blink = !image.ice_colours;
    machine.vga.crtc.cursor_off = true; // no cursor in a picture
    RgbaImage out;
    out.width = 640;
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
