// The terminal the magazine runs in, for the length of a run: its input
// raw (every key to the magazine, Ctrl+C included), the alternate screen,
// the cursor hidden, and, where the terminal has it, the kitty keyboard
// protocol. All of it is given back on every way out: at the session's
// end, when the process is told to stop (SIGTERM, SIGHUP, SIGINT, SIGQUIT)
// or suspended (SIGTSTP), and as far as a signal handler can when it
// crashes. While the session lasts, what the program writes to standard
// error on the same terminal is kept and written after it.
//
// Threads: made, used and ended on one thread (the main thread). The
// signal handlers may run on any.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlane {

// The kitty keyboard protocol's flags the session asks for: keys as
// escape codes that tell apart what the legacy codes mix up (1), with
// their releases and repeats (2), every key so, modifier keys alone
// included (8), with the text each types (16).
inline constexpr int kitty_keyboard_flags = 1 | 2 | 8 | 16;

struct TerminalSize {
    int columns = 0;
    int rows = 0;
};

// Signals that came since they were last taken.
struct TerminalSignals {
    bool resized = false;   // SIGWINCH
    bool stop = false;      // SIGTERM, SIGINT, SIGQUIT: end the run
    bool hung_up = false;   // SIGHUP: the terminal is gone
    bool suspend = false;   // SIGTSTP
    bool continued = false; // SIGCONT: the terminal may have been used meanwhile
};

class TerminalSession {
  public:
    // Standard input and output are terminals, and not a dumb one (TERM=dumb).
    static bool possible();

    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // False when the terminal could not be set up; `problem` says why.
    bool ok() const { return ok_; }
    const std::string& problem() const { return problem_; }

    int input_fd() const;
    // Readable when a signal came; take_signals() empties it.
    int signal_fd() const;
    TerminalSignals take_signals();

    // Writes all of `bytes` to the terminal, waiting while it is slow.
    // Once a write failed (the terminal hung up) nothing is written any
    // more and lost() is true.
    void write(std::string_view bytes);
    bool lost() const { return lost_; }
    void mark_lost() { lost_ = true; }

    // The terminal's size in cells; 0x0 when it does not say.
    TerminalSize size() const;

    // The kitty keyboard protocol on (its flags pushed), for the rest of
    // the session.
    void use_kitty_keyboard();

    // The terminal given back while the process is stopped (SIGTSTP),
    // taken again when it continues. What it shows must be drawn again.
    void suspend();
    // After SIGCONT from a stop the session did not see: raw input and
    // the alternate screen again. What it shows must be drawn again.
    void resume();

    // Gives the terminal back now; the session ends.
    void end();

  private:
    void take();
    void give_back();

    bool ok_ = false;
    bool taken_ = false;
    bool lost_ = false;
    std::string problem_;
};

} // namespace vorlane
