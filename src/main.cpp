/*
 * Runs the magazine on a default machine profile, reading no options.
 */
#include "platform/machine.h"
#include "platform/runner.h"
#include "startup/program.h"

int main() {
    vorlane::Machine machine(vorlane::MachineProfile{});
    return vorlane::run_program(machine, vorlane::vorlane_main);
}
