/*
 * Turns ANSI art and raw binary screens into rows of character and attribute pairs, and turns such
 * rows back into either form. Both parsers first call read_sauce, because the record at the end of
 * the file decides where the art stops and whether iCE colours apply. parse_ansi then feeds an
 * AnsiCanvas byte by byte and takes the finished rows from it, while parse_bin copies cells
 * straight across. encode_ansi goes the other way through the same colour table, and make_sauce
 * builds the tail that read_sauce can read back.
 */
#include "formats/ansi.h"

#include <algorithm>
#include <string_view>

namespace vorlane {

namespace {

constexpr std::size_t sauce_size = 128;
constexpr std::size_t comment_line_size = 64;
constexpr std::uint8_t ctrl_z = 0x1A;
constexpr std::uint8_t escape = 0x1B;
// ANSI counts red as 1 and blue as 4, the PC attribute the reverse, so the table swaps 1 with 4
// and 3 with 6. Being its own inverse, it serves both reading and encode_ansi.
constexpr std::array<std::uint8_t, 8> AnsiToPcColour{0, 4, 2, 6, 1, 5, 3, 7};

// The caller must have checked that at + size lies within the bytes. Blanks and zeros go from the
// end alone; those inside the text stay.
std::string field(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.pop_back();
    }
    return text;
}

// Low byte first: the bytes 50 00 (hex) give 80.
std::uint16_t word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Where the art stops: at the file's SAUCE record (and its comments), else
// at its end.
std::size_t art_length(std::span<const std::uint8_t> file, const std::optional<Sauce>& sauce) {
    return sauce ? sauce->art_end : file.size();
}

// The drawing state of an ANSI interpreter over a canvas that grows downwards.
class AnsiCanvas {
  public:
    void put(std::uint8_t c) {
        // Rows come into being here and in erase_line, not when the cursor moves, so trailing
        // moves add no empty rows to the picture.
        CellRow& row = row_at(row_);
        row[static_cast<std::size_t>(column_ * 2)] = c;
        row[static_cast<std::size_t>(column_ * 2 + 1)] = attribute();
        // The wrap happens right after column 80 is written, so a line feed that follows a full
        // row moves down one row more. On the last permitted row the cursor returns to column 1 of
        // that same row.
        if (++column_ == art_columns) {
            column_ = 0;
            move_to_row(row_ + 1);
        }
    }
    void carriage_return() { column_ = 0; }
    void line_feed() { move_to_row(row_ + 1); }
    // From column index 0 the cursor goes to 8; from 77 the next stop would be 80, so it is held
    // at 79.
    void tab() { column_ = std::min(art_columns - 1, (column_ / 8 + 1) * 8); }

    void sequence(char final, const std::vector<int>& args, bool private_mode) {
        if (private_mode) {
            return; // ?7h and the like: terminal modes, nothing drawn
        }
        // A missing or zero count means one step for the cursor moves A to D; the other sequences
        // look at args themselves.
        const int n = args.empty() || args[0] == 0 ? 1 : args[0];
        switch (final) {
        case 'A':
            row_ = std::max(0, row_ - n);
            break;
        case 'B':
            move_to_row(row_ + n);
            break;
        case 'C':
            column_ = std::min(art_columns - 1, column_ + n);
            break;
        case 'D':
            column_ = std::max(0, column_ - n);
            break;
        case 'H':
        case 'f':
            // Positions in the sequence count from 1 and the canvas from 0: "5;10" puts the cursor
            // at row 4, column 9. Missing or zero values mean 1.
            move_to_row((args.empty() ? 1 : std::max(1, args[0])) - 1);
            column_ =
                std::clamp((args.size() < 2 ? 1 : std::max(1, args[1])) - 1, 0, art_columns - 1);
            break;
        case 's':
            // The position alone is saved, not the colours. It was in range when saved, so
            // restoring it needs no clamp.
            saved_ = {row_, column_};
            break;
        case 'u':
            row_ = saved_.first;
            column_ = saved_.second;
            break;
        case 'J':
            if (!args.empty() && args[0] == 2) {
                // Dropping the rows is enough to clear, since row_at makes blank ones again on
                // demand. The colours and the saved position survive.
                rows_.clear();
                row_ = 0;
                column_ = 0;
            }
            break;
        case 'K':
            erase_line();
            break;
        case 'm':
            select_graphic_rendition(args);
            break;
        default:
            break;
        }
    }

