// The headless front end: the virtual clock and the script. Machine time
// passes only at wait points: a delay by its length, a poll by its step, a
// blocking key read jumps to the next scripted event. When machine time
// reaches or passes a command's script time, the command runs at exactly that
// time; when the script is over and the magazine still runs, the machine is
// switched off with status 124.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "frontends/headless/script.h"
#include "platform/host.h"
#include "platform/runner.h"

namespace vorlane {

// The status of a run that the script (or the lack of any key) ended.
inline constexpr int script_ended_status = 124;

// Takes a script's `snap` of the machine's picture to `path`: "" when
// taken, else the problem. A run writes a PNG file (write_snap); a page
// draws the picture on its canvas.
using SnapTaker = std::function<std::string(const Machine& machine, const std::string& path)>;

class HeadlessHost : public Host {
  public:
    // Without a script the program runs until it ends, or until it waits
    // for a key that can never come.
    HeadlessHost(std::optional<Script> script, SnapTaker snap);

    void wait(Machine& machine, WaitRequest request) override;

    // The magazine ended before the script: the dumps still to come are
    // taken of the screen it left, so a script always gets its files.
    void finish(Machine& machine);

    // Dumps that could not be written (each also reported on stderr).
    int failed_dumps() const { return failed_dumps_; }

  private:
    bool script_over(const Machine& machine) const;
    std::uint64_t target_time(const Machine& machine, WaitRequest request) const;
    void run_due(Machine& machine, std::uint64_t target_us);
    void execute(Machine& machine, const ScriptCommand& command);

    std::optional<Script> script_;
    SnapTaker snap_;
    std::size_t next_ = 0; // the first command not yet run
    int failed_dumps_ = 0;
};

// Runs `entry` on `machine` under `host`; returns the exit status. The
// dumps a magazine that ended before the script left still come.
int run_headless(Machine& machine, ProgramEntry entry, HeadlessHost& host);
// Runs `entry` with the script's snaps written as PNG files; returns the
// exit status, and the number of dumps that could not be written when asked.
int run_headless(Machine& machine, ProgramEntry entry, std::optional<Script> script,
                 int* failed_dumps = nullptr);

} // namespace vorlane
