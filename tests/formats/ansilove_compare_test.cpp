// The ANSI reader against a renderer we did not write: every piece of the
// shared test art drawn by both, compared pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "formats/ansi.h"
#include "formats/cell_render.h"
#include "platform/render/png.h"
#include "platform/vga.h"
#include "support/magazine_run.h"
#include "support/testdata.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The piece as the other renderer reads it, so that only real differences
// remain: it always cuts 129 bytes for a SAUCE record (losing the last byte
// of art when no Ctrl-Z stands before the record), a line feed also returns
// to column 1 and a carriage return is ignored, and a tab moves 8 columns on.
std::vector<std::uint8_t> as_the_other_renderer_reads_it(const std::vector<std::uint8_t>& file) {
    const auto sauce = read_sauce(file);
    std::size_t end = file.size();
    if (sauce) {
        end = file.size() - 129;
    }
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < end; ++i) {
        const std::uint8_t c = file[i];
        if (c == 0x1A) {
            break;
        }
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            out.push_back('\r');
            out.push_back('\n');
        } else if (c == '\t') {
            for (const char k : std::string("\x1B[8C")) {
                out.push_back(static_cast<std::uint8_t>(k));
            }
        } else {
            out.push_back(c);
        }
    }
    return out;
}

struct Difference {
    long pixels = 0;
    int first_row = -1;
    std::set<int> codes; // the characters of the cells that differ
};

Difference compare(const RgbaImage& ours, const RgbaImage& theirs, const CellImage& cells,
                   int rows) {
    Difference d;
    for (int y = 0; y < rows * 16; ++y) {
        for (int x = 0; x < 640; ++x) {
            const auto at = static_cast<std::size_t>((y * 640 + x) * 4);
            const auto at_theirs = static_cast<std::size_t>((y * theirs.width + x) * 4);
            for (std::size_t k = 0; k < 3; ++k) {
                if (ours.pixels[at + k] != theirs.pixels[at_theirs + k]) {
                    ++d.pixels;
                    if (d.first_row < 0) {
                        d.first_row = y / 16;
                    }
                    d.codes.insert(cells.rows[static_cast<std::size_t>(y / 16)]
                                             [static_cast<std::size_t>(x / 8 * 2)]);
                    break;
                }
            }
        }
    }
    return d;
}

bool run_ansilove(const fs::path& in, const fs::path& out, bool ice) {
    const std::string command = "ansilove -f 80x25 -b 8 " + std::string(ice ? "-i " : "") + "'" +
                                in.string() + "' -o '" + out.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The other renderer draws with a code page 437 font of its own, whose
// glyphs differ from the VGA's in a few dozen characters ("-", "M", "m",
// "w", "v", "■" among them). To compare what the readers make of the art and
// not the two fonts, its glyphs are read back from a probe: every character
// once, light grey on black, 64 to a row.
std::vector<std::uint8_t> other_renderers_font(const fs::path& scratch) {
    std::vector<std::uint8_t> probe;
    std::vector<int> codes;
    for (int c = 0; c < 256; ++c) {
        // Control codes that move the cursor or end the art cannot be drawn.
        if (c == '\t' || c == '\n' || c == '\r' || c == 0x1A || c == 0x1B) {
            probe.push_back(' ');
        } else {
            probe.push_back(static_cast<std::uint8_t>(c));
        }
        codes.push_back(c);
    }
    const fs::path probe_file = scratch / "font-probe.ans";
    std::ofstream(probe_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(probe.data()),
               static_cast<std::streamsize>(probe.size()));
    const fs::path probe_png = scratch / "font-probe.png";
    std::vector<std::uint8_t> font(StandardFont8x16.begin(), StandardFont8x16.end());
    RgbaImage drawn;
    if (!run_ansilove(probe_file, probe_png, false) || !read_png(probe_png.string(), drawn)) {
        ADD_FAILURE() << "the font probe could not be drawn";
        return font;
    }
    for (int c = 0; c < 256; ++c) {
        if (probe[static_cast<std::size_t>(c)] != c) {
            continue; // keeps the VGA glyph
        }
        const int cx = c % 80;
        const int cy = c / 80;
        for (int line = 0; line < 16; ++line) {
            std::uint8_t bits = 0;
            for (int x = 0; x < 8; ++x) {
                const auto at =
                    static_cast<std::size_t>(((cy * 16 + line) * drawn.width + cx * 8 + x) * 4);
                if (drawn.pixels[at] != 0 || drawn.pixels[at + 1] != 0 ||
                    drawn.pixels[at + 2] != 0) {
                    bits = static_cast<std::uint8_t>(bits | (0x80 >> x));
                }
            }
            font[static_cast<std::size_t>(c * 16 + line)] = bits;
        }
    }
    return font;
}

TEST(AnsiConformance, SharedArtMatchesTheOtherRenderer) {
    const auto art = testing::testdata("ans");
    if (!art) {
        VORLANE_TESTDATA_MISSING("ans");
    }
    if (std::system("command -v ansilove >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ansilove is not installed";
    }
    const fs::path dir = *art;
    // A folder of the test's own, removed when it ends; VORLANE_KEEP_RENDERS
    // names a folder to keep both renderers' pictures in.
    const testing::ScratchDir scratch_dir;
    const fs::path& scratch = scratch_dir.path();
    const char* keep = std::getenv("VORLANE_KEEP_RENDERS");
    const auto font = other_renderers_font(scratch);
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".tsv") {
            continue;
        }
        SCOPED_TRACE(name);
        const auto file = read_file(entry.path());
        const auto sauce = read_sauce(file);
        const bool ice = sauce && sauce->ice_colours();
        const fs::path theirs_png = scratch / (name + ".png");
        ASSERT_TRUE(run_ansilove(entry.path(), theirs_png, ice));
        RgbaImage theirs;
        ASSERT_TRUE(read_png(theirs_png.string(), theirs));
        CellImage image = parse_ansi(as_the_other_renderer_reads_it(file));
        image.ice_colours = ice;
        const RgbaImage ours = render_cells(image, font);
        if (keep != nullptr) {
            fs::copy_file(theirs_png, fs::path(keep) / (name + ".png"),
                          fs::copy_options::overwrite_existing);
            write_png((fs::path(keep) / (name + ".ours.png")).string(), ours);
        }
        const int rows = std::min(ours.height, theirs.height) / 16;
        const Difference d = compare(ours, theirs, image, rows);
        std::string codes;
        for (const int c : d.codes) {
            codes += " " + std::to_string(c);
        }
        EXPECT_EQ(d.pixels, 0) << "first differing row " << d.first_row << "; codes" << codes;
        EXPECT_LE(std::abs(ours.height - theirs.height), 16) << "heights differ";
    }
}

} // namespace
} // namespace vorlane