    // Moves the rows out, so the canvas is spent after this call.
    CellImage finish(bool ice) {
        CellImage image;
        image.rows = std::move(rows_);
        image.ice_colours = ice;
        return image;
    }

  private:
    // The cursor never leaves the canvas's rows.
    void move_to_row(int row) { row_ = std::clamp(row, 0, art_row_limit - 1); }

    // Fills every gap down to the wanted row with light grey blanks. The reference holds until a
    // later call adds rows or the screen is cleared.
    CellRow& row_at(int row) {
        while (static_cast<int>(rows_.size()) <= row) {
            CellRow blank{};
            for (std::size_t i = 0; i < blank.size(); i += 2) {
                blank[i] = ' ';
                blank[i + 1] = 0x07;
            }
            rows_.push_back(blank);
        }
        return rows_[static_cast<std::size_t>(row)];
    }

    // The high bit of each half comes from bold and blink, and reverse swaps whole halves, so
    // these bits travel too: bold grey on black is 0x0F, and reversed 0xF0.
    std::uint8_t attribute() const {
        std::uint8_t fg = static_cast<std::uint8_t>(foreground_ | (bold_ ? 8 : 0));
        std::uint8_t bg = static_cast<std::uint8_t>(background_ | (blink_ ? 8 : 0));
        if (reverse_) {
            std::swap(fg, bg);
        }
        return static_cast<std::uint8_t>(((bg & 0x0F) << 4) | (fg & 0x0F));
    }

    // Blanks take the current attribute, so a coloured background runs to the right edge. The
    // cursor stays where it is.
    void erase_line() {
        CellRow& row = row_at(row_);
        for (int c = column_; c < art_columns; ++c) {
            row[static_cast<std::size_t>(c * 2)] = ' ';
            row[static_cast<std::size_t>(c * 2 + 1)] = attribute();
        }
    }

    void select_graphic_rendition(const std::vector<int>& args) {
        if (args.empty()) {
            reset_colours();
        }
        // Codes act in order on the state left by earlier sequences. "0;1;33;44" resets, sets
        // bold, then picks foreground 6 and background 1, which makes attribute 0x1E. Unknown
        // codes change nothing.
        for (const int code : args) {
            if (code == 0) {
                reset_colours();
            } else if (code == 1) {
                bold_ = true;
            } else if (code == 5 || code == 6) {
                blink_ = true;
            } else if (code == 7) {
                reverse_ = true;
            } else if (code == 21 || code == 22) {
                bold_ = false;
            } else if (code == 25) {
                blink_ = false;
            } else if (code == 27) {
                reverse_ = false;
            } else if (code >= 30 && code <= 37) {
                foreground_ = AnsiToPcColour[static_cast<std::size_t>(code - 30)];
            } else if (code == 39) {
                foreground_ = 7;
            } else if (code >= 40 && code <= 47) {
                background_ = AnsiToPcColour[static_cast<std::size_t>(code - 40)];
            } else if (code == 49) {
                background_ = 0;
            }
        }
    }

    void reset_colours() {
        foreground_ = 7;
        background_ = 0;
        bold_ = false;
        blink_ = false;
        reverse_ = false;
    }

    std::vector<CellRow> rows_;
    int row_ = 0;
    int column_ = 0;
    std::pair<int, int> saved_{0, 0};
    std::uint8_t foreground_ = 7;
    std::uint8_t background_ = 0;
    bool bold_ = false;
    bool blink_ = false;
    bool reverse_ = false;
};

} // namespace

