// Runs a program on a machine as the DOS run time did: the entry point,
// then at every end the exit-procedure chain newest first, then the exit
// code. Halts and run-time errors end the entry point; a power-off ends the
// machine with no exit procedure run.
#pragma once

namespace vorlane {

class Machine;

using ProgramEntry = void (*)();

// Returns the process exit status: the program's exit code, or the status a
// front end gave when it switched the machine off.
int run_program(Machine& machine, ProgramEntry entry);

} // namespace vorlane
