// The window: the emulated VGA shown in an SDL window, the PC keyboard, the
// sound card on the audio device, and real time. Runs the program on a
// machine thread while the calling (main) thread handles events and frames.
#pragma once

#include "platform/runner.h"

namespace vorlane {

class Machine;

struct WindowOptions {
    int scale = 0; // whole-number scale; 0 picks the largest that fits
    bool fullscreen = false;
    bool aspect = false; // show the 4:3 picture a VGA monitor showed
    bool sound = true;   // open the audio device (false: no sound card)
};

// True when a display is available for a window.
bool display_available();

// Runs `entry` on `machine` in a window. Returns the exit status (the
// magazine's exit code) after the last screen has been shown until a key or
// the window's closing. When the audio device cannot be opened the machine
// has no sound card, as with --no-sound.
int run_in_window(Machine& machine, ProgramEntry entry, const WindowOptions& options);

} // namespace vorlane
