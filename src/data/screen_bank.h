// The ten built-in screens, counted from 0: 0 main menu, 1 section reader,
// 2 main-menu help page, 3 reader help page, 4 end screen, 5 top-ten-groups
// page, 6 scene-articles list, 7 pack-review list, 8 hidden picture, 9 top-ten menu.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/text_screen.h"

namespace vorlane {

extern const std::array<TextScreen, 10> ScreenBank;

namespace screen_index {
inline constexpr int main_menu = 0;
inline constexpr int section_reader = 1;
inline constexpr int main_menu_help = 2;
inline constexpr int reader_help = 3;
inline constexpr int end_screen = 4;
inline constexpr int top_ten_groups = 5;
inline constexpr int scene_articles = 6;
inline constexpr int pack_reviews = 7;
inline constexpr int hidden_picture = 8;
inline constexpr int top_ten = 9;
} // namespace screen_index

// The magazine's title line, under the end screen and the setup screen.
inline constexpr std::string_view magazine_title =
    "|08[|09v      o      r      l      a      n      e       |10e|02mag |07v|151.0a|08]|07 ";

} // namespace vorlane
