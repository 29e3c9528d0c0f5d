#include "frontends/terminal/terminal_session.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "frontends/terminal/terminal_writer.h"

namespace vorlane {

namespace {

// What gives the terminal back, kept where a signal handler can reach it:
// one session at a time. Written by the session's thread only while no
// handler that reads it is installed, or before `active` is set.
struct SavedTerminal {
    volatile sig_atomic_t active = 0; // the terminal is taken
    termios original{};
    std::array<char, 64> leave{}; // the bytes that give the screen back
    std::size_t leave_length = 0;
    int stderr_terminal = -1; // standard error's terminal while it is kept
    int stderr_kept = -1;     // the file it is kept in
    int wake_read = -1;       // the session's signal pipe
    int wake_write = -1;
};

SavedTerminal saved;

// One flag a signal: set by the handlers, which may run on any thread (the
// machine's too), taken by the session's thread. Lock-free atomics are both
// safe in a signal handler and free of a race between the two threads.
using SignalFlag = std::atomic<int>;
static_assert(SignalFlag::is_always_lock_free);
SignalFlag got_resize{0};
SignalFlag got_stop{0};
SignalFlag got_hangup{0};
SignalFlag got_suspend{0};
SignalFlag got_continue{0};

constexpr std::array<int, 7> HandledSignals = {SIGWINCH, SIGTERM, SIGINT, SIGQUIT,
                                               SIGHUP,   SIGTSTP, SIGCONT};
constexpr std::array<int, 5> CrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::array<struct sigaction, 32> previous_actions{};

// Async-signal-safe: writes what it can, never waits for long.
void write_all(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Standard error back on its terminal, and what was kept of it written
// there. Async-signal-safe.
void release_stderr() {
    if (saved.stderr_terminal < 0) {
        return;
    }
    dup2(saved.stderr_terminal, STDERR_FILENO);
    if (saved.stderr_kept >= 0) {
        std::array<char, 4096> buffer{};
        lseek(saved.stderr_kept, 0, SEEK_SET);
        ssize_t n = 0;
        while ((n = ::read(saved.stderr_kept, buffer.data(), buffer.size())) > 0) {
            write_all(STDERR_FILENO, buffer.data(), static_cast<std::size_t>(n));
        }
        ::close(saved.stderr_kept);
        saved.stderr_kept = -1;
    }
    ::close(saved.stderr_terminal);
    saved.stderr_terminal = -1;
}

// The terminal as it was: screen, input modes, standard error.
// Async-signal-safe.
void give_terminal_back_now() {
    if (saved.active == 0) {
        return;
    }
    saved.active = 0;
    write_all(STDOUT_FILENO, saved.leave.data(), saved.leave_length);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved.original);
    release_stderr();
}

void on_signal(int signal) {
    const int saved_errno = errno;
    switch (signal) {
    case SIGWINCH:
        got_resize = 1;
        break;
    case SIGHUP:
        got_hangup = 1;
        break;
    case SIGTSTP:
        got_suspend = 1;
        break;
    case SIGCONT:
        got_continue = 1;
        break;
    default:
        got_stop = 1;
        break;
    }
    if (saved.wake_write >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(saved.wake_write, &byte, 1);
    }
    errno = saved_errno;
}

// A crash: the terminal given back as far as can be, then the signal's
// own end (a core dump, the sanitizer's report) as without the session.
void on_crash(int signal) {
    give_terminal_back_now();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, &previous_actions[static_cast<std::size_t>(signal)]);
}

void uninstall(int signal) {
    sigaction(signal, &previous_actions[static_cast<std::size_t>(signal)], nullptr);
}

termios raw_mode(termios t) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

bool kitty_keyboard_on = false;

void set_leave_sequence() {
    std::string leave;
    if (kitty_keyboard_on) {
        leave += "\x1b[<u";
    }
    leave += terminal_codes::leave;
    saved.leave_length = std::min(leave.size(), saved.leave.size());
    std::memcpy(saved.leave.data(), leave.data(), saved.leave_length);
}

} // namespace

bool TerminalSession::possible() {
    // A terminal that says it is dumb moves no cursor and shows no colour.
    const char* term = std::getenv("TERM");
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 &&
           (term == nullptr || std::string_view(term) != "dumb");
}

