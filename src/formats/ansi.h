// ANSI art and binary screens read into rows of text-screen cells: the
// escape sequences art uses (cursor moves, save and restore, colours with
// bold and blink), the wrap after column 80, tabs, and the end at Ctrl-Z or
// at the SAUCE record that describes the piece.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorlane {

inline constexpr int art_columns = 80;
// The most rows a piece is read into: far above any real piece (the
// gallery's longest has 252), so that art which moves the cursor down
// without end still takes a bounded canvas. Moves past it stay on the last
// row; a binary screen's rows past it are not read.
inline constexpr int art_row_limit = 10000;
using CellRow = std::array<std::uint8_t, art_columns * 2>; // character, attribute per cell

// The SAUCE record at the end of a piece (128 bytes starting "SAUCE00"),
// with its comment lines.
struct Sauce {
    std::string title;
    std::string author;
    std::string group;
    std::string date;
    std::uint8_t data_type = 0; // 1 character art, 5 binary text
    std::uint8_t file_type = 0; // for character art: 1 ANSI
    std::uint16_t width = 0;    // TInfo1: columns
    std::uint16_t height = 0;   // TInfo2: rows (often wrong)
    std::uint8_t flags = 0; // bit 0: iCE colours (bit 7 of the attribute is a bright background)
    std::vector<std::string> comments;
    std::size_t art_end = 0; // where the art ends (the comment block or the record)

    bool ice_colours() const { return (flags & 0x01) != 0; }
};

std::optional<Sauce> read_sauce(std::span<const std::uint8_t> file);

// What follows a piece of 80-column ANSI art to describe it: the Ctrl-Z
// that ends the art, the comment block when `sauce` has comments, and the
// 128-byte record (its file-size field 0, the font "IBM VGA").
std::vector<std::uint8_t> make_sauce(const Sauce& sauce);

struct CellImage {
    std::vector<CellRow> rows;
    bool ice_colours = false;
};

// .ans: read up to Ctrl-Z or the SAUCE record. Line feed moves down a row,
// carriage return to column 1, a tab to the next multiple of 8; writing in
// column 80 moves the cursor to column 1 of the next row. At most
// art_row_limit rows.
CellImage parse_ansi(std::span<const std::uint8_t> file);

// .bin: character and attribute pairs, 80 columns a row, up to the SAUCE
// record; at most art_row_limit rows.
CellImage parse_bin(std::span<const std::uint8_t> file);

// The rows as ANSI art that parse_ansi reads back cell for cell, each row
// written out in full (a colour change as one SGR sequence, the cursor
// wrapping after column 80), no line ends, no SAUCE record. Nothing when a
// cell's character would be read as a control (a line feed, carriage
// return, tab, Ctrl-Z, or an Esc before "["): such a piece is kept as .bin.
std::optional<std::vector<std::uint8_t>> encode_ansi(const CellImage& image);

// The rows as the magazine stores them: 160 bytes a row.
std::vector<std::uint8_t> cell_bytes(const CellImage& image);

} // namespace vorlane
