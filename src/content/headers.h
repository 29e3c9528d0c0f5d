// The built-in section headers drawn on rows 2, 4 and 5 of the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlane {

// The three pipe strings of one header: title (row 2), subject line (row 4)
// and byline (row 5), each written from column 16.
struct HeaderLines {
    std::string title;
    std::string subject;
    std::string byline;
};

// A title's words with spaced letters: "Site List" gives
// "|15S|07 i t e   |15L|07 i s t".
std::string spaced_title(std::string_view words);

// The lines of one table entry; empty lines for an index outside the table.
HeaderLines article_header_lines(std::uint8_t index); // 0-14
HeaderLines review_header_lines(std::uint8_t index);  // 1-11
HeaderLines summary_header_lines();

void draw_article_header(std::uint8_t index); // 0-14; any other index draws nothing
void draw_review_header(std::uint8_t index);  // 1-11; any other index draws nothing
void draw_summary_header();

} // namespace vorlane
