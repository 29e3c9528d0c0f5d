#include "platform/real_time_host.h"

#include <algorithm>
#include <thread>

#include "platform/display_view.h"
#include "platform/machine.h"

namespace vorlane {

namespace {

using std::chrono::microseconds;

// A delay sleeps until this long before its end and spins the rest, since
// a sleeping thread may wake a little late but never early.
constexpr microseconds delay_spin{250};
// The longest a key-waiting poll waits for a key.
constexpr microseconds key_poll_wait{1000};
// A port read that follows the previous wait point this closely, after this
// many such reads in a row, belongs to a loop that only polls the port (a
// spin).
constexpr microseconds tight_run{20};
constexpr int tight_polls_to_spin = 32;
// Such a loop sleeps until this long before the retrace bit changes, and
// not at all when there would be less than the shortest nap to sleep. A
// thread that wakes late (a busy or virtual machine) still sees the retrace
// it slept through (see the catch-up below), so the margin only keeps the
// picture's steps on time, and the nap may last up to a refresh.
constexpr microseconds retrace_margin{300};
constexpr microseconds shortest_nap{100};
constexpr microseconds longest_nap{15000};
// A machine thread that lost its processor past a change of the retrace bit
// comes back to that change, not to the wall clock, so that a loop paced by
// the retrace sees every retrace, one after the other, and the clock catches
// up. Lateness beyond this (a machine stopped or suspended) is not made up.
constexpr std::uint64_t longest_catch_up_us = 500'000;
// A frame capture spins this long for the lock, then tries every so often.
constexpr microseconds capture_spin{200};
constexpr microseconds capture_retry{100};

} // namespace

RealTimeHost::RealTimeHost(std::uint64_t spinning_frames_before_naps)
    : start_(Clock::now()), resumed_(start_),
      spinning_frames_before_naps_(spinning_frames_before_naps) {}

std::uint64_t RealTimeHost::elapsed_us(Clock::time_point t) const {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<microseconds>(t - start_).count());
}

void RealTimeHost::set_bell(std::function<void(BellSource)> ring) {
    ring_ = std::move(ring);
}

void RealTimeHost::bell(Machine&, BellSource source) {
    if (ring_) {
        ring_(source);
    }
}

void RealTimeHost::set_step_listener(std::function<void()> listener) {
    step_listener_ = std::move(listener);
}

bool RealTimeHost::notify_after_step(std::uint64_t seen) {
    if (!step_listener_) {
        return false;
    }
    step_watched_.store(true);
    if (steps_.load() == seen) {
        return true;
    }
    // A step came in between: whether or not it saw the watch, no call is owed.
    step_watched_.store(false);
    return false;
}

// The step counts before the watch is looked at, and notify_after_step arms
// the watch before it looks at the count: one of the two sees the other.
bool RealTimeHost::count_step() {
    ++steps_;
    return step_watched_.load() && step_watched_.exchange(false);
}

void RealTimeHost::run_ended() {
    if (count_step()) {
        step_listener_();
    }
}

void RealTimeHost::wait(Machine& machine, WaitRequest request) {
    const Clock::time_point entered = Clock::now();
    const bool port_read = request.kind == WaitKind::poll && request.us < key_poll_step_us;
    // A key-waiting poll after a pass that changed nothing: the machine is
    // as it was at the last wait point.
    const bool quiet_poll =
        request.kind == WaitKind::poll && !port_read && request.quiet_until_us > machine.now_us;
    // Told once the lock is given up, so that a front end that looks at once
    // finds the machine between two steps.
    const bool tell = !quiet_poll && count_step();
    const bool rest = quiet_poll || request.kind == WaitKind::for_key;
    if (rest && !resting_.load()) {
        rests_.fetch_add(1);
    }
    resting_.store(rest);
    tight_polls_ = port_read && entered - resumed_ < tight_run ? tight_polls_ + 1 : 0;
    const bool spinning = tight_polls_ >= tight_polls_to_spin;
    if (spinning) {
        count_spinning_frame(entered);
    }
    const Clock::duration nap = spinning && spun_frames_ >= spinning_frames_before_naps_
                                    ? spin_sleep(machine, entered)
                                    : Clock::duration{};

    port_wait_ = port_read;
    machine.lock.unlock();
    if (tell) {
        step_listener_();
    }
    give_way_to_presenter();
    switch (request.kind) {
    case WaitKind::delay:
        sleep_until(entered + microseconds(request.us));
        break;
    case WaitKind::poll:
        if (quiet_poll && request.quiet_until_us == quiet_for_ever) {
            wait_for_key(machine);
        } else if (quiet_poll) {
            wait_for_key(machine, start_ + microseconds(request.quiet_until_us));
        } else if (!port_read) {
            wait_for_key(machine, entered + std::min(microseconds(request.us), key_poll_wait));
        } else if (nap > Clock::duration{}) {
            wait_for_key(machine, entered + nap);
        }
        // Otherwise straight on, the lock given up for a moment: a thread
        // that yields its processor in a spin may lose it for a whole time
        // slice on a busy machine, far longer than a retrace lasts.
        break;
    case WaitKind::for_key:
        wait_for_key(machine);
        break;
    }
    machine.lock.lock();

    resumed_ = Clock::now();
    machine.now_us = std::max(machine.now_us, resume_time(machine, request, port_read));
    if (const int status = power_off_status_.load(); status >= 0) {
        throw PowerOff{status};
    }
}

