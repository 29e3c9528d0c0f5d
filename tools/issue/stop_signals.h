// Ctrl+C, a hang-up and a request to terminate, caught while a long command
// of vorlane-issue runs, so that it can finish its files, put the terminal
// back and remove what it made before it ends.
#pragma once

#include <sys/types.h>

namespace vorlane::issue_tool {

// The exit status of a command stopped by a signal, as a shell reports it.
int status_after_signal(int signal_number);

// While one lives, SIGINT, SIGTERM and SIGHUP set a flag instead of ending
// the process; the handlers that were there come back when it goes. A signal
// that another process sent (not the terminal, which signals the child as
// well) is passed on to the child process named by forward_to().
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static bool caught();
    static int signal_number(); // the first one caught; 0 while none
    // The child that receives the signals sent to this process; 0 for none.
    static void forward_to(pid_t child);
};

} // namespace vorlane::issue_tool
