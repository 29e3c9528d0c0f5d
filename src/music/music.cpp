#include "music/music.h"

namespace vorlane {

// The module player and the songs come with the sound; until then nothing
// is installed and nothing plays.
void install_music_timer() {}
bool music_playing() {
    return false;
}
void start_song() {}

} // namespace vorlane
