// The program's life as the run time keeps it: the exit-procedure chain,
// the exit code, halts and run-time errors. Halt and run-time errors are
// C++ exceptions carrying the code; only the program runner catches them.
#pragma once

#include <cstdint>
#include <functional>

namespace vorlane {

// Thrown by halt(): the program ends with a plain exit code.
struct ProgramHalt {
    std::uint16_t code;
};

// Thrown by run_error(): the program dies of a fatal error (DOS or run-time code).
struct RunTimeError {
    std::uint16_t code;
};

// Thrown by a front end to switch the machine off (script ended, window closed
// without a break). No exit procedure runs.
struct PowerOff {
    int status;
};

using ExitProcedure = void (*)();

struct ProgramState {
    ExitProcedure exit_proc =
        nullptr;                  // the newest exit procedure; each one puts back the one before
    std::uint16_t exit_code = 0;  // the process exit code
    bool error_pending = false;   // a fatal error is the reason for ending
    std::uint16_t error_code = 0; // its code (also the exit code then)
    bool ended = false;
};

} // namespace vorlane
