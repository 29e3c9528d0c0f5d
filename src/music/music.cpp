#include "music/music.h"

#include <string>

#include "common/settings.h"
#include "data/song_bank.h"
#include "platform/module_player.h"
#include "platform/pc.h"

namespace vorlane {

namespace {

// The song-bank number of a module, 0 when it is not one of the bank's.
int bank_number(std::span<const std::uint8_t> module) {
    for (int k = 0; k < song_bank_size; ++k) {
        if (module.data() == SongBank[k].data() && module.size() == SongBank[k].size()) {
            return k + 1;
        }
    }
    return 0;
}

// which_song 1-3 plays modules 2-4. The settings keep it in range; any
// other value counts as 1, as the settings file reads it.
int module_of_song(int which_song) {
    return which_song >= 1 && which_song <= 3 ? which_song + 1 : 2;
}

} // namespace

void install_music_timer() {
    const bool installed = module_player_install();
    if (!installed) {
        trace_event("music install: already installed");
        return;
    }
    trace_event(module_player_chip_found() ? "music install: adlib found"
                                           : "music install: no adlib");
}

std::uint8_t play_module(std::span<const std::uint8_t> module) {
    const int number = bank_number(module);
    const auto result = static_cast<std::uint8_t>(module_player_play(module));
    trace_event("music play module " + std::to_string(number) + " -> " + std::to_string(result));
    return result;
}

void stop_music() {
    module_player_stop();
    trace_event("music stop");
}

bool music_playing() {
    return module_player_playing();
}

std::span<const std::uint8_t> song_bank_module(int number) {
    if (number < 1 || number > song_bank_size) {
        return {};
    }
    return SongBank[static_cast<std::size_t>(number - 1)];
}

void start_song() {
    play_module(song_bank_module(module_of_song(settings.which_song)));
}

} // namespace vorlane
