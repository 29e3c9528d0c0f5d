// Code page 437 as the VGA shows it: every one of the 256 character codes
// as the Unicode character that looks like its glyph (the control codes
// 01h-1Fh and 7Fh are the ROM font's pictures, not controls). Used by the
// text dumps and by the copy of the final screen on standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlane {

// The Unicode character shown for `code`. Code 00h, a blank cell, is a space.
char32_t cp437_to_unicode(std::uint8_t code);

// Appends the UTF-8 form of `code`'s character to `out`.
void append_cp437_as_utf8(std::string& out, std::uint8_t code);

// Appends the UTF-8 form of any character to `out`.
void append_utf8(std::string& out, char32_t c);

// The code 80h-FFh whose character is `c`, as typed on a PC with Alt and
// the numeric pad; empty for any other character.
std::optional<std::uint8_t> cp437_code_above_ascii(char32_t c);

} // namespace vorlane