std::optional<Sauce> read_sauce(std::span<const std::uint8_t> file) {
    if (file.size() < sauce_size) {
        return std::nullopt;
    }
    // The record is found by counting back from the end of the file, and all offsets below are
    // relative to its start.
    const std::size_t at = file.size() - sauce_size;
    if (field(file, at, 7) != "SAUCE00") {
        return std::nullopt;
    }
    Sauce sauce;
    sauce.title = field(file, at + 7, 35);
    sauce.author = field(file, at + 42, 20);
    sauce.group = field(file, at + 62, 20);
    sauce.date = field(file, at + 82, 8);
    sauce.data_type = file[at + 94];
    sauce.file_type = file[at + 95];
    sauce.width = word_at(file, at + 96);
    sauce.height = word_at(file, at + 98);
    const std::uint8_t comment_lines = file[at + 104];
    sauce.flags = file[at + 105];
    sauce.art_end = at;
    // Five bytes of "COMNT" and 64 for each line: two lines take 133 bytes. The size test keeps
    // the subtraction from wrapping below zero; if the block does not fit or lacks its mark, the
    // art ends at the record itself.
    const std::size_t comment_block = 5 + comment_lines * comment_line_size;
    if (comment_lines > 0 && at >= comment_block && field(file, at - comment_block, 5) == "COMNT") {
        sauce.art_end = at - comment_block;
        for (std::size_t i = 0; i < comment_lines; ++i) {
            sauce.comments.push_back(
                field(file, at - comment_block + 5 + i * comment_line_size, comment_line_size));
        }
    }
    // The end-of-file mark before the record belongs to neither.
    if (sauce.art_end > 0 && file[sauce.art_end - 1] == ctrl_z) {
        --sauce.art_end;
    }
    return sauce;
}

std::vector<std::uint8_t> make_sauce(const Sauce& sauce) {
    std::vector<std::uint8_t> out;
    // Cuts long text and pads short text with blanks, so each field keeps its width. The layout
    // depends on this, as the record is built purely by the order of the pushes.
    auto put_field = [&out](std::string_view text, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
        }
    };
    auto put_word = [&out](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    out.push_back(ctrl_z);
    if (!sauce.comments.empty()) {
        put_field("COMNT", 5);
        for (const auto& line : sauce.comments) {
            put_field(line, comment_line_size);
        }
    }
    put_field("SAUCE00", 7);
    put_field(sauce.title, 35);
    put_field(sauce.author, 20);
    put_field(sauce.group, 20);
    put_field(sauce.date, 8);
    // The file size, two words: left 0, which readers of art take as unknown.
    put_word(0);
    put_word(0);
    out.push_back(sauce.data_type);
    out.push_back(sauce.file_type);
    put_word(sauce.width);
    put_word(sauce.height);
    // Two words that read_sauce does not look at; they bring the comment count to offset 104 and
    // the flags to 105.
    put_word(0);
    put_word(0);
    out.push_back(static_cast<std::uint8_t>(sauce.comments.size()));
    out.push_back(sauce.flags);
    put_field("IBM VGA", 22);
    // The font name is padded with zeros rather than blanks. The last 15 of its 22 bytes are what
    // follows the seven characters of "IBM VGA", so the blank inside the name is kept.
    for (std::size_t i = out.size() - 22; i < out.size(); ++i) {
        if (out[i] == ' ' && i >= out.size() - 15) {
            out[i] = 0;
        }
    }
    return out;
}

