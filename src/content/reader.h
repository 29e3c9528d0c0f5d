// The section reader: one section on the reader screen, paged with its indicator.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

inline constexpr std::uint8_t article_kind = 1;
inline constexpr std::uint8_t review_kind = 2;

void read_section(std::uint8_t index, std::uint8_t kind);
void read_summary();

// The text window (rows 7-23) from section line `top` on, and the page
// indicator on row 6, from the line buffer and its count.
void draw_page(std::int16_t top);

// The reader's decisions, for `count` lines in the section:
// `top` after a navigation key (the second code of an extended key; any
// other code leaves it), and `top` kept so that the last page ends with
// the last line and the first line is line 1.
std::int16_t navigate_top(std::int16_t top, std::uint8_t code, std::int16_t count);
std::int16_t clamp_top(std::int16_t top, std::int16_t count);
// The column of the indicator's opening bracket: wider counts start further left.
int indicator_column(std::int16_t count);
// The indicator between its brackets: first line, last line and count.
std::string indicator_text(std::int16_t top, std::int16_t count);

} // namespace vorlane
