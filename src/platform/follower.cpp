#include "platform/follower.h"

#include "platform/display_view.h"
#include "platform/machine.h"
#include "platform/real_time_host.h"

namespace vorlane {

bool something_blinks(const VideoState& state, bool with_cursor) {
    const DisplayView view = decode_display(state);
    return view.blinking_cells || (with_cursor && view.cursor.on_screen);
}

std::uint64_t blink_phase(const VideoState& state) {
    const DisplayView view = decode_display(state);
    return (view.cursor.lit ? cursor_phase : 0) | (view.blink_lit ? cells_phase : 0);
}

Follower::Follower(Machine& machine, RealTimeHost& host)
    : machine_(machine), host_(host), taken_(std::make_unique<VideoState>()),
      shown_(std::make_unique<VideoState>()) {}

Follower::~Follower() {
    if (thread_) {
        // A front end that leaves early (an exception) still ends the run.
        host_.power_off(break_status);
        thread_->join();
        machine_.host = nullptr;
    }
}

void Follower::start(ProgramEntry entry, std::function<void()> stepped,
                     std::function<void()> ended) {
    host_.set_step_listener(std::move(stepped));
    machine_.host = &host_;
    thread_ = std::make_unique<MachineThread>(machine_, entry, host_, std::move(ended));
}

int Follower::run_here(ProgramEntry entry, std::function<void()> stepped) {
    host_.set_step_listener(std::move(stepped));
    machine_.host = &host_;
    // However the program ends (its status, or what it threw), as the
    // machine thread ends it.
    struct Ended {
        Follower& f;
        ~Ended() {
            f.host_.run_ended();
            f.ended_here_ = true;
            f.machine_.host = nullptr;
        }
    } ended{*this};
    return run_program(machine_, entry);
}

int Follower::finish() {
    thread_->join();
    machine_.host = nullptr;
    const std::unique_ptr<MachineThread> done = std::move(thread_);
    return done->result();
}

void Follower::deliver(const std::vector<KeyEvent>& events) {
    if (events.empty() || ended()) {
        return;
    }
    for (const KeyEvent& e : events) {
        machine_.key_queue.push(e);
    }
    // What the key changes shows once the machine has acted on it: its next
    // step says so.
    host_.key_arrived();
}

// Asked to stop (the window closed, the terminal told to stop or gone): the
// run ends as Ctrl-Break ends it (the program's exit procedures run, the
// settings are not written); a program that goes on regardless is switched
// off after the grace period.
void Follower::stop() {
    if (stopping_) {
        return;
    }
    stopping_ = true;
    stop_asked_ = Clock::now();
    deliver({KeyEvent{KeyEvent::Kind::ctrl_break}});
}

void Follower::keep_up(Clock::time_point now) {
    if (keep_sound_) {
        keep_sound_();
    }
    if (stopping_ && !switched_off_ && !ended() && now - stop_asked_ > stop_grace) {
        host_.power_off(break_status);
        switched_off_ = true;
    }
}

std::optional<Follower::Clock::time_point> Follower::next_deadline() const {
    if (!stopping_ || switched_off_) {
        return std::nullopt;
    }
    return stop_asked_ + stop_grace;
}

Follower::Look Follower::look() {
    if (still()) {
        shown_->machine_us = host_.elapsed_us();
        return Look::same;
    }
    const RealTimeHost::Capture capture = host_.capture_frame(machine_, *taken_, capture_patience);
    if (!capture.taken) {
        return Look::none;
    }
    std::swap(taken_, shown_);
    had_previous_ = have_shown_;
    have_shown_ = true;
    shown_step_ = capture.step;
    shown_settled_ = capture.settled;
    return Look::new_frame;
}

bool Follower::still() const {
    return have_shown_ && shown_settled_ && host_.steps() == shown_step_;
}

// While the frame shown is the machine's latest (it waits for a key, sleeps
// in a waiting loop that changes nothing, or has ended), nothing changes but
// the blinking: the loop sleeps until then, until the machine says it moved
// on, or until an event of the front end's own.
Follower::Clock::time_point Follower::idle_until(Clock::time_point now,
                                                 std::optional<std::uint64_t> blink_us) {
    if (!still() || !host_.notify_after_step(shown_step_)) {
        return now;
    }
    return now + (blink_us ? std::chrono::microseconds(*blink_us) : idle_check);
}

std::optional<std::uint64_t> Follower::us_until_blink(bool with_cursor) const {
    if (!have_shown_ || !something_blinks(*shown_, with_cursor)) {
        return std::nullopt;
    }
    const std::uint64_t now = host_.elapsed_us();
    const std::uint64_t at = next_blink_step_us(now);
    return at > now ? at - now : 0;
}

} // namespace vorlane