CellImage parse_ansi(std::span<const std::uint8_t> file) {
    const std::optional<Sauce> sauce = read_sauce(file);
    const std::size_t end = art_length(file, sauce);
    AnsiCanvas canvas;
    std::size_t i = 0;
    while (i < end) {
        const std::uint8_t c = file[i++];
        if (c == ctrl_z) {
            break;
        }
        // An Esc without "[" after it falls through to the switch and is drawn as a character.
        if (c == escape && i < end && file[i] == '[') {
            ++i;
            bool private_mode = false;
            if (i < end && (file[i] == '?' || file[i] == '=')) {
                private_mode = true;
                ++i;
            }
            std::vector<int> args;
            // -1 means no digit seen yet, which tells an empty argument from a zero. ";7" gives 0
            // and 7, while "5;" gives just 5.
            int value = -1;
            while (i < end && ((file[i] >= '0' && file[i] <= '9') || file[i] == ';')) {
                if (file[i] == ';') {
                    args.push_back(std::max(0, value));
                    value = -1;
                } else {
                    // The cap keeps a long run of digits from overflowing the int, yet still
                    // reaches the last row of the canvas.
                    value = std::min(9999, std::max(0, value) * 10 + (file[i] - '0'));
                }
                ++i;
            }
            if (value >= 0) {
                args.push_back(value);
            }
            // The first byte that is neither digit nor ";" ends the sequence and names its action.
            // A sequence cut off by the end of the art is dropped.
            if (i < end) {
                canvas.sequence(static_cast<char>(file[i++]), args, private_mode);
            }
            continue;
        }
        switch (c) {
        case '\r':
            canvas.carriage_return();
            break;
        case '\n':
            canvas.line_feed();
            break;
        case '\t':
            canvas.tab();
            break;
        default:
            canvas.put(c);
            break;
        }
    }
    return canvas.finish(sauce && sauce->ice_colours());
}

std::optional<std::vector<std::uint8_t>> encode_ansi(const CellImage& image) {
    std::vector<std::uint8_t> out;
    // Empty at first, so the first cell writes its colours whatever they are.
    std::optional<std::uint8_t> pen;
    const auto put_text = [&out](std::string_view text) {
        out.insert(out.end(), text.begin(), text.end());
    };
    for (std::size_t r = 0; r < image.rows.size(); ++r) {
        const CellRow& row = image.rows[r];
        for (std::size_t c = 0; c < row.size(); c += 2) {
            const std::uint8_t character = row[c];
            const std::uint8_t attribute = row[c + 1];
            // Rows are written without line ends, so the byte after column 80 is the first
            // character of the next row.
            const bool next_is_bracket =
                c + 2 < row.size() ? row[c + 2] == '['
                                   : r + 1 < image.rows.size() && image.rows[r + 1][0] == '[';
            if (character == '\r' || character == '\n' || character == '\t' ||
                character == ctrl_z || (character == escape && next_is_bracket)) {
                return std::nullopt;
            }
            if (pen != attribute) {
                // Each change starts from a reset, since bold or blink left from the cell before
                // would otherwise stay on. Attribute 0x1E becomes "0;1;33;44".
                std::string sgr = "\x1b[0";
                if ((attribute & 0x08) != 0) {
                    sgr += ";1";
                }
                if ((attribute & 0x80) != 0) {
                    sgr += ";5";
                }
                sgr += ";3" + std::to_string(AnsiToPcColour[attribute & 0x07]);
                sgr += ";4" + std::to_string(AnsiToPcColour[(attribute >> 4) & 0x07]) + "m";
                put_text(sgr);
                pen = attribute;
            }
            out.push_back(character);
        }
    }
    return out;
}

CellImage parse_bin(std::span<const std::uint8_t> file) {
    const std::optional<Sauce> sauce = read_sauce(file);
    const std::size_t end = art_length(file, sauce);
    CellImage image;
    image.ice_colours = sauce && sauce->ice_colours();
    const std::size_t limit = static_cast<std::size_t>(art_row_limit) * sizeof(CellRow);
    // A last row that is cut short still counts: 170 bytes give two rows, the second with five
    // cells from the file and 75 blanks.
    for (std::size_t at = 0; at < std::min(end, limit); at += sizeof(CellRow)) {
        CellRow row{};
        for (std::size_t i = 0; i < row.size(); i += 2) {
            row[i] = ' ';
            row[i + 1] = 0x07;
        }
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), std::min(row.size(), end - at),
                    row.begin());
        image.rows.push_back(row);
    }
    return image;
}

// The inverse of parse_bin for whole rows; the iCE flag is not part of the bytes and must be kept
// elsewhere, as in a SAUCE record.
std::vector<std::uint8_t> cell_bytes(const CellImage& image) {
    std::vector<std::uint8_t> out;
    out.reserve(image.rows.size() * sizeof(CellRow));
    for (const CellRow& row : image.rows) {
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace vorlane
