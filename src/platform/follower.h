// What every front end on the real clock (the window, the terminal) does
// besides drawing its picture and reading its keys: it runs the program on
// the machine thread and follows it from its own thread. It hands keys over,
// takes frames of the screen only when the machine may have changed them,
// says how long its loop may sleep while nothing the program could show
// changes, keeps the sound device up, and ends a run that was asked to stop
// (Ctrl-Break, then the power switched off after a grace period).
//
// Threads: every call from the front end's own thread; the wake-ups given
// to start() run on the machine thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine_thread.h"
#include "platform/runner.h"
#include "platform/vga.h"

namespace vorlane {

class Machine;
class RealTimeHost;

// Whether a blinking cell, or with `with_cursor` the cursor, is on the screen.
bool something_blinks(const VideoState& state, bool with_cursor = true);

// Which phase of the blinking a frame shows: whether the cursor is lit
// (bit 1) and whether blinking cells are shown (bit 2). Changes every 8
// frames of the VGA's refresh while the cursor is on the screen, every 16
// while only cells blink, never while nothing there blinks (graphics; the
// cursor off or off the screen, and no cell with attribute bit 7 or bright
// backgrounds instead of blinking).
inline constexpr std::uint64_t cursor_phase = 1;
inline constexpr std::uint64_t cells_phase = 2;
std::uint64_t blink_phase(const VideoState& state);

class Follower {
  public:
    using Clock = std::chrono::steady_clock;

    // A frame waits this long for the machine's next wait point, else it is skipped.
    static constexpr auto capture_patience = std::chrono::milliseconds(20);
    // Told to stop, the program gets Ctrl-Break; one that has not ended
    // after this long is switched off, with this status.
    static constexpr auto stop_grace = std::chrono::seconds(1);
    static constexpr int break_status = 255;
    // The longest the loop sleeps while nothing can change.
    static constexpr auto idle_check = std::chrono::milliseconds(250);

    Follower(Machine& machine, RealTimeHost& host);
    ~Follower();
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

    // Called at every pass of the loop (the sound device's keep_up).
    void set_sound_keeper(std::function<void()> keep_up) { keep_sound_ = std::move(keep_up); }

    // Starts the program on the machine thread. `stepped` runs there once the
    // machine moves on after idle_until let the loop sleep; `ended` once the
    // program has ended. Both only wake the front end's wait (quick, no lock).
    void start(ProgramEntry entry, std::function<void()> stepped, std::function<void()> ended);
    // Runs the program on this thread instead (a page, whose host gives the
    // thread back to the browser at every wait): its status, or what it threw.
    int run_here(ProgramEntry entry, std::function<void()> stepped);
    bool ended() const { return ended_here_ || (thread_ && thread_->ended()); }
    // Waits for the machine thread: the program's status, or what it threw.
    int finish();

    // Keys for the program (nothing once it has ended).
    void deliver(const std::vector<KeyEvent>& events);
    // Ctrl-Break, once; the grace period starts.
    void stop();
    bool stopping() const { return stopping_; }
    // Every pass of the loop: the sound device kept up, the power switched
    // off once a stopped program outlived its grace period.
    void keep_up(Clock::time_point now);
    // When keep_up must run next for the grace period; empty if not stopping.
    std::optional<Clock::time_point> next_deadline() const;

    enum class Look {
        none,     // no new frame: the machine held on past the patience
        same,     // the machine has not stepped since the frame shown
        new_frame // shown() is a new frame; previous() the one before, if any
    };
    // A look at the machine: a new frame only when it has stepped since the
    // frame shown (a still frame gets the present machine time, for its blinking).
    Look look();
    bool have_frame() const { return have_shown_; }
    const VideoState& shown() const { return *shown_; }
    // After a new frame: the frame shown before it (valid if had_previous()).
    const VideoState& previous() const { return *taken_; }
    bool had_previous() const { return had_previous_; }
    // The frame shown is the machine's latest: it has not stepped since.
    bool still() const;
    // How long the loop may sleep: `now` while the machine may change what
    // shows; else until the blinking changes the picture (`blink_us` of
    // machine time, from the shown frame) or idle_check, the machine's next
    // step waking it earlier.
    Clock::time_point idle_until(Clock::time_point now, std::optional<std::uint64_t> blink_us);
    // Microseconds of machine time until the text's blinking changes phase
    // (cells and cursor, or cells only), from the shown frame; empty when
    // nothing of that blinks.
    std::optional<std::uint64_t> us_until_blink(bool with_cursor) const;

  private:
    Machine& machine_;
    RealTimeHost& host_;
    std::function<void()> keep_sound_;
    std::unique_ptr<MachineThread> thread_;
    std::unique_ptr<VideoState> taken_; // the frame just captured, or the one before shown_
    std::unique_ptr<VideoState> shown_; // the frame the front end shows
    bool have_shown_ = false;
    bool had_previous_ = false;
    std::uint64_t shown_step_ = 0; // the machine's steps when shown_ was taken
    bool shown_settled_ = false;   // shown_ stays right until the machine steps on
    bool ended_here_ = false;
    bool stopping_ = false;
    bool switched_off_ = false;
    Clock::time_point stop_asked_;
};

} // namespace vorlane
