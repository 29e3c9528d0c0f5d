// Draws built-in pictures (.bin cells, 160 bytes a row) to PNG through the
// magazine's own renderer, for looking at the art and for the contact sheet.
//
//   vorlane-art-render [--nine] [--blink] [--half] [--columns N] OUT.png FILE...
//
// Each file is drawn whole, its rows one under the other; several files are
// laid out in a grid of N columns (default 1). --nine draws 9-dot cells (the
// end screen is shown in the standard mode), --blink treats attribute bit 7
// as blink caught in its visible phase, --half halves the picture (2x2 mean;
// twice, a quarter).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"

namespace {

constexpr int page_rows = 25;
constexpr int row_pixels = 16;
constexpr std::size_t row_bytes = 160;

struct Options {
    bool nine_dot = false;
    bool blink = false;
    int halvings = 0;
    int columns = 1;
    std::string out;
    std::vector<std::string> files;
};

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One picture, every row of it, as the display shows it page by page.
vorlane::RgbaImage render_picture(const std::vector<std::uint8_t>& cells, const Options& o) {
    vorlane::Machine machine(vorlane::MachineProfile{});
    machine.vga.sequencer.eight_dot = !o.nine_dot;
    machine.vga.attribute.blink = o.blink;
    machine.vga.crtc.cursor_off = true; // no cursor in a picture
    const std::size_t rows = cells.size() / row_bytes;
    vorlane::RgbaImage out;
    out.width = o.nine_dot ? 720 : 640;
    out.height = static_cast<int>(rows) * row_pixels;
    out.pixels.assign(
        static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    vorlane::RgbaImage page;
    for (std::size_t first = 0; first < rows; first += page_rows) {
        auto text = machine.memory.text_memory();
        std::fill(text.begin(), text.end(), 0);
        const std::size_t count = std::min<std::size_t>(page_rows, rows - first);
        std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(first * row_bytes),
                    count * row_bytes, text.begin());
        vorlane::VideoState state = machine.vga.snapshot();
        state.machine_us = 0; // the visible phase of blinking cells
        vorlane::render_frame(state, page);
        const std::size_t bytes = count * row_pixels * static_cast<std::size_t>(out.width) * 4;
        std::copy_n(page.pixels.begin(), bytes,
                    out.pixels.begin() +
                        static_cast<std::ptrdiff_t>(first * row_pixels *
                                                    static_cast<std::size_t>(out.width) * 4));
    }
    return out;
}

vorlane::RgbaImage halve(const vorlane::RgbaImage& in) {
    vorlane::RgbaImage out;
    out.width = in.width / 2;
    out.height = in.height / 2;
    out.pixels.assign(
        static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (std::size_t ch = 0; ch < 4; ++ch) {
                unsigned sum = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        sum += in.pixels[static_cast<std::size_t>(
                                             ((2 * y + dy) * in.width + 2 * x + dx) * 4) +
                                         ch];
                    }
                }
                out.pixels[static_cast<std::size_t>((y * out.width + x) * 4) + ch] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--nine") {
            o.nine_dot = true;
        } else if (arg == "--blink") {
            o.blink = true;
        } else if (arg == "--half") {
            ++o.halvings;
        } else if (arg == "--columns" && i + 1 < argc) {
            o.columns = std::max(1, std::stoi(argv[++i]));
        } else if (o.out.empty()) {
            o.out = arg;
        } else {
            o.files.push_back(arg);
        }
    }
    return !o.out.empty() && !o.files.empty();
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: vorlane-art-render [--nine] [--blink] [--half] [--columns N] "
                             "OUT.png FILE...\n");
        return 2;
    }
    std::vector<vorlane::RgbaImage> pictures;
    for (const auto& path : o.files) {
        const auto cells = read_file(path);
        if (cells.empty() || cells.size() % row_bytes != 0) {
            std::fprintf(stderr, "%s: not rows of 80 cells\n", path.c_str());
            return 1;
        }
        pictures.push_back(render_picture(cells, o));
        for (int k = 0; k < o.halvings; ++k) {
            pictures.back() = halve(pictures.back());
        }
    }
    // A grid of equal cells the size of the largest picture, a gap between them.
    constexpr int gap = 8;
    int cell_w = 0;
    int cell_h = 0;
    for (const auto& p : pictures) {
        cell_w = std::max(cell_w, p.width);
        cell_h = std::max(cell_h, p.height);
    }
    const int count = static_cast<int>(pictures.size());
    const int columns = std::min(o.columns, count);
    const int grid_rows = (count + columns - 1) / columns;
    vorlane::RgbaImage sheet;
    sheet.width = columns * cell_w + (columns - 1) * gap;
    sheet.height = grid_rows * cell_h + (grid_rows - 1) * gap;
    sheet.pixels.assign(
        static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 4, 0);
    for (std::size_t i = 0; i < sheet.pixels.size(); i += 4) {
        sheet.pixels[i + 0] = 40; // the gaps in a dark grey, apart from black art
        sheet.pixels[i + 1] = 40;
        sheet.pixels[i + 2] = 48;
        sheet.pixels[i + 3] = 255;
    }
    for (int k = 0; k < count; ++k) {
        const auto& p = pictures[static_cast<std::size_t>(k)];
        const int x0 = (k % columns) * (cell_w + gap);
        const int y0 = (k / columns) * (cell_h + gap);
        for (int y = 0; y < p.height; ++y) {
            std::copy_n(p.pixels.begin() + static_cast<std::ptrdiff_t>(y * p.width * 4),
                        p.width * 4,
                        sheet.pixels.begin() +
                            static_cast<std::ptrdiff_t>(((y0 + y) * sheet.width + x0) * 4));
        }
    }
    std::string problem;
    if (!vorlane::write_png(o.out, sheet, &problem)) {
        std::fprintf(stderr, "cannot write %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