TerminalSession::TerminalSession() {
    if (!possible()) {
        problem_ = "standard input and output are not a terminal that can show it";
        return;
    }
    if (tcgetattr(STDIN_FILENO, &saved.original) != 0) {
        problem_ = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return;
    }
    std::array<int, 2> pipe_ends{};
    if (pipe2(pipe_ends.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
        problem_ = std::string("cannot make a pipe: ") + std::strerror(errno);
        return;
    }
    saved.wake_read = pipe_ends[0];
    saved.wake_write = pipe_ends[1];
    kitty_keyboard_on = false;
    set_leave_sequence();
    for (const int signal : HandledSignals) {
        install(signal, &on_signal, SA_RESTART);
    }
    for (const int signal : CrashSignals) {
        install(signal, &on_crash, SA_RESETHAND | SA_NODEFER);
    }
    take();
    ok_ = taken_;
}

TerminalSession::~TerminalSession() {
    end();
}

void TerminalSession::end() {
    if (saved.wake_read < 0) {
        return;
    }
    give_back();
    for (const int signal : HandledSignals) {
        uninstall(signal);
    }
    for (const int signal : CrashSignals) {
        uninstall(signal);
    }
    ::close(saved.wake_read);
    ::close(saved.wake_write);
    saved.wake_read = -1;
    saved.wake_write = -1;
}

void TerminalSession::take() {
    const termios raw = raw_mode(saved.original);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        problem_ = std::string("cannot set the terminal up: ") + std::strerror(errno);
        return;
    }
    // Standard error on this terminal would write over the picture: it is
    // kept in a file of its own until the terminal is given back.
    if (isatty(STDERR_FILENO) == 1 && saved.stderr_terminal < 0) {
        std::fflush(stderr);
        const char* folder = std::getenv("TMPDIR");
        const int kept = ::open(folder != nullptr && *folder != '\0' ? folder : "/tmp",
                                O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (kept >= 0) {
            saved.stderr_terminal = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
            saved.stderr_kept = kept;
            dup2(kept, STDERR_FILENO);
        }
    }
    std::string enter(terminal_codes::enter);
    if (kitty_keyboard_on) {
        enter += "\x1b[>" + std::to_string(kitty_keyboard_flags) + "u";
    }
    saved.active = 1;
    taken_ = true;
    write(enter);
}

void TerminalSession::give_back() {
    if (!taken_) {
        return;
    }
    taken_ = false;
    std::fflush(stderr);
    if (lost_) {
        // Nobody to give it back to: only our own standard error back.
        saved.active = 0;
        release_stderr();
        return;
    }
    give_terminal_back_now();
    // Keys typed but not read stay with us, not the shell.
    tcflush(STDIN_FILENO, TCIFLUSH);
}

int TerminalSession::input_fd() const {
    return STDIN_FILENO;
}

int TerminalSession::signal_fd() const {
    return saved.wake_read;
}

TerminalSignals TerminalSession::take_signals() {
    std::array<char, 64> drain{};
    while (saved.wake_read >= 0 && ::read(saved.wake_read, drain.data(), drain.size()) > 0) {
    }
    TerminalSignals s;
    const auto take = [](SignalFlag& flag) { return flag.exchange(0) != 0; };
    s.resized = take(got_resize);
    s.stop = take(got_stop);
    s.hung_up = take(got_hangup);
    s.suspend = take(got_suspend);
    s.continued = take(got_continue);
    return s;
}

void TerminalSession::write(std::string_view bytes) {
    std::size_t done = 0;
    while (!lost_ && done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            poll(&out, 1, 100);
        } else {
            lost_ = true;
        }
    }
}

TerminalSize TerminalSession::size() const {
    winsize w{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) != 0) {
        return {};
    }
    return {w.ws_col, w.ws_row};
}

void TerminalSession::use_kitty_keyboard() {
    if (kitty_keyboard_on) {
        return;
    }
    saved.active = 0; // the leave sequence changes under the handlers
    kitty_keyboard_on = true;
    set_leave_sequence();
    saved.active = taken_ ? 1 : 0;
    write("\x1b[>" + std::to_string(kitty_keyboard_flags) + "u");
}

void TerminalSession::suspend() {
    give_back();
    // Stopped here as the shell's job control expects; on with SIGCONT.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &action, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    if (!lost_) {
        take();
    }
}

void TerminalSession::resume() {
    if (lost_) {
        return;
    }
    if (taken_) {
        // Taken again as it may have been changed while the process was stopped.
        const termios raw = raw_mode(saved.original);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        std::string enter(terminal_codes::enter);
        if (kitty_keyboard_on) {
            // Set, not pushed: the flags pushed at the start stay the one entry.
            enter += "\x1b[=" + std::to_string(kitty_keyboard_flags) + ";1u";
        }
        write(enter);
    } else {
        take();
    }
}

} // namespace vorlane
