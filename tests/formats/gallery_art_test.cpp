// The ten gallery pieces of the issue as committed: their heights, their
// SAUCE records, rows written cell by cell up to column 80, and the gallery
// file the issue tool makes of them.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/ansi.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

struct Piece {
    const char* file;
    std::size_t rows;
    const char* artist;
    const char* group;
};

constexpr std::array<Piece, 10> Pieces{{
    {"01-tidewall.ans", 252, "quillvane", "nocturne ascii"},
    {"02-saltmarsh.ans", 134, "ebbfield", "drowse"},
    {"03-lanternfish.ans", 193, "cinderwick", "helix fauna"},
    {"04-loomweave.ans", 182, "marrowlight", "tessel"},
    {"05-typeset.ans", 154, "ohmwren", "paper kites"},
    {"06-foundry.ans", 211, "slagtooth", "ironwake"},
    {"07-orrery.ans", 247, "vellichor", "quadrant"},
    {"08-nightbus.ans", 111, "tarnlight", "drowse"},
    {"09-mothgarden.ans", 123, "fennmire", "helix fauna"},
    {"10-signoff.ans", 105, "kestrune", "vorlane staff"},
}};

fs::path piece_path(const Piece& piece) {
    return fs::path(VORLANE_SOURCE_DIR) / "issue" / "gallery" / piece.file;
}

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the art writes before its end mark: printable cells, line breaks
// (CR, LF, tab) and escape sequences other than colours.
struct ArtStream {
    std::size_t cells = 0;
    std::size_t line_breaks = 0;
    std::size_t cursor_moves = 0;
};

ArtStream scan(const std::vector<std::uint8_t>& file, std::size_t end) {
    ArtStream out;
    for (std::size_t i = 0; i < end; ++i) {
        const std::uint8_t c = file[i];
        if (c == 0x1A) {
            break;
        }
        if (c == 0x1B && i + 1 < end && file[i + 1] == '[') {
            i += 2;
            while (i < end && !(file[i] >= 0x40 && file[i] <= 0x7E)) {
                ++i;
            }
            if (i < end && file[i] != 'm') {
                ++out.cursor_moves;
            }
            continue;
        }
        if (c == '\r' || c == '\n' || c == '\t') {
            ++out.line_breaks;
        } else {
            ++out.cells;
        }
    }
    return out;
}

TEST(GalleryArt, EachPieceHasItsHeightAndItsSauceRecord) {
    for (const Piece& piece : Pieces) {
        SCOPED_TRACE(piece.file);
        const auto file = read_bytes(piece_path(piece));
        ASSERT_FALSE(file.empty());
        const CellImage image = parse_ansi(file);
        EXPECT_EQ(image.rows.size(), piece.rows);
        const auto sauce = read_sauce(file);
        ASSERT_TRUE(sauce.has_value());
        EXPECT_FALSE(sauce->title.empty());
        EXPECT_EQ(sauce->author, piece.artist);
        EXPECT_EQ(sauce->group, piece.group);
        EXPECT_EQ(sauce->data_type, 1);
        EXPECT_EQ(sauce->file_type, 1);
        EXPECT_EQ(sauce->width, 80);
        EXPECT_EQ(sauce->height, piece.rows);
        bool bright_background = false;
        for (const CellRow& row : image.rows) {
            for (std::size_t i = 1; i < row.size(); i += 2) {
                bright_background = bright_background || (row[i] & 0x80) != 0;
            }
        }
        EXPECT_TRUE(!bright_background || sauce->ice_colours());
    }
}

TEST(GalleryArt, RowsAreWrittenCellByCellUpToColumn80) {
    // No line breaks and no cursor moves: every row is its 80 cells and the
    // wrap after column 80 starts the next, so no cell can lie past it.
    for (const Piece& piece : Pieces) {
        SCOPED_TRACE(piece.file);
        const auto file = read_bytes(piece_path(piece));
        const auto sauce = read_sauce(file);
        ASSERT_TRUE(sauce.has_value());
        const ArtStream art = scan(file, sauce->art_end);
        EXPECT_EQ(art.line_breaks, 0u);
        EXPECT_EQ(art.cursor_moves, 0u);
        EXPECT_EQ(art.cells, piece.rows * 80);
    }
}

TEST(GalleryArt, TheGalleryFileHoldsThePiecesInOrderWithoutPaddingOrCutting) {
    testing::ScratchDir dir;
    std::string arguments = "gallery " + (dir / "vorlane.002").string();
    for (const Piece& piece : Pieces) {
        arguments += " " + piece_path(piece).string();
    }
    ASSERT_EQ(testing::run_issue_tool(arguments), 0);
    const auto gallery = read_bytes(dir / "vorlane.002");
    ASSERT_EQ(gallery.size(), 273920u);
    std::size_t offset = 0;
    for (const Piece& piece : Pieces) {
        SCOPED_TRACE(piece.file);
        const auto cells = cell_bytes(parse_ansi(read_bytes(piece_path(piece))));
        ASSERT_LE(offset + cells.size(), gallery.size());
        EXPECT_TRUE(std::equal(cells.begin(), cells.end(),
                               gallery.begin() + static_cast<std::ptrdiff_t>(offset)));
        offset += cells.size();
    }
    EXPECT_EQ(offset, gallery.size());
}

} // namespace
} // namespace vorlane
