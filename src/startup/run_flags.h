// Flags that hold for the whole run.
#pragma once

namespace vorlane {

extern bool sound_card_found;  // a Sound Blaster DSP answered the probe at start-up
extern bool windows95_running; // Windows 4.0 or later runs: the row intro is used

} // namespace vorlane
