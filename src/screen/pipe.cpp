// The pipe-code writer. A "|" and the (up to) two characters after it set
// the console's current attribute; every other character goes through the
// console. A "|" that does not start a valid code is stored black on black
// under the cursor and the scan goes on with the character after it.
#include "screen/pipe.h"

#include <cstddef>

#include "common/text_screen.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace vorlane {

namespace {

constexpr char code_mark = '|';
constexpr std::size_t code_digits = 2; // characters read after the mark

constexpr std::uint8_t background_bits = 0x70;     // bits 4-6
constexpr std::uint8_t keep_for_background = 0x8F; // foreground and bit 7
constexpr std::uint8_t bright_bit = 0x80;
constexpr std::uint8_t foreground_bits = 0x0F;
constexpr std::uint8_t last_foreground_code = 15;
constexpr std::uint8_t first_background_code = 16;
constexpr std::uint8_t bright_white_code = 31; // white with bit 7 set
constexpr std::uint8_t bright_white = 0x8F;

constexpr std::uint8_t monochrome_mode = 7; // BIOS mode byte of the monochrome adapter

// The decimal or hexadecimal value of a digit, or -1.
int digit_value(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

using CodeRule = std::uint8_t (*)(std::uint8_t attribute, std::uint8_t code);

// The one scan that both writers share; they differ only in the rule that
// turns a valid code into the next attribute.
void write_with_rule(std::string_view text, CodeRule rule) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != code_mark) {
            write_char(c);
            continue;
        }
        const std::string_view digits = text.substr(i + 1, code_digits);
        if (const auto code = parse_pipe_code(digits)) {
            set_text_attr(rule(text_attr(), *code));
            i += digits.size();
        } else {
            put_text_direct(wherex(), wherey(), std::string_view(&code_mark, 1), 0, 0);
        }
    }
}

} // namespace

std::optional<std::uint8_t> parse_pipe_code(std::string_view digits) {
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
        negative = digits[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < digits.size() && digits[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == digits.size()) {
        return std::nullopt; // no digit at all
    }
    unsigned value = 0; // kept modulo 256 as it grows
    for (; i < digits.size(); ++i) {
        const int d = digit_value(digits[i], base);
        if (d < 0) {
            return std::nullopt;
        }
        value = (value * static_cast<unsigned>(base) + static_cast<unsigned>(d)) & 0xFFu;
    }
    if (negative) {
        value = (0x100u - value) & 0xFFu;
    }
    return static_cast<std::uint8_t>(value);
}

std::uint8_t apply_pipe_code(std::uint8_t attribute, std::uint8_t code) {
    if (code <= last_foreground_code) {
        return static_cast<std::uint8_t>((attribute & background_bits) | code);
    }
    if (code == bright_white_code) {
        return static_cast<std::uint8_t>((attribute & background_bits) | bright_white);
    }
    const unsigned background = (code - first_background_code) & 0x07u;
    return static_cast<std::uint8_t>((attribute & keep_for_background) | (background << 4));
}

std::uint8_t apply_pipe_code_fg(std::uint8_t attribute, std::uint8_t code) {
    if (code <= last_foreground_code) {
        return static_cast<std::uint8_t>((attribute & background_bits) | code);
    }
    return static_cast<std::uint8_t>((attribute & background_bits) | bright_bit |
                                     (code & foreground_bits));
}

std::size_t pipe_visible_length(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == code_mark) {
            i += code_digits; // the loop may end early: fewer characters at the end
        } else {
            ++length;
        }
    }
    return length;
}

void write_pipe(std::string_view text) {
    write_with_rule(text, apply_pipe_code);
}

void write_pipe_fg(std::string_view text) {
    write_with_rule(text, apply_pipe_code_fg);
}

void write_pipe_centred(std::string_view text, int row) {
    // Unsigned 16-bit arithmetic cut to a byte: a text of 79 or more visible
    // characters gives column 0 or a wrapped large column, which the console
    // ignores, so the text is written from wherever the cursor is.
    const auto length = static_cast<std::uint16_t>(pipe_visible_length(text));
    const auto difference = static_cast<std::uint16_t>(screen_columns - length);
    const auto column = static_cast<std::uint8_t>(difference / 2);
    gotoxy(column, row);
    write_pipe(text);
}

void put_text_direct(int column, int row, std::string_view text, std::uint8_t foreground,
                     std::uint8_t background) {
    const auto attribute = static_cast<std::uint8_t>(background * 16 + foreground);
    const std::uint16_t segment =
        peek8(bda::segment, bda::video_mode) == monochrome_mode ? mono_text_segment : text_segment;
    const long columns = peek16(bda::segment, bda::video_columns);
    const std::span<std::uint8_t> page = memory_span(segment, 0, text_screen_bytes);

    // A text that runs past column 80 goes on in the next row; cells that
    // fall outside the page are left out.
    long offset = ((row - 1) * columns + (column - 1)) * 2;
    for (const char c : text) {
        if (offset >= 0 && offset + 1 < static_cast<long>(page.size())) {
            const auto at = static_cast<std::size_t>(offset);
            page[at] = static_cast<std::uint8_t>(c);
            page[at + 1] = attribute;
        }
        offset += 2;
    }
}

} // namespace vorlane
