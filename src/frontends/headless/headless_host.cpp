/*
 * Answers the machine's wait points without sleeping: each wait is turned into a target time, the
 * script commands due by then are run, and now_us is moved there. next_ ties the steps together:
 * target_time looks at it to find the next event, while run_due and finish advance it. PowerOff,
 * thrown from inside a wait, ends a run that the script can no longer feed.
 */
#include "frontends/headless/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "frontends/headless/dumps.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace vorlane {

HeadlessHost::HeadlessHost(std::optional<Script> script, SnapTaker snap)
    : script_(std::move(script)), snap_(std::move(snap)) {}

bool HeadlessHost::script_over(const Machine& machine) const {
    // Without a script this is false, so such a run is ended only by the program or by the throws
    // in target_time.
    return script_ && next_ == script_->commands.size() && machine.now_us >= script_->end_us;
}

std::uint64_t HeadlessHost::target_time(const Machine& machine, WaitRequest request) const {
    if (request.kind == WaitKind::for_key) {
        // A blocking read: nothing happens until the script's next event.
        if (script_ && next_ < script_->commands.size()) {
            return std::max(machine.now_us, script_->commands[next_].time_us);
        }
        // The commands are used up but script time is left, so the read sleeps to the end and the
        // next wait switches off.
        if (script_ && script_->end_us > machine.now_us) {
            return script_->end_us;
        }
        throw PowerOff{script_ended_status}; // no key can ever come
    }
    const std::uint64_t step_end = machine.now_us + request.us;
    // Delays always take their full length; only a poll whose awaited change lies beyond this step
    // may skip ahead.
    if (request.kind != WaitKind::poll || request.quiet_until_us <= step_end) {
        return step_end;
    }
    // A waiting loop that changes nothing: on to the poll at which it would
    // see its change, or the script's next event or end, whichever is first.
    if (!script_ && request.us >= key_poll_step_us) {
        throw PowerOff{script_ended_status}; // it waits for a key that can never come
    }
    std::uint64_t until = request.quiet_until_us;
    if (script_ && next_ < script_->commands.size()) {
        until = std::min(until, script_->commands[next_].time_us);
    } else if (script_ && script_->end_us > machine.now_us) {
        until = std::min(until, script_->end_us);
    }
    // Rounded up to whole steps, so the program sees the times it would have polled at: now 1000,
    // step 300, until 1700 gives 3 steps and 1900. The inner min keeps the unsigned subtraction
    // from wrapping when until is already past, and at least one step keeps time moving.
    const std::uint64_t steps = std::max<std::uint64_t>(
        1, (until - std::min(until, machine.now_us) + request.us - 1) / request.us);
    return machine.now_us + steps * request.us;
}

void HeadlessHost::wait(Machine& machine, WaitRequest request) {
    if (script_over(machine)) {
        throw PowerOff{script_ended_status};
    }
    const std::uint64_t target_us = target_time(machine, request);
    // Commands run before the clock reaches the target, so each dump or key sees its own script
    // time.
    run_due(machine, target_us);
    machine.now_us = std::max(machine.now_us, target_us);
}

void HeadlessHost::run_due(Machine& machine, std::uint64_t target_us) {
    if (!script_) {
        return;
    }
    while (next_ < script_->commands.size() && script_->commands[next_].time_us <= target_us) {
        const ScriptCommand& command = script_->commands[next_];
        machine.now_us = std::max(machine.now_us, command.time_us);
        // Advanced before the call, so a command whose execution throws is not run again by
        // finish.
        ++next_;
        execute(machine, command);
    }
}

void HeadlessHost::finish(Machine& machine) {
    if (!script_) {
        return;
    }
    for (; next_ < script_->commands.size(); ++next_) {
        const ScriptCommand& command = script_->commands[next_];
        // Keys are dropped since the program no longer reads them; now_us stays where the program
        // left it.
        if (command.kind != ScriptCommand::Kind::key) {
            execute(machine, command);
        }
    }
}

void HeadlessHost::execute(Machine& machine, const ScriptCommand& command) {
    std::string problem;
    switch (command.kind) {
    case ScriptCommand::Kind::key:
        // Through the same hand-over as a window's keys, delivered at once
        // since this is the machine thread.
        machine.key_queue.push(command.key);
        machine.deliver_pending_keys();
        return;
    case ScriptCommand::Kind::snap:
        problem = snap_(machine, command.path);
        break;
    case ScriptCommand::Kind::text:
        problem = write_text_dump(machine, command.path);
        break;
    case ScriptCommand::Kind::cells:
        problem = write_cells_dump(machine, command.path);
        break;
    case ScriptCommand::Kind::state:
        problem = write_state_dump(machine, command.path);
        break;
    }
    // A failed dump is counted and reported, and the script goes on.
    if (!problem.empty()) {
        ++failed_dumps_;
        const std::string report = "vorlane: script line " + std::to_string(command.line) +
                                   ": cannot write " + problem + "\n";
        std::fputs(report.c_str(), stderr);
    }
}

int run_headless(Machine& machine, ProgramEntry entry, HeadlessHost& host) {
    machine.host = &host;
    const int status = run_program(machine, entry);
    if (machine.program.ended) {
        host.finish(machine);
    }
    machine.host = nullptr;
    return status;
}

} // namespace vorlane
