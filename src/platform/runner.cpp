#include "platform/runner.h"

#include <string>

#include "platform/machine.h"

namespace vorlane {

namespace {

// Runs one piece of the program and turns its way of ending into state.
// Returns false when the machine was switched off.
template <typename Body> bool run_part(Machine& m, Body body, int& power_off_status) {
    try {
        body();
    } catch (const ProgramHalt& h) {
        m.program.exit_code = h.code;
    } catch (const RunTimeError& e) {
        m.program.exit_code = e.code;
        m.program.error_code = e.code;
        m.program.error_pending = true;
        m.trace_event("runtime error " + std::to_string(e.code));
    } catch (const PowerOff& p) {
        power_off_status = p.status;
        return false;
    }
    return true;
}

} // namespace

int run_program(Machine& m, ProgramEntry entry) {
    MachineScope scope(m);
    std::unique_lock hold(m.lock);
    int power_off_status = 0;
    m.program.exit_code = 0;
    if (!run_part(m, entry, power_off_status)) {
        m.trace_event("power off " + std::to_string(power_off_status));
        return power_off_status;
    }
    // Every end runs the exit procedures, newest first: each one takes the
    // slot's procedure away and may put back the one it replaced.
    while (ExitProcedure procedure = m.program.exit_proc) {
        m.program.exit_proc = nullptr;
        if (!run_part(m, procedure, power_off_status)) {
            m.trace_event("power off " + std::to_string(power_off_status));
            return power_off_status;
        }
    }
    if (m.program.error_pending) {
        // Nobody reported the error: the run time's own line.
        m.console.write("Runtime error " + std::to_string(m.program.error_code) + ".\r\n");
    }
    m.program.ended = true;
    m.trace_event("exit " + std::to_string(m.program.exit_code));
    return m.program.exit_code;
}

} // namespace vorlane
