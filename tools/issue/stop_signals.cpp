/*
 * Catches the stop signals and keeps the number of the first for code that asks caught().
 * Constructing a StopSignals clears that state and installs on_signal; destroying it restores the
 * earlier handlers. A handler gets no object, so the state is file-level and one StopSignals may
 * live at a time.
 */
#include "stop_signals.h"

#include <array>
#include <csignal>

namespace vorlane::issue_tool {

namespace {

constexpr std::array<int, 3> caught_signals{SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t first_signal = 0;
volatile pid_t child_pid = 0;
std::array<struct sigaction, caught_signals.size()> previous{};

void on_signal(int number, siginfo_t* info, void*) {
    // Later signals leave the number alone, so the exit status names the one that began the stop.
    if (first_signal == 0) {
        first_signal = number;
    }
    // si_code <= 0: sent by a process (kill, sigqueue, tgkill), not by the
    // kernel for the terminal, which has signalled the child's group already.
    if (child_pid > 0 && info != nullptr && info->si_code <= 0) {
        kill(child_pid, number);
    }
}

} // namespace

int status_after_signal(int signal_number) {
    return 128 + signal_number;
}

StopSignals::StopSignals() {
    first_signal = 0;
    child_pid = 0;
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    // No SA_RESTART: a blocking waitpid has to return when a signal comes.
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (std::size_t k = 0; k < caught_signals.size(); ++k) {
        sigaction(caught_signals[k], &action, &previous[k]);
    }
}

StopSignals::~StopSignals() {
    child_pid = 0;
    for (std::size_t k = 0; k < caught_signals.size(); ++k) {
        sigaction(caught_signals[k], &previous[k], nullptr);
    }
}

bool StopSignals::caught() {
    return first_signal != 0;
}

int StopSignals::signal_number() {
    return first_signal;
}

void StopSignals::forward_to(pid_t child) {
    child_pid = child;
}

} // namespace vorlane::issue_tool
