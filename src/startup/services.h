// Services of the start-up that other parts reuse: the file-exists test,
// the file delete, the sound-card probe, the screen set-up and the end screen.
#pragma once

#include <string_view>

namespace vorlane {

// Fixed file names, all in the current directory.
inline constexpr std::string_view article_file_name = "vorlane.001";
inline constexpr std::string_view working_copy_name = "vorlane.q9!";
inline constexpr std::string_view settings_file_name = "vorlane.ini";

// The magazine's title line, under the end screen and the setup screen.
inline constexpr std::string_view magazine_title =
    "|08[|09v      o      r      l      a      n      e       |10e|02mag |07v|151.0a|08]|07 ";

bool file_exists(std::string_view name); // any attribute: a directory counts
void delete_file(std::string_view name); // result not reported
void probe_sound_card();                 // sets sound_card_found
void init_screen();
void show_end_screen();

} // namespace vorlane
