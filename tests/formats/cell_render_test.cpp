// Art drawn straight from its cells into 16 palette indexes against the
// program's own renderer: the same pixels, and the palette PNG the issue
// tool writes holds them.
#include <gtest/gtest.h>

#include <string>

#include "data/font_bank.h"
#include "formats/ansi.h"
#include "formats/cell_render.h"
#include "platform/render/png.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

// Every character in every attribute, one cell each: 820 rows of 80 cells.
CellImage every_cell(bool ice) {
    CellImage image;
    image.ice_colours = ice;
    // 65536 cells fill 819 rows and 16 cells of the last. The character changes fastest: n = 300
    // is character 44 in attribute 1, at column 60 of row 3, counted from 0.
    for (std::size_t n = 0; n < 256 * 256; ++n) {
        if (n % 80 == 0) {
            image.rows.emplace_back();
        }
        CellRow& row = image.rows.back();
        row[n % 80 * 2] = static_cast<std::uint8_t>(n % 256);
        row[n % 80 * 2 + 1] = static_cast<std::uint8_t>(n / 256);
    }
    return image;
}

// Looks up each pixel's colour and writes it as four bytes, row by row, with full alpha, the
// layout render_cells gives, so the two can be compared byte by byte. An index outside the palette
// throws from at().
RgbaImage expanded(const IndexedImage& image) {
    RgbaImage out;
    out.width = image.width;
    out.height = image.height;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto& rgb = image.palette.at(image.index_at(x, y));
            out.pixels.insert(out.pixels.end(), {rgb[0], rgb[1], rgb[2], 0xFF});
        }
    }
    return out;
}

// The first pixel that differs, as "x,y", or empty.
std::string first_difference(const RgbaImage& a, const RgbaImage& b) {
    // Sizes come first, because the loop below uses one index for both pictures and one width to
    // turn it into a position.
    if (a.width != b.width || a.height != b.height) {
        return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    }
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] != b.pixels[i]) {
            // Four bytes to a pixel: byte 2564 is pixel 641, which in a picture 640 wide is "1,1".
            const std::size_t pixel = i / 4;
            return std::to_string(pixel % static_cast<std::size_t>(a.width)) + "," +
                   std::to_string(pixel / static_cast<std::size_t>(a.width));
        }
    }
    return {};
}

TEST(CellRenderIndexed, EveryCellAsTheRendererDrawsIt) {
    struct Case {
        const char* name;
        bool ice;
        std::size_t font; // entry of the font bank; 0: the VGA's own
    };
    // The same cells are drawn with attribute bit 7 as blinking and as a bright background, then
    // once more with other glyphs.
    for (const Case& c : {Case{"blinking", false, 0}, Case{"ice colours", true, 0},
                          Case{"a font of the bank", false, 2}}) {
        SCOPED_TRACE(c.name);
        const CellImage image = every_cell(c.ice);
        // An empty span stands for the VGA's own font. Both branches name the span type so that
        // the conditional has a single type.
        const auto font = c.font > 0 ? std::span<const std::uint8_t>(font_entry(c.font))
                                     : std::span<const std::uint8_t>();
        const IndexedImage indexed = render_cells_indexed(image, font);
        ASSERT_EQ(indexed.width, 640);
        ASSERT_EQ(indexed.height, 820 * 16);
        EXPECT_EQ(first_difference(expanded(indexed), render_cells(image, font)), "");
    }
}

TEST(CellRenderIndexed, TooManyRowsGiveNoPicture) {
    CellImage image;
    // One row over the limit. The renderer answers with an empty picture, and png_bytes must pass
    // that on as no bytes, not as a file without pixels.
    image.rows.resize(render_row_limit + 1);
    EXPECT_TRUE(render_cells_indexed(image).pixels.empty());
    EXPECT_TRUE(png_bytes(render_cells_indexed(image)).empty());
}

// A screen, four screens and the whole table of cells (820 rows): the
// three sizes the writer deflates at a level of its own.
TEST(CellRenderIndexed, ThePaletteFileHoldsThePixels) {
    testing::ScratchDir dir;
    for (const std::size_t rows : {std::size_t{25}, std::size_t{100}, std::size_t{820}}) {
        SCOPED_TRACE(::testing::Message() << rows << " rows");
        CellImage image = every_cell(true);
        image.rows.resize(rows);
        const IndexedImage indexed = render_cells_indexed(image);
        const std::string path = (dir / "cells.png").string();
        ASSERT_TRUE(write_png(path, indexed));
        const auto file = dir.read("cells.png");
        ASSERT_TRUE(file);
        // IHDR: bit depth 4, colour type 3 (palette); then a PLTE of 16 entries.
        ASSERT_GT(file->size(), 41u);
        EXPECT_EQ(static_cast<int>((*file)[24]), 4);
        EXPECT_EQ(static_cast<int>((*file)[25]), 3);
        EXPECT_EQ(file->substr(37, 4), "PLTE");
        EXPECT_EQ(static_cast<unsigned char>((*file)[36]), 48u) << "16 colours of 3 bytes";
        // libpng reads it back, its checksums and all.
        RgbaImage read;
        ASSERT_TRUE(read_png(path, read));
        EXPECT_EQ(read.height, static_cast<int>(rows) * 16);
        EXPECT_EQ(first_difference(read, expanded(indexed)), "");
    }
}

TEST(CellRenderIndexed, TheIssueToolWritesThatPicture) {
    testing::ScratchDir dir;
    // Bold and red carry on into the second word, which adds blinking and a blue background:
    // attribute 0x9C. The second line has a full block and the three shades.
    dir.write("a.ans", "\x1B[1;31mhello \x1B[5;44mblink\x1B[0m\r\n\xDB\xB0\xB1\xB2 end");
    ASSERT_EQ(testing::run_issue_tool("render " + (dir / "a.ans").string() + " " +
                                      (dir / "a.png").string()),
              0);
    const auto art = dir.read("a.ans");
    ASSERT_TRUE(art);
    // The span only views the string in art, which has to stay alive while it is parsed.
    const CellImage cells = parse_ansi(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(art->data()), art->size()));
    RgbaImage written;
    ASSERT_TRUE(read_png((dir / "a.png").string(), written));
    EXPECT_EQ(first_difference(written, render_cells(cells)), "");
}

} // namespace
} // namespace vorlane
