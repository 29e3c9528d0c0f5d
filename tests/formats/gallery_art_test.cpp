// The ten gallery pieces of the issue as committed: their heights, their
// SAUCE records, rows written cell by cell up to column 80, the gallery file
// the issue tool makes of them, and what the issue's texts say they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "formats/ansi.h"
#include "support/frame_checks.h"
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
        // No bright backgrounds: the top-ten menu turns blinking on when it
        // closes, so a cell with attribute bit 7 would blink on every later
        // visit. The record says so too.
        std::size_t bright_background = 0;
        for (const CellRow& row : image.rows) {
            for (std::size_t i = 1; i < row.size(); i += 2) {
                bright_background += (row[i] & 0x80) != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(bright_background, 0u);
        EXPECT_FALSE(sauce->ice_colours());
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

// The gallery file of the built issue: every image looks the same on every
// visit (no attribute bit 7, which blinks after the first), and its boxes
// are whole.
TEST(GalleryArt, TheBuiltGalleryShowsTheSameOnEveryVisit) {
    const auto gallery = read_bytes(fs::path(VORLANE_BUILT_ISSUE) / "vorlane.002");
    ASSERT_EQ(gallery.size(), 273920u);
    std::size_t offset = 0;
    for (const Piece& piece : Pieces) {
        SCOPED_TRACE(piece.file);
        const std::span<const std::uint8_t> image(gallery.data() + offset, piece.rows * 160);
        std::size_t blinking = 0;
        for (std::size_t i = 1; i < image.size(); i += 2) {
            blinking += (image[i] & 0x80) != 0 ? 1 : 0;
        }
        EXPECT_EQ(blinking, 0u);
        for (const std::string& fault :
             testing::frame_faults(testing::CellPicture(image, static_cast<int>(piece.rows)))) {
            ADD_FAILURE() << fault;
        }
        offset += image.size();
    }
}

bool shows_nothing(std::uint8_t ch, std::uint8_t attribute) {
    const bool empty_glyph = ch == ' ' || ch == 0 || ch == 0xFF;
    return (attribute & 0xF0) == 0 && (empty_glyph || (attribute & 0x0F) == 0);
}

// A piece is a full composition: at most half its cells show nothing, and
// no stretch of more than six rows is (nearly) empty.
TEST(GalleryArt, EveryPieceFillsItsRows) {
    for (const Piece& piece : Pieces) {
        SCOPED_TRACE(piece.file);
        const CellImage image = parse_ansi(read_bytes(piece_path(piece)));
        std::size_t empty = 0;
        int empty_rows = 0;
        int longest = 0;
        for (const CellRow& row : image.rows) {
            int drawn = 0;
            for (std::size_t i = 0; i < row.size(); i += 2) {
                const bool nothing = shows_nothing(row[i], row[i + 1]);
                empty += nothing ? 1 : 0;
                drawn += nothing ? 0 : 1;
            }
            empty_rows = drawn <= 2 ? empty_rows + 1 : 0;
            longest = std::max(longest, empty_rows);
        }
        EXPECT_LE(empty * 2, image.rows.size() * 80) << empty << " cells show nothing";
        EXPECT_LE(longest, 6) << "rows in a row with nothing drawn";
    }
}

struct Look {
    std::uint8_t ch;
    std::uint8_t foreground;
    std::uint8_t background;
};

std::size_t count_cells(const CellImage& image, bool (*wanted)(const Look&)) {
    std::size_t n = 0;
    for (const CellRow& row : image.rows) {
        for (std::size_t i = 0; i < row.size(); i += 2) {
            const Look look{row[i], static_cast<std::uint8_t>(row[i + 1] & 0x0F),
                            static_cast<std::uint8_t>((row[i + 1] >> 4) & 0x07)};
            n += wanted(look) ? 1 : 0;
        }
    }
    return n;
}

bool is_shade(std::uint8_t ch) {
    return ch == 0xB0 || ch == 0xB1 || ch == 0xB2;
}

struct Promise {
    const char* file;
    const char* what; // as the reviews and the summary put it
    bool (*cell)(const Look&);
    std::size_t at_least;
    std::size_t at_most;
};

constexpr std::size_t any_number = static_cast<std::size_t>(-1);

// What the summary and the reviews say a piece shows, counted in its cells.
const Promise Promises[] = {
    {"08-nightbus.ans", "rain in single cells of light cyan shade characters",
     [](const Look& l) { return (l.ch == 0xB0 || l.ch == 0xB1) && l.foreground == 11; }, 150,
     any_number},
    {"08-nightbus.ans", "no rain of slashes and commas (one slash signs it)",
     [](const Look& l) { return l.ch == '/' || l.ch == ','; }, 0, 1},
    {"09-mothgarden.ans", "wings dithered from light grey into pink",
     [](const Look& l) { return is_shade(l.ch) && l.foreground == 13 && l.background == 7; }, 60,
     any_number},
    {"06-foundry.ans", "orange light on the underside of the grey",
     [](const Look& l) {
         const bool grey = l.foreground == 7 || l.foreground == 8 || l.foreground == 15;
         const bool warm =
             l.foreground == 4 || l.foreground == 6 || l.foreground == 12 || l.foreground == 14;
         return (l.ch == 0xDF && grey && (l.background == 4 || l.background == 6)) ||
                (l.ch == 0xDC && warm && l.background == 7);
     },
     120, any_number},
};

TEST(GalleryArt, ThePiecesShowWhatTheirTextsSay) {
    for (const Promise& promise : Promises) {
        SCOPED_TRACE(std::string(promise.file) + ": " + promise.what);
        const CellImage image = parse_ansi(
            read_bytes(fs::path(VORLANE_SOURCE_DIR) / "issue" / "gallery" / promise.file));
        ASSERT_FALSE(image.rows.empty());
        const std::size_t n = count_cells(image, promise.cell);
        EXPECT_GE(n, promise.at_least);
        EXPECT_LE(n, promise.at_most);
    }
}

} // namespace
} // namespace vorlane
