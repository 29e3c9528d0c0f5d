// The terminal's picture: what each character cell of the terminal shows,
// and the bytes that take a terminal from what it shows to a new picture,
// writing only the cells that changed. A pure encoder: it never touches the
// terminal itself, so a test can feed its bytes to a terminal emulator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One character cell: a glyph in a foreground colour on a background
// colour, or, when `plain`, a glyph in the terminal's own colours (the
// margins around the picture, the message of a terminal too small).
struct TerminalCell {
    char32_t glyph = U' ';
    Rgb foreground;
    Rgb background;
    bool plain = true;
    friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

enum class CursorShape { underline, block };

struct TerminalCursor {
    bool visible = false;
    int row = 0; // 0-based, in the terminal's cells
    int column = 0;
    CursorShape shape = CursorShape::underline;
    friend bool operator==(const TerminalCursor&, const TerminalCursor&) = default;
};

// A picture of the whole terminal, row by row.
struct TerminalFrame {
    int columns = 0;
    int rows = 0;
    std::vector<TerminalCell> cells; // columns * rows
    TerminalCursor cursor;

    TerminalFrame() = default;
    TerminalFrame(int c, int r)
        : columns(c), rows(r), cells(static_cast<std::size_t>(c > 0 && r > 0 ? c * r : 0)) {}
    TerminalCell& at(int column, int row) {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
    const TerminalCell& at(int column, int row) const {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
};

// How many colours the terminal shows: any 24-bit colour, the 256 of its
// extended palette, or its 16 standard colours.
enum class ColourDepth { truecolor, palette256, palette16 };

// From the environment: COLORTERM "truecolor" or "24bit", or a TERM that
// names direct colour, give 24-bit colour; a TERM with "256color" the 256;
// anything else the 16.
ColourDepth colour_depth(std::optional<std::string_view> colorterm,
                         std::optional<std::string_view> term);

// The entry of the 256-colour palette (16-255: the 6x6x6 cube and the
// grey ramp, whose colours every terminal agrees on) nearest to `c`.
std::uint8_t nearest_palette256(Rgb c);
// The standard colour (0-15, in the PC's order: 1 blue, 4 red, 8-15 the
// bright ones) nearest to `c`.
std::uint8_t nearest_standard16(Rgb c);
// The colours of the standard 16, as the VGA shows them.
Rgb standard16_colour(std::uint8_t index);

class TerminalWriter {
  public:
    // `synchronized`: the terminal holds what it receives between the
    // begin and end of a synchronized update and shows it in one go.
    TerminalWriter(ColourDepth depth, bool synchronized);

    // The bytes that make the terminal show `frame`, which has the
    // terminal's size; empty when it shows that already. A frame of another
    // size than the last (the terminal was resized) clears the screen and
    // writes everything.
    std::string update(const TerminalFrame& frame);
    // What the terminal shows is no longer known (it was cleared, or given
    // back to the shell for a while): the next update writes everything.
    void forget();

    ColourDepth depth() const { return depth_; }
    void set_synchronized(bool on) { synchronized_ = on; }
    // The frames are pictures in blocks (the graphics mode in half blocks):
    // a cell may be written in whichever of its equal forms needs the fewest
    // colour changes (an upper half block as a lower one with the colours
    // swapped), and a blank sets only its background.
    void set_block_picture(bool on) { block_picture_ = on; }

  private:
    TerminalCell as_shown(const TerminalCell& cell) const;
    void write_cells(std::string& out, int row, int first, int last);
    void move_to(std::string& out, int row, int column);
    void set_colours(std::string& out, const TerminalCell& cell);
    // Sets the colours a glyph needs; an empty one is left as it is.
    void set_pen(std::string& out, const std::string& foreground, const std::string& background);
    // The cell as written: for a block picture, the form of it that costs
    // the fewest bytes from the pen as it is.
    void write_block_cell(std::string& out, const TerminalCell& cell);
    std::string colour_parameter(const Rgb& c, bool background) const;
    void write_cursor(std::string& out, const TerminalCursor& cursor);

    ColourDepth depth_;
    bool synchronized_;
    bool block_picture_ = false;
    bool known_ = false;  // shown_ is what the terminal shows
    TerminalFrame shown_; // what the terminal shows, in the colours it can show
    // The terminal's drawing state after the last write; empty or -1: not known.
    std::optional<bool> pen_plain_; // the terminal's own colours
    std::string pen_foreground_;    // the SGR parameters of the colours in use
    std::string pen_background_;
    int pen_row_ = -1; // where the next glyph goes
    int pen_column_ = -1;
    std::optional<bool> cursor_visible_;
    std::optional<CursorShape> cursor_shape_;
};

// The sequences that set the terminal up for the picture and give it back.
namespace terminal_codes {
inline constexpr std::string_view synchronized_begin = "\x1b[?2026h";
inline constexpr std::string_view synchronized_end = "\x1b[?2026l";
// The alternate screen, cleared; the cursor hidden; no wrapping at the
// right margin, so that writing the last column never scrolls. Alt (Meta)
// with a key sent as Esc and the key (xterm's modes 1036 and 1039, saved
// first): xterm's default sets the eighth bit instead, which would make
// Alt+O an "ï".
inline constexpr std::string_view enter =
    "\x1b[?1036;1039s\x1b[?1036h\x1b[?1039h\x1b[?1049h\x1b[0m\x1b[2J\x1b[?25l\x1b[?7l";
// Colours, cursor shape and visibility, wrapping, the normal screen and the
// Meta modes back.
inline constexpr std::string_view leave =
    "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l\x1b[?1036;1039r";
} // namespace terminal_codes

} // namespace vorlane
