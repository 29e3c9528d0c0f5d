#include "music/music.h"

namespace vorlane {

// The module player and the songs come with the sound; until then nothing
// is installed and nothing plays.
void install_music_timer() {}
std::uint8_t play_module(std::span<const std::uint8_t>) {
    return 2;
}
void stop_music() {}
bool music_playing() {
    return false;
}
std::span<const std::uint8_t> song_bank_module(int) {
    return {};
}
void start_song() {}

} // namespace vorlane
