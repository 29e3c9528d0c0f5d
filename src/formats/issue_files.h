// The names of the magazine's files in its directory, as the magazine, the
// launcher and the issue tool know them (docs/formats.md describes each).
#pragma once

#include <string_view>

namespace vorlane {

inline constexpr std::string_view article_file_name = "vorlane.001";  // the scrambled articles
inline constexpr std::string_view working_copy_name = "vorlane.q9!";  // unscrambled at start
inline constexpr std::string_view gallery_file_name = "vorlane.002";  // the ANSI gallery
inline constexpr std::string_view settings_file_name = "vorlane.ini"; // the settings file

} // namespace vorlane