// The machine time a wait ends at: the wall clock's, but for a port read
// that comes back after the retrace bit changed, which ends at that change.
// Only a read of the status port moves a late machine on to the change (the
// state it read has been seen); another port's read meanwhile (the
// keyboard's, say, between two retrace waits) moves it on by its own small
// step, so that it does not pass over a retrace the program has yet to see.
std::uint64_t RealTimeHost::resume_time(const Machine& machine, const WaitRequest& request,
                                        bool port_read) {
    const std::uint64_t wall = elapsed_us(resumed_);
    const bool was_behind = behind_;
    behind_ = false;
    if (!port_read || machine.now_us >= wall) {
        return wall;
    }
    const std::uint64_t change =
        machine.now_us + machine.vga.us_until_retrace_change(machine.now_us);
    if (change >= wall || wall - change > longest_catch_up_us) {
        return wall;
    }
    behind_ = true;
    if (!request.status_read && was_behind) {
        return std::min(change - 1, machine.now_us + request.us);
    }
    return change;
}

// A spin that goes on refresh after refresh is an effect paced by the
// retrace. Sleeping in it can make a loaded machine miss a retrace now and
// then, so only a long one (a screen saver) sleeps; a short one (the
// intro's scroll, a fade) spins as the DOS program did and shows every step.
void RealTimeHost::count_spinning_frame(Clock::time_point now) {
    const std::uint64_t frame = vga_timing::frame_at(elapsed_us(now));
    if (frame == spun_frame_ && spun_frames_ > 0) {
        return;
    }
    const bool in_a_row = spun_frames_ > 0 && frame - spun_frame_ <= 2;
    spun_frames_ = in_a_row ? spun_frames_ + 1 : 1;
    spun_frame_ = frame;
}

// How long a loop spinning on port reads may sleep: until shortly before the
// retrace bit next changes, since a retrace wait must see the change at once.
// Any other port such a loop reads changes with a key (which wakes it) or
// within the millisecond (the AdLib timers, read a little late).
RealTimeHost::Clock::duration RealTimeHost::spin_sleep(Machine& machine, Clock::time_point now) {
    if (behind_) {
        return {}; // catching up: the next change is due already
    }
    const microseconds until_change(machine.vga.us_until_retrace_change(elapsed_us(now)));
    if (until_change < retrace_margin + shortest_nap) {
        return {};
    }
    return std::min(until_change - retrace_margin, longest_nap);
}

// A frame capture that asked for the lock gets it before the machine takes it back.
void RealTimeHost::give_way_to_presenter() {
    while (presenter_waiting_.load()) {
        presenter_waiting_.wait(true);
    }
}

void RealTimeHost::sleep_until(Clock::time_point target) {
    {
        std::unique_lock guard(wake_mutex_);
        wake_.wait_until(guard, target - delay_spin, [&] { return power_off_status_.load() >= 0; });
    }
    // The last fraction spins without yielding (see the port reads).
    while (Clock::now() < target && power_off_status_.load() < 0) {
    }
}

bool RealTimeHost::woken(Machine& machine) {
    return power_off_status_.load() >= 0 || !machine.key_queue.empty();
}

void RealTimeHost::wait_for_key(Machine& machine, Clock::time_point deadline) {
    std::unique_lock guard(wake_mutex_);
    wake_.wait_until(guard, deadline, [&] { return woken(machine); });
}

void RealTimeHost::wait_for_key(Machine& machine) {
    std::unique_lock guard(wake_mutex_);
    waiting_for_key_.store(true);
    wake_.wait(guard, [&] { return woken(machine); });
    waiting_for_key_.store(false);
}

// The key was pushed before; a machine that found the queue empty is in
// wake_.wait by the time wake_mutex_ is free, so the notification reaches it.
void RealTimeHost::key_arrived() {
    { std::lock_guard guard(wake_mutex_); }
    wake_.notify_all();
    woke_machine();
}

void RealTimeHost::power_off(int status) {
    {
        std::lock_guard guard(wake_mutex_);
        int on = -1;
        power_off_status_.compare_exchange_strong(on, status);
    }
    wake_.notify_all();
    woke_machine();
}

RealTimeHost::Capture RealTimeHost::capture_frame(Machine& machine, VideoState& frame,
                                                  std::chrono::microseconds patience) {
    const Clock::time_point asked = Clock::now();
    presenter_waiting_.store(true);
    bool locked = machine.lock.try_lock();
    while (!locked) {
        const Clock::time_point now = Clock::now();
        if (now - asked >= patience) {
            break;
        }
        if (now - asked < capture_spin) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(capture_retry);
        }
        locked = machine.lock.try_lock();
    }
    presenter_waiting_.store(false);
    presenter_waiting_.notify_all();
    if (!locked) {
        return {};
    }
    std::lock_guard hold(machine.lock, std::adopt_lock);
    // The machine is between two steps (or not running): its time is now, so
    // the display latches show the frame of this moment. A machine that is
    // reading a port (spinning on the retrace bit, back in a moment) or
    // catching up on retraces it was late for is shown where it is: moving
    // its clock on would make it miss those retraces.
    if (!behind_ && !port_wait_) {
        machine.now_us = std::max(machine.now_us, elapsed_us());
    }
    frame = machine.vga.snapshot();
    return {true, steps_.load(), display_settled(frame, machine.vga.crtc)};
}

} // namespace vorlane
