// Flags that hold for the whole run, and the probe that sets the sound
// card's: read by the start-up, the options menu, the savers and the music.
#pragma once

namespace vorlane {

extern bool sound_card_found;  // a Sound Blaster DSP answered the probe at start-up
extern bool windows95_running; // Windows 4.0 or later runs: the row intro is used

// Resets the DSP at base ports 210h-260h, ten tries a port, and sets
// sound_card_found to whether one answered.
void probe_sound_card();

} // namespace vorlane
