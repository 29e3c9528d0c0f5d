/*
 * Encodes a picture of the terminal as the escape sequences and UTF-8 glyphs that turn the last
 * picture into it. update() reduces each cell to colours the terminal can show, stores the
 * differing ones in shown_, writes the changed runs from there and puts the cursor in place last.
 * The pen_ and cursor_ members mirror the terminal's own state, so that a setting already in force
 * is not sent again. The bytes therefore have to arrive whole and in order; otherwise forget()
 * must come before the next update().
 */
#include "frontends/terminal/terminal_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "platform/cp437.h"
#include "platform/display_view.h"

namespace vorlane {

namespace {

constexpr char32_t upper_half = U'\u2580';
constexpr char32_t lower_half = U'\u2584';

// Unchanged cells between two changed ones on a row that are written again
// rather than jumped over: a jump costs about as many bytes.
constexpr int rewrite_gap = 3;

// The 16 text colours as the VGA shows them in the text mode the video
// BIOS sets (its standard DAC and palette map), decoded once.
const std::array<Rgb, 16>& standard16() {
    static const std::array<Rgb, 16> colours = [] {
        const DisplayView view = decode_display(mode_picture(0x03));
        std::array<Rgb, 16> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            const auto& c = view.text_colours[i];
            out[i] = {c[0], c[1], c[2]};
        }
        return out;
    }();
    return colours;
}

// The PC's colour order (1 blue, 4 red) as ANSI's (1 red, 4 blue).
constexpr std::array<int, 8> AnsiColour{0, 4, 2, 6, 1, 5, 3, 7};

// The six levels of each channel in the 256-colour cube (entries 16-231).
constexpr std::array<int, 6> CubeLevels{0, 95, 135, 175, 215, 255};

// Squared, which is enough for comparing. The channels become int before the subtraction, so a
// difference may be negative; the largest sum is 195075.
int distance(Rgb a, Rgb b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The strict comparison leaves a tie with the lower level: 115 is 20 away from both 95 and 135 and
// gives level 1.
int nearest_cube_level(int v) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(CubeLevels.size()); ++i) {
        if (std::abs(CubeLevels[static_cast<std::size_t>(i)] - v) <
            std::abs(CubeLevels[static_cast<std::size_t>(best)] - v)) {
            best = i;
        }
    }
    return best;
}

Rgb palette256_colour(std::uint8_t index) {
    if (index < 16) {
        return standard16()[index];
    }
    if (index >= 232) {
        const auto v = static_cast<std::uint8_t>(8 + 10 * (index - 232));
        return {v, v, v};
    }
    // The cube counts blue fastest and red slowest: index 196 gives i = 180, so red is level 5,
    // green 30 % 6 = 0 and blue 0, which is 255, 0, 0.
    const int i = index - 16;
    return {static_cast<std::uint8_t>(CubeLevels[static_cast<std::size_t>(i / 36)]),
            static_cast<std::uint8_t>(CubeLevels[static_cast<std::size_t>(i / 6 % 6)]),
            static_cast<std::uint8_t>(CubeLevels[static_cast<std::size_t>(i % 6)])};
}

void append_number(std::string& out, int n) {
    out += std::to_string(n);
}

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

} // namespace

ColourDepth colour_depth(std::optional<std::string_view> colorterm,
                         std::optional<std::string_view> term) {
    if (colorterm && (*colorterm == "truecolor" || *colorterm == "24bit")) {
        return ColourDepth::truecolor;
    }
    // TERM needs only to contain the word, where COLORTERM must match whole. Direct colour is
    // tested first, so a TERM naming both gets the greater depth.
    if (term &&
        (contains(*term, "truecolor") || contains(*term, "24bit") || contains(*term, "direct"))) {
        return ColourDepth::truecolor;
    }
    if (term && contains(*term, "256col")) {
        return ColourDepth::palette256;
    }
    return ColourDepth::palette16;
}

