// The built-in section headers drawn on rows 2, 4 and 5 of the reader.
#pragma once

#include <cstdint>

namespace vorlane {

void draw_article_header(std::uint8_t index); // 0-14
void draw_review_header(std::uint8_t index);  // 1-11
void draw_summary_header();

} // namespace vorlane
