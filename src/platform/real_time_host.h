// The real clock: machine time is wall time, a steady clock counted from
// the host's making. The machine thread runs the program holding
// machine.lock and gives it up at every wait point, where it sleeps, yields
// or waits for a key; a front end's threads hand keys over through
// machine.key_queue, take frames of the screen between two steps of the
// program, and may switch the machine off.
//
// Threads: wait() and bell() run on the machine thread; key_arrived(),
// power_off() and capture_frame() on any other (the window's main thread).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/host.h"
#include "platform/vga.h"

namespace vorlane {

class RealTimeHost : public Host {
  public:
    using Clock = std::chrono::steady_clock;

    // Refreshes in a row in which the program spins on a port before such
    // spins may sleep: half a second, so that a short effect (a fade) spins
    // as the DOS program did; a longer one (the intro's scroll, a screen
    // saver) sleeps between retraces, and sees each of them all the same.
    static constexpr std::uint64_t default_spinning_frames_before_naps = 35;

    explicit RealTimeHost(
        std::uint64_t spinning_frames_before_naps = default_spinning_frames_before_naps);
    virtual ~RealTimeHost() = default;
    RealTimeHost(const RealTimeHost&) = delete;
    RealTimeHost& operator=(const RealTimeHost&) = delete;

    // Machine thread, with machine.lock held: gives the lock up, lets the
    // time pass, takes it back and sets machine.now_us to the clock.
    //   delay    sleeps, then spins the last fraction of a millisecond, so it
    //            ends within a few microseconds of its time and never early
    //   poll     a key-waiting poll (a step of a millisecond or more) whose
    //            pass changed nothing (the idle watch's promise in
    //            quiet_until_us) sleeps until a key arrives or until that
    //            promise ends, the next moment at which anything the program
    //            can observe may change (the time of day's next step; never,
    //            when it reads no time); any other waits up to a millisecond
    //            for a key; a port read goes straight on
    //            (the lock given up, a waiting frame capture let in); a program
    //            that has spun on port reads in every refresh for a long
    //            while (a screen saver paced by the retrace) sleeps until
    //            shortly before the retrace bit changes
    //   for_key  sleeps until a key arrives
    // Throws PowerOff (with machine.lock held again) once power_off() was called.
    void wait(Machine& machine, WaitRequest request) override;
    void bell(Machine& machine, BellSource source) override;

    // What the bell does; set before the run starts.
    void set_bell(std::function<void(BellSource)> ring);

    // After pushing events into machine.key_queue: wakes a machine waiting for a key.
    void key_arrived();
    // The machine stops at the wait point it is in or at its next one, with
    // PowerOff{status}. The first call's status counts.
    void power_off(int status);
    // Copies the screen as it shows now (Vga::snapshot at the current time)
    // into `frame`, taking machine.lock at the machine's next wait point.
    struct Capture {
        bool taken = false;     // false: the machine kept the lock for longer than the patience
        std::uint64_t step = 0; // steps() when it was taken
        // The display shows what the CRTC holds (no start address waits for
        // the next retrace): until the machine takes another step, the
        // picture stays as it is, but for its blinking.
        bool settled = false;
    };
    Capture capture_frame(Machine& machine, VideoState& frame, std::chrono::microseconds patience);

    // Wait points the machine has reached at which it may have changed
    // something, and the end of its run: while this stays the same, the
    // machine has changed nothing. A key-waiting poll whose pass changed
    // nothing does not count.
    std::uint64_t steps() const { return steps_.load(); }
    // Any thread: once the machine takes a step past `seen`, call the
    // listener (set_step_listener) once, from the machine thread. False,
    // and nothing armed, when it has done so already: a front end that
    // shows the picture of step `seen` may then sleep until it is called.
    bool notify_after_step(std::uint64_t seen);
    // What notify_after_step calls; set before the run starts. It must be
    // quick and may not take machine.lock (SDL_PushEvent, a pipe's write).
    void set_step_listener(std::function<void()> listener);
    // The machine thread, after run_program returned: the last steps count too.
    void run_ended();
    // The machine sleeps in a blocking key read: only a key (or switching it
    // off) moves it on.
    bool waiting_for_key() const { return waiting_for_key_.load(); }
    // The program has come to rest in a loop that waits for a key (a quiet
    // poll, or a blocking read), and how many times it has so far: a front
    // end that types for the reader waits for the next rest after a key.
    bool resting() const { return resting_.load(); }
    std::uint64_t rests() const { return rests_.load(); }

    // Microseconds since the host was made: machine time.
    std::uint64_t elapsed_us() const { return elapsed_us(Clock::now()); }

  protected:
    // How the machine's side lets time pass, the lock given up. A thread of
    // its own sleeps on the key queue's condition (the window, the
    // terminal); a page gives its thread back to the browser until then.
    //   sleep_until   until `target` (not early), or until the power goes off
    //   wait_for_key  until a key is in the queue, the power goes off, or
    //                 `deadline` (without one: no time limit)
    virtual void sleep_until(Clock::time_point target);
    virtual void wait_for_key(Machine& machine, Clock::time_point deadline);
    virtual void wait_for_key(Machine& machine);
    // After a key was pushed or the power switch was thrown: the machine
    // that waits is woken (the condition is notified already).
    virtual void woke_machine() {}
    bool woken(Machine& machine);
    bool powered_off() const { return power_off_status_.load() >= 0; }
    void set_waiting_for_key(bool waiting) { waiting_for_key_.store(waiting); }

  private:
    std::uint64_t elapsed_us(Clock::time_point t) const;
    void give_way_to_presenter();
    Clock::duration spin_sleep(Machine& machine, Clock::time_point now);
    std::uint64_t resume_time(const Machine& machine, const WaitRequest& request, bool port_read);
    void count_spinning_frame(Clock::time_point now);

    const Clock::time_point start_;
    bool count_step(); // true: the listener is owed its call

    std::function<void(BellSource)> ring_; // set before the run; then read by the machine thread
    std::function<void()> step_listener_;  // set before the run; then called by the machine thread
    Clock::time_point resumed_; // when the machine last got the lock back; machine thread
    // The machine's clock was held back at a change of the retrace bit it was
    // late for; under machine.lock.
    bool behind_ = false;
    // The machine gave the lock up in a port read; under machine.lock.
    bool port_wait_ = false;
    int tight_polls_ = 0; // port reads in a row with nothing between; machine thread
    const std::uint64_t spinning_frames_before_naps_;
    std::uint64_t spun_frame_ = 0;  // the last refresh in which the program spun; machine thread
    std::uint64_t spun_frames_ = 0; // refreshes in a row (a frame's gap allowed) it spun in
    std::mutex wake_mutex_;         // guards the waits below against lost wake-ups
    std::condition_variable wake_;  // a key arrived, or the power goes off
    std::atomic<int> power_off_status_{-1};      // -1: on
    std::atomic<bool> presenter_waiting_{false}; // a frame capture wants machine.lock
    std::atomic<std::uint64_t> steps_{0};        // written by the machine thread
    std::atomic<bool> waiting_for_key_{false};   // written by the machine thread
    std::atomic<bool> resting_{false};           // written by the machine thread
    std::atomic<std::uint64_t> rests_{0};        // written by the machine thread
    std::atomic<bool> step_watched_{false};      // armed by notify_after_step, taken by a step
};

} // namespace vorlane
