// The terminal: the emulated VGA shown in the terminal vorlane was started
// from, its keys as the PC's keyboard, the sound card on the audio device
// where there is one, and real time. Runs the program on a machine thread
// while the calling (main) thread reads the keys and draws the frames.
#pragma once

#include "platform/runner.h"

namespace vorlane {

class Machine;

struct TerminalOptions {
    bool sound = true; // open the audio device (false: no sound card)
};

// Standard input and output are a terminal that can show the magazine
// (any but TERM=dumb).
bool terminal_available();

// Runs `entry` on `machine` in the terminal and gives the terminal back
// as it was. Returns the exit status (the magazine's exit code); sets
// `terminal_lost` when the terminal went away meanwhile (it hung up), so
// that nothing more is written to it. Without an audio device, and over
// ssh (whose user hears nothing of this machine's sound), the machine has
// no sound card, as with --no-sound.
int run_in_terminal(Machine& machine, ProgramEntry entry, const TerminalOptions& options,
                    bool& terminal_lost);

} // namespace vorlane
