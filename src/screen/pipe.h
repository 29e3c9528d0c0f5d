// The pipe-code writer: texts in which "|" and two characters set a colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlane {

// The two characters after a "|" (one when the text ends sooner) read as a
// colour code: leading blanks, an optional sign, decimal digits or "$" and
// hex digits, all characters used, modulo 256. Empty when they do not parse.
std::optional<std::uint8_t> parse_pipe_code(std::string_view digits);

// The new current attribute after a valid code, for each writer.
std::uint8_t apply_pipe_code(std::uint8_t attribute, std::uint8_t code);
std::uint8_t apply_pipe_code_fg(std::uint8_t attribute, std::uint8_t code);

// Visible length: the text with every "|" and the (up to) two characters
// after it left out, whether or not the code is valid.
std::size_t pipe_visible_length(std::string_view text);

void write_pipe(std::string_view text);
void write_pipe_fg(std::string_view text);
void write_pipe_centred(std::string_view text, int row);
void put_text_direct(int column, int row, std::string_view text, std::uint8_t foreground,
                     std::uint8_t background);

} // namespace vorlane