// Starts from the nearest cube entry and lets a grey replace it only when strictly nearer. For
// 128, 128, 128 each channel goes to level 2 (135), entry 102 at distance 147; the mean gives step
// 12, entry 244, which is exactly 128 and wins.
std::uint8_t nearest_palette256(Rgb c) {
    const int r = nearest_cube_level(c.r);
    const int g = nearest_cube_level(c.g);
    const int b = nearest_cube_level(c.b);
    auto best = static_cast<std::uint8_t>(16 + 36 * r + 6 * g + b);
    int best_distance = distance(c, palette256_colour(best));
    // The grey nearest to the colour's mean, and its neighbours.
    const int mean = (c.r + c.g + c.b) / 3;
    // Adding 5 before dividing rounds to the nearest grey, 8 + 10 * step. A mean of 255 would give
    // 25, so the clamp holds it at the last.
    const int step = std::clamp((mean - 8 + 5) / 10, 0, 23);
    for (int s = std::max(0, step - 1); s <= std::min(23, step + 1); ++s) {
        const auto grey = static_cast<std::uint8_t>(232 + s);
        const int d = distance(c, palette256_colour(grey));
        if (d < best_distance) {
            best = grey;
            best_distance = d;
        }
    }
    return best;
}

std::uint8_t nearest_standard16(Rgb c) {
    std::uint8_t best = 0;
    int best_distance = std::numeric_limits<int>::max();
    const std::array<Rgb, 16>& standard = standard16();
    for (std::uint8_t i = 0; i < standard.size(); ++i) {
        const int d = distance(c, standard[i]);
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

Rgb standard16_colour(std::uint8_t index) {
    return standard16()[index & 0x0F];
}

TerminalWriter::TerminalWriter(ColourDepth depth, bool synchronized)
    : depth_(depth), synchronized_(synchronized) {}

// The pen's colour strings may keep their old text, because they count only while pen_plain_ is
// false. Row -1 matches no row, so the next move names both row and column.
void TerminalWriter::forget() {
    known_ = false;
    pen_plain_.reset();
    pen_row_ = -1;
    pen_column_ = -1;
    cursor_visible_.reset();
    cursor_shape_.reset();
}

// A cell in the colours the terminal shows for it, so that two colours it
// shows alike compare equal; the terminal's own colours carry none.
TerminalCell TerminalWriter::as_shown(const TerminalCell& cell) const {
    TerminalCell shown = cell;
    if (cell.plain) {
        shown.foreground = {};
        shown.background = {};
        return shown;
    }
    switch (depth_) {
    case ColourDepth::truecolor:
        break;
    case ColourDepth::palette256:
        shown.foreground = palette256_colour(nearest_palette256(cell.foreground));
        shown.background = palette256_colour(nearest_palette256(cell.background));
        break;
    case ColourDepth::palette16:
        shown.foreground = standard16()[nearest_standard16(cell.foreground)];
        shown.background = standard16()[nearest_standard16(cell.background)];
        break;
    }
    return shown;
}

std::string TerminalWriter::update(const TerminalFrame& frame) {
    std::string body;
    // The colours are reset before the clear, since a terminal may fill erased cells with the
    // current background. Blank plain cells of the new frame then need no bytes.
    if (!known_ || frame.columns != shown_.columns || frame.rows != shown_.rows) {
        // Cleared in the terminal's own colours: every cell a plain blank.
        body += "\x1b[0m\x1b[2J";
        shown_ = TerminalFrame(frame.columns, frame.rows);
        pen_plain_ = true;
        known_ = true;
    }
    // One flag for each cell, at row * columns + column. frame.cells must hold exactly columns *
    // rows cells, because the same index is used on shown_.
    std::vector<bool> changed(frame.cells.size());
    bool any = false;
    for (std::size_t i = 0; i < frame.cells.size(); ++i) {
        const TerminalCell cell = as_shown(frame.cells[i]);
        if (!(cell == shown_.cells[i])) {
            shown_.cells[i] = cell;
            changed[i] = true;
            any = true;
        }
    }
    // An unknown visibility is an empty optional, which equals neither true nor false and so
    // counts as a change. A hidden cursor that only moves does not.
    const bool cursor_changes = cursor_visible_ != frame.cursor.visible ||
                                (frame.cursor.visible && !(frame.cursor == shown_.cursor));
    if (!any && !cursor_changes && body.empty()) {
        return {};
    }

    std::string out;
    if (synchronized_) {
        out += terminal_codes::synchronized_begin;
    }
    if (any && cursor_visible_.value_or(true) && !synchronized_) {
        // The cursor would be seen jumping over the screen as it draws.
        out += "\x1b[?25l";
        cursor_visible_ = false;
    }
    out += body;
    for (int row = 0; row < frame.rows; ++row) {
        int column = 0;
        while (column < frame.columns) {
            if (!changed[static_cast<std::size_t>(row * frame.columns + column)]) {
                ++column;
                continue;
            }
            // A run of changed cells, taking in short gaps of unchanged ones.
            const int first = column;
            int last = column;
            int gap = 0;
            // Looks ahead until more than rewrite_gap unchanged cells follow each other. Changes
            // at columns 5 and 9 become one run, 5 to 9; at 5 and 10 the gap reaches 4 and the run
            // is 5 alone. Only a changed cell moves `last`, so a run never ends in unchanged ones.
            for (int c = column + 1; c < frame.columns && gap <= rewrite_gap; ++c) {
                if (changed[static_cast<std::size_t>(row * frame.columns + c)]) {
                    last = c;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            write_cells(out, row, first, last);
            column = last + 1;
        }
    }
    write_cursor(out, frame.cursor);
    shown_.cursor = frame.cursor;
    if (synchronized_) {
        out += terminal_codes::synchronized_end;
    }
    return out;
}

void TerminalWriter::write_cells(std::string& out, int row, int first, int last) {
    move_to(out, row, first);
    for (int column = first; column <= last; ++column) {
        const TerminalCell& cell = shown_.at(column, row);
        if (block_picture_ && !cell.plain && (cell.glyph == U' ' || cell.glyph == upper_half)) {
            write_block_cell(out, cell);
            continue;
        }
        // Each glyph must fill exactly one terminal column: the pen's column is counted from
        // `last` afterwards, and a wider glyph would misplace later writes on the row.
        set_colours(out, cell);
        append_utf8(out, cell.glyph);
    }
    // Without wrapping the cursor stays on the last column once it is written.
    pen_column_ = last + 1 < shown_.columns ? last + 1 : -1;
}

void TerminalWriter::move_to(std::string& out, int row, int column) {
    if (pen_row_ == row && pen_column_ == column) {
        return;
    }
    out += "\x1b[";
    // After a run that ended in the last column the row is still known, so the short form serves.
    // Terminals count from 1: row 4, column 9 is sent as 5;10H, or as 10G within the row.
    if (pen_row_ == row) {
        // Along the row: only the column.
        append_number(out, column + 1);
        out += 'G';
    } else {
        append_number(out, row + 1);
        out += ';';
        append_number(out, column + 1);
        out += 'H';
    }
    pen_row_ = row;
    pen_column_ = column;
}

// Gives only the parameter, without the escape and the final m, so that set_pen() can join two and
// compare them with the pen as text. It is never empty, which set_pen() takes to mean that the
// colour does not matter.
std::string TerminalWriter::colour_parameter(const Rgb& c, bool background) const {
    std::string p;
    switch (depth_) {
    case ColourDepth::truecolor:
        p = background ? "48;2;" : "38;2;";
        append_number(p, c.r);
        p += ';';
        append_number(p, c.g);
        p += ';';
        append_number(p, c.b);
        break;
    case ColourDepth::palette256:
        p = background ? "48;5;" : "38;5;";
        append_number(p, nearest_palette256(c));
        break;
    case ColourDepth::palette16: {
        // Index 12 has low bits 4, which AnsiColour turns into 1, and is not below 8, so it
        // becomes 91 as foreground and 101 as background.
        const int index = nearest_standard16(c);
        const int ansi = AnsiColour[static_cast<std::size_t>(index & 7)];
        const int base = background ? (index < 8 ? 40 : 100) : (index < 8 ? 30 : 90);
        append_number(p, base + ansi);
        break;
    }
    }
    return p;
}

void TerminalWriter::write_block_cell(std::string& out, const TerminalCell& cell) {
    const std::string bottom = colour_parameter(cell.background, true);
    if (cell.glyph == U' ') {
        // All of it the background colour: a blank, whose colour no font can
        // leave a gap in (a full block drawn narrower than its cell would).
        set_pen(out, {}, bottom);
        out += ' ';
        return;
    }
    // An upper half block, or a lower one with the colours swapped.
    const std::string top = colour_parameter(cell.foreground, false);
    const std::string top_as_background = colour_parameter(cell.foreground, true);
    const std::string bottom_as_foreground = colour_parameter(cell.background, false);
    const bool known = pen_plain_ == false;
    const auto cost = [&](const std::string& foreground, const std::string& background) {
        return (!known || foreground != pen_foreground_ ? foreground.size() + 3 : 0) +
               (!known || background != pen_background_ ? background.size() + 3 : 0);
    };
    // With the pen at foreground 34 on background 41, a cell with red above blue costs 5 + 5 = 10
    // as an upper half (31 on 44) and 0 as a lower half, so only the glyph is sent. A tie keeps
    // the upper half.
    if (cost(bottom_as_foreground, top_as_background) < cost(top, bottom)) {
        set_pen(out, bottom_as_foreground, top_as_background);
        append_utf8(out, lower_half);
    } else {
        set_pen(out, top, bottom);
        append_utf8(out, upper_half);
    }
}

void TerminalWriter::set_pen(std::string& out, const std::string& foreground,
                             const std::string& background) {
    // False for a plain pen as well as an unknown one. The colour strings cannot be relied on in
    // either case, so both colours are sent, even for a blank that needs only its background.
    const bool known = pen_plain_ == false;
    // A colour not known to be set is set, wanted or not, so that the pen is known.
    const std::string& fg = foreground.empty() && !known ? colour_parameter({}, false) : foreground;
    const std::string& bg = background.empty() && !known ? colour_parameter({}, true) : background;
    const bool new_foreground = !fg.empty() && (!known || fg != pen_foreground_);
    const bool new_background = !bg.empty() && (!known || bg != pen_background_);
    if (!new_foreground && !new_background) {
        return;
    }
    out += "\x1b[";
    if (new_foreground) {
        out += fg;
        pen_foreground_ = fg;
    }
    if (new_background) {
        if (new_foreground) {
            out += ';';
        }
        out += bg;
        pen_background_ = bg;
    }
    out += 'm';
    pen_plain_ = false;
}

void TerminalWriter::set_colours(std::string& out, const TerminalCell& cell) {
    if (cell.plain) {
        if (pen_plain_ != true) {
            out += "\x1b[0m";
            pen_plain_ = true;
        }
        return;
    }
    set_pen(out, colour_parameter(cell.foreground, false), colour_parameter(cell.background, true));
}

void TerminalWriter::write_cursor(std::string& out, const TerminalCursor& cursor) {
    if (!cursor.visible) {
        if (cursor_visible_ != false) {
            out += "\x1b[?25l";
            cursor_visible_ = false;
        }
        return;
    }
    if (cursor_shape_ != cursor.shape) {
        // Blinking, as the VGA's cursor blinks.
        out += cursor.shape == CursorShape::block ? "\x1b[1 q" : "\x1b[3 q";
        cursor_shape_ = cursor.shape;
    }
    // A hidden cursor is moved before it is shown, so that it does not flash at its old place.
    move_to(out, cursor.row, cursor.column);
    if (cursor_visible_ != true) {
        out += "\x1b[?25h";
        cursor_visible_ = true;
    }
}

} // namespace vorlane
