// The sections of the working copy and the loader that reads one of them
// into the line buffer the reader draws from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlane {

inline constexpr int line_buffer_lines = 150;

// Lines 1-150 of the section loaded last (index 0 is line 1), at most 255 characters each.
extern std::array<std::string, line_buffer_lines> LineBuffer;
extern std::int16_t section_line_count;

void load_section(std::string_view name);
void load_article_section(std::uint8_t index); // "article0" ... "article15"
void load_pack_section(std::uint8_t index);    // "pack1" ... "pack11"; 12: "special"

} // namespace vorlane
