// Music: the song table and the calls into the module player.
#pragma once

#include <cstdint>

namespace vorlane {

void install_music_timer();
bool music_playing();
void start_song(); // the song `which_song` names

} // namespace vorlane
