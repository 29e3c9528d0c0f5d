// Draws the program's icon from its own art: the ringed planet of the main
// menu's background, through the magazine's own renderer, on a square of
// the screen's black, at each size asked for.
//
//   vorlane-icon OUT_DIR SIZE...     writes OUT_DIR/SIZExSIZE/vorlane.png
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/screen_bank.h"
#include "formats/ansi.h"
#include "formats/cell_render.h"
#include "platform/render/png.h"

namespace {

using vorlane::RgbaImage;

// The planet's cells on the main menu: columns 1-30, rows 6-20 (1-based),
// a square of 240 by 240 pixels in 8x16 cells.
constexpr int first_column = 1;
constexpr int first_row = 6;
constexpr int columns = 30;
constexpr int rows = 15;
constexpr int margin = 8; // pixels of black around it
constexpr int master_size = columns * 8 + 2 * margin;
static_assert(columns * 8 == rows * 16, "the cells make a square");

RgbaImage master_icon() {
    const auto& screen = vorlane::ScreenBank[vorlane::screen_index::main_menu];
    vorlane::CellImage cells = vorlane::parse_bin(screen);
    cells.ice_colours = true; // the magazine shows its screens with bright backgrounds
    const RgbaImage menu = vorlane::render_cells(cells);
    RgbaImage icon;
    icon.width = master_size;
    icon.height = master_size;
    icon.pixels.assign(static_cast<std::size_t>(master_size * master_size) * 4, 0);
    for (std::size_t i = 3; i < icon.pixels.size(); i += 4) {
        icon.pixels[i] = 255;
    }
    const int left = (first_column - 1) * 8;
    const int top = (first_row - 1) * 16;
    for (int y = 0; y < rows * 16; ++y) {
        for (int x = 0; x < columns * 8; ++x) {
            const auto from = static_cast<std::size_t>(((top + y) * menu.width + left + x) * 4);
            const auto to = static_cast<std::size_t>(((margin + y) * master_size + margin + x) * 4);
            for (int c = 0; c < 4; ++c) {
                icon.pixels[to + static_cast<std::size_t>(c)] =
                    menu.pixels[from + static_cast<std::size_t>(c)];
            }
        }
    }
    return icon;
}

// Each pixel of the smaller picture is the mean of the area of the larger
// one that it covers, parts of pixels counted by their part.
RgbaImage scaled(const RgbaImage& in, int size) {
    RgbaImage out;
    out.width = size;
    out.height = size;
    out.pixels.assign(static_cast<std::size_t>(size * size) * 4, 0);
    const double step = static_cast<double>(in.width) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            double weight = 0;
            const double x0 = x * step;
            const double y0 = y * step;
            for (int sy = static_cast<int>(y0); sy < in.height && sy < y0 + step; ++sy) {
                const double wy = std::min<double>(sy + 1, y0 + step) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < in.width && sx < x0 + step; ++sx) {
                    const double wx =
                        std::min<double>(sx + 1, x0 + step) - std::max<double>(sx, x0);
                    const auto at = static_cast<std::size_t>((sy * in.width + sx) * 4);
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += wx * wy * in.pixels[at + static_cast<std::size_t>(c)];
                    }
                    weight += wx * wy;
                }
            }
            const auto at = static_cast<std::size_t>((y * size + x) * 4);
            for (int c = 0; c < 4; ++c) {
                out.pixels[at + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(sum[c] / weight + 0.5);
            }
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vorlane-icon OUT_DIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path out_dir = argv[1];
    const RgbaImage master = master_icon();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > master_size) {
            std::fprintf(stderr, "vorlane-icon: size %s is not 1 to %d\n", argv[i], master_size);
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        std::error_code ec;
        std::filesystem::create_directories(out_dir / name, ec);
        const RgbaImage icon = size == master_size ? master : scaled(master, size);
        if (!vorlane::write_png((out_dir / name / "vorlane.png").string(), icon)) {
            std::fprintf(stderr, "vorlane-icon: cannot write %s\n",
                         (out_dir / name / "vorlane.png").c_str());
            return 1;
        }
    }
    return 0;
}
