// Music: the song table and the calls into the module player.
#pragma once

#include <cstdint>
#include <span>

namespace vorlane {

void install_music_timer();
// Stops what plays and starts `module` from its beginning; 0 when it plays,
// 1 no chip, 2 not installed, 3 not a module, 4 not version 1.0.
std::uint8_t play_module(std::span<const std::uint8_t> module);
void stop_music();
bool music_playing();

// Module 1-4 of the song bank (1: the animated saver's song).
std::span<const std::uint8_t> song_bank_module(int number);
void start_song(); // the module `which_song` names

} // namespace vorlane
