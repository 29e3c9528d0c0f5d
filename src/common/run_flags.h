// Flags that hold for the whole run, set at start-up (the sound card's by
// its probe in music/) and read by the options menu, the savers and the
// music.
#pragma once

namespace vorlane {

extern bool sound_card_found;  // a Sound Blaster DSP answered the probe at start-up
extern bool windows95_running; // Windows 4.0 or later runs: the row intro is used

} // namespace vorlane
