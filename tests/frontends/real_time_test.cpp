// The real clock and the hand-over between the machine thread and a front
// end's thread, with real threads: keys, wake-ups, delays, frame captures
// and switching off.
#include "platform/real_time_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/runner.h"
#include "platform/vga.h"

namespace vorlane {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// What this machine allows a thread woken from another: the slowest of a
// few wake-ups of a plain thread blocked on a condition variable, from the
// notification until it runs (a busy machine runs it late now and then).
double wake_baseline_ms() {
    double slowest = 0;
    for (int i = 0; i < 5; ++i) {
        std::mutex mutex;
        std::condition_variable woken;
        bool go = false;
        Clock::time_point ran;
        std::thread sleeper([&] {
            std::unique_lock lock(mutex);
            woken.wait(lock, [&] { return go; });
            ran = Clock::now();
        });
        std::this_thread::sleep_for(milliseconds(5));
        Clock::time_point notified;
        {
            std::lock_guard lock(mutex);
            go = true;
            notified = Clock::now();
        }
        woken.notify_one();
        sleeper.join();
        slowest = std::max(slowest, ms_between(notified, ran));
    }
    return slowest;
}

// A loop of 1 ms waits on a condition variable that nobody notifies, on a
// thread of its own for `length`: how many passes it made and the
// processor time it took.
struct PollBaseline {
    int passes = 0;
    double cpu_ms = 0;
};

PollBaseline waiting_loop_baseline(milliseconds length) {
    PollBaseline baseline;
    std::thread loop([&] {
        std::mutex mutex;
        std::condition_variable never;
        const double cpu_before = thread_cpu_ms();
        const Clock::time_point end = Clock::now() + length;
        while (Clock::now() < end) {
            std::unique_lock lock(mutex);
            never.wait_for(lock, milliseconds(1));
            ++baseline.passes;
        }
        baseline.cpu_ms = thread_cpu_ms() - cpu_before;
    });
    loop.join();
    return baseline;
}

// A machine on the real clock with its program on a thread of its own, as
// the window runs it.
struct RealTimeRun {
    explicit RealTimeRun(std::uint64_t spinning_frames_before_naps =
                             RealTimeHost::default_spinning_frames_before_naps)
        : host(spinning_frames_before_naps) {}

    Machine machine{MachineProfile{}};
    RealTimeHost host;
    std::atomic<int> status{-1};
    std::thread thread;

    void start(ProgramEntry entry) {
        machine.host = &host;
        thread = std::thread([this, entry] { status = run_program(machine, entry); });
    }
    void push(const KeyEvent& event) {
        machine.key_queue.push(event);
        host.key_arrived();
    }
    ~RealTimeRun() {
        if (thread.joinable()) {
            host.power_off(255);
            thread.join();
        }
    }
};

std::uint16_t read_key() {
    Registers r;
    r.ax = 0x0000;
    intr(0x16, r);
    return r.ax;
}

// State the programs below share with the test (a program entry is a plain function).
std::vector<std::uint16_t> received;
std::atomic<int> keys_read{0};
std::atomic<bool> stop{false};
std::atomic<int> passes{0};
std::atomic<bool> woke{false};
Clock::time_point woke_at;
std::vector<double> delays_ms;
std::vector<Clock::time_point> retrace_starts;
std::vector<std::uint64_t> retrace_frames;
double program_cpu_ms = 0;
bool exit_procedure_ran = false;

constexpr int typed_keys = 300;

void read_typed_keys() {
    for (int i = 0; i < typed_keys; ++i) {
        received.push_back(read_key());
        ++keys_read;
    }
}

TEST(RealTimeHandOver, KeysPushedFromAnotherThreadArriveInOrder) {
    received.clear();
    keys_read = 0;
    RealTimeRun run;
    run.start(read_typed_keys);
    const std::string_view typing = "The quick brown fox; 0123456789 JUMPS over [the] lazy dog!";
    std::vector<std::uint16_t> expected;
    for (int i = 0; i < typed_keys; ++i) {
        // Never more keys ahead than the BIOS buffer holds: a full buffer drops them.
        while (i - keys_read.load() > 8) {
            std::this_thread::yield();
        }
        const auto stroke = key_for_character(typing[static_cast<std::size_t>(i) % typing.size()]);
        ASSERT_TRUE(stroke);
        expected.push_back(static_cast<std::uint16_t>(stroke->scan << 8 | stroke->character));
        run.push(press_event(*stroke));
        if (i % 7 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    run.thread.join();
    EXPECT_EQ(run.status.load(), 0);
    EXPECT_EQ(received, expected);
}

void read_one_key() {
    read_key();
    woke_at = Clock::now();
    woke = true;
}

TEST(RealTimeHandOver, AMachineWaitingForAKeyWakesWhenOneArrives) {
    const double baseline = wake_baseline_ms();
    woke = false;
    RealTimeRun run;
    run.start(read_one_key);
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_FALSE(woke.load());
    const Clock::time_point pushed = Clock::now();
    run.push(press_event(*key_by_name("Enter")));
    run.thread.join();
    ASSERT_TRUE(woke.load());
    // As soon as a woken thread can run here.
    EXPECT_LT(ms_between(pushed, woke_at), 2 * baseline + 5.0)
        << "a plain thread woke " << baseline << " ms after its notification";
}

std::vector<double> sleeps_ms;

// Each delay beside a plain sleep of the same length, taken just before it:
// on a busy machine both wake late alike.
void time_delays() {
    for (int i = 0; i < 9; ++i) {
        const Clock::time_point slept = Clock::now();
        std::this_thread::sleep_for(milliseconds(15));
        const Clock::time_point before = Clock::now();
        sleeps_ms.push_back(ms_between(slept, before));
        machine().wait({WaitKind::delay, 15000});
        delays_ms.push_back(ms_between(before, Clock::now()));
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

TEST(RealTimeClock, DelaysEndOnTimeAndNeverEarly) {
    delays_ms.clear();
    sleeps_ms.clear();
    RealTimeRun run;
    run.start(time_delays);
    run.thread.join();
    ASSERT_EQ(delays_ms.size(), 9u);
    for (double ms : delays_ms) {
        EXPECT_GE(ms, 15.0);
    }
    // Within a millisecond of its time, as far as the machine's own sleeping
    // allows: mostly no later than the plain sleep beside it.
    std::vector<double> later_than_sleep;
    for (std::size_t i = 0; i < delays_ms.size(); ++i) {
        later_than_sleep.push_back(delays_ms[i] - sleeps_ms[i]);
    }
    EXPECT_LT(median(later_than_sleep), 1.0) << "median delay " << median(delays_ms)
                                             << " ms, median sleep " << median(sleeps_ms) << " ms";
    EXPECT_GE(run.machine.now_us, 9u * 15000u);
}

// A waiting loop whose every pass changes the screen, so that no pass may
// be skipped: each key poll is a short wait of its own.
void poll_for_keys() {
    const double cpu_before = thread_cpu_ms();
    while (!stop) {
        Registers r;
        r.ax = 0x0100;
        intr(0x16, r);
        ++passes;
        machine().memory.write8(0xB800, 0, static_cast<std::uint8_t>(passes.load()));
    }
    program_cpu_ms = thread_cpu_ms() - cpu_before;
}

TEST(RealTimeClock, AKeyWaitingLoopCostsAlmostNoProcessor) {
    const PollBaseline baseline = waiting_loop_baseline(milliseconds(500));
    stop = false;
    passes = 0;
    RealTimeRun run;
    run.start(poll_for_keys);
    std::this_thread::sleep_for(milliseconds(500));
    stop = true;
    run.thread.join();
    // Each pass waits about a millisecond for a key, as the plain loop of
    // 1 ms waits does: every pass still happens, and the loop sleeps nearly
    // all the time.
    EXPECT_GT(passes.load(), baseline.passes / 4) << "the plain loop made " << baseline.passes;
    EXPECT_LT(passes.load(), 2 * baseline.passes + 100)
        << "the plain loop made " << baseline.passes;
    EXPECT_LT(program_cpu_ms, 4 * baseline.cpu_ms + 10.0)
        << "processor time of 500 ms of key polls; the plain loop took " << baseline.cpu_ms
        << " ms";
}

// The magazine's waiting loop: the key-waiting test, and between two tests
// what the menu does (here: reads the time of day and shows its seconds, or nothing).
bool show_time = false;
std::vector<std::uint16_t> times_seen; // seconds * 100 + hundredths, one a pass

void wait_like_a_menu() {
    const double cpu_before = thread_cpu_ms();
    while (!stop) {
        if (keypressed()) {
            readkey();
            ++keys_read;
            machine().memory.write8(0xB800, 0, static_cast<std::uint8_t>(keys_read.load()));
        }
        if (show_time) {
            Registers r;
            r.ax = 0x2C00;
            intr(0x21, r);
            times_seen.push_back(static_cast<std::uint16_t>(r.dh() * 100 + r.dl()));
            machine().memory.write8(0xB800, 2, r.dh());
        }
        ++passes;
    }
    program_cpu_ms = thread_cpu_ms() - cpu_before;
}

std::atomic<int> steps_told{0}; // calls of the step listener

struct MenuRun {
    explicit MenuRun(bool with_time) {
        stop = false;
        passes = 0;
        keys_read = 0;
        steps_told = 0;
        show_time = with_time;
        times_seen.clear();
        run.machine.profile.time_of_day_in_timer_ticks = true;
        run.host.set_step_listener([] { ++steps_told; });
        run.start(wait_like_a_menu);
    }
    void finish() {
        stop = true;
        // A key ends the loop's sleep.
        run.push(press_event(*key_by_name("Space")));
        run.thread.join();
    }
    RealTimeRun run;
};

TEST(RealTimeClock, AWaitingLoopThatChangesNothingSleepsUntilAKey) {
    MenuRun menu(false);
    std::this_thread::sleep_for(milliseconds(500));
    // After the pass that showed the loop changes nothing, no pass more.
    EXPECT_LE(passes.load(), 5);
    const int before = passes.load();
    const std::uint64_t steps = menu.run.host.steps();
    ASSERT_TRUE(menu.run.host.notify_after_step(steps)) << "the machine took no step meanwhile";
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(steps_told.load(), 0) << "a sleeping loop takes no step";

    const Clock::time_point pushed = Clock::now();
    menu.run.push(press_event(*key_by_name("Enter")));
    while (keys_read.load() == 0 && Clock::now() - pushed < std::chrono::seconds(5)) {
        std::this_thread::yield();
    }
    EXPECT_LT(ms_between(pushed, Clock::now()), 50.0) << "the key is read at once";
    // The pass that read the key changed the screen: the listener hears of it, once.
    while (steps_told.load() == 0 && Clock::now() - pushed < std::chrono::seconds(5)) {
        std::this_thread::yield();
    }
    EXPECT_EQ(steps_told.load(), 1);
    EXPECT_FALSE(menu.run.host.notify_after_step(steps));
    menu.finish();
    EXPECT_LE(passes.load() - before, 8);
    EXPECT_LT(program_cpu_ms, 25.0);
}

TEST(RealTimeClock, AWaitingLoopThatReadsTheTimeWakesAtItsEveryStep) {
    MenuRun menu(true);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(milliseconds(1000));
    menu.finish();
    const double elapsed_ms = ms_between(start, Clock::now());
    const std::vector<std::uint16_t> seen = times_seen;
    std::vector<std::uint16_t> steps = seen;
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    // The time of day steps 18.2 times a second; each step wakes the loop for
    // a pass or two (the pass that shows a new second changes the screen, the
    // next one sees that nothing more changes).
    EXPECT_GE(static_cast<double>(steps.size()), elapsed_ms / 54.9 / 2)
        << "steps of the time of day the loop saw";
    EXPECT_LE(seen.size(), 2 * steps.size() + 4) << "passes for " << steps.size() << " steps";
    EXPECT_LT(program_cpu_ms, 40.0) << "processor time of a second of waiting";
}

std::size_t retraces_to_wait = 0;
std::vector<double> cpu_at_retrace;
std::vector<std::uint64_t> reads_at_retrace; // status-port reads so far, at each retrace seen
std::uint64_t status_reads = 0;
// Every this many retraces the machine thread loses its processor for a
// while, as on a busy machine (0: never).
std::size_t stall_every = 0;
constexpr milliseconds stall_length{45};

void wait_for_retraces() {
    for (std::size_t i = 0; i < retraces_to_wait; ++i) {
        if (stall_every != 0 && i % stall_every == stall_every / 2) {
            std::this_thread::sleep_for(stall_length);
        }
        // Another port between two retrace waits, as the intro reads the
        // keyboard's: it must not move a late machine past the next retrace.
        port_in(0x60);
        while ((port_in(0x3DA) & 0x08) != 0) {
            ++status_reads;
        }
        while ((port_in(0x3DA) & 0x08) == 0) {
            ++status_reads;
        }
        retrace_starts.push_back(Clock::now());
        retrace_frames.push_back(vga_timing::frame_at(machine().now_us));
        cpu_at_retrace.push_back(thread_cpu_ms());
        reads_at_retrace.push_back(status_reads);
    }
}

// Runs the retrace waits; returns how many retraces they did not see.
int missed_retraces(RealTimeRun& run, std::size_t count) {
    retraces_to_wait = count;
    retrace_starts.clear();
    retrace_frames.clear();
    cpu_at_retrace.clear();
    reads_at_retrace.clear();
    status_reads = 0;
    run.start(wait_for_retraces);
    run.thread.join();
    EXPECT_EQ(retrace_starts.size(), count);
    int missed = 0;
    for (std::size_t i = 1; i < retrace_frames.size(); ++i) {
        missed += retrace_frames[i] - retrace_frames[i - 1] != 1 ? 1 : 0;
    }
    return missed;
}

// Status-port reads a refresh between two of the retraces seen.
double reads_per_refresh(std::size_t from, std::size_t to) {
    return static_cast<double>(reads_at_retrace[to] - reads_at_retrace[from]) /
           static_cast<double>(to - from);
}

// Processor share of the machine thread between two of the retraces seen.
double spin_share(std::size_t from, std::size_t to) {
    return (cpu_at_retrace[to] - cpu_at_retrace[from]) /
           ms_between(retrace_starts[from], retrace_starts[to]);
}

// What this machine allows: the retraces that a plain loop on a thread of
// its own, spinning on the clock with no machine at all, fails to catch in
// `count` refreshes (a busy machine takes its processor away now and then),
// and the processor share it got.
struct Baseline {
    int missed = 0;
    double share = 0;
};

Baseline spinning_baseline(std::uint64_t count) {
    Baseline baseline;
    std::thread spinner([&] {
        const Clock::time_point start = Clock::now();
        const double cpu_before = thread_cpu_ms();
        auto now_us = [&] {
            return static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start)
                    .count());
        };
        const std::uint64_t first = vga_timing::frame_at(now_us()) + 1;
        std::uint64_t seen = 0;
        std::uint64_t last_seen = 0;
        while (vga_timing::frame_at(now_us()) < first + count) {
            const std::uint64_t us = now_us();
            const std::uint64_t line = vga_timing::line_in_frame_at(us);
            const std::uint64_t frame = vga_timing::frame_at(us);
            if (line >= vga_timing::retrace_first_line && line < vga_timing::retrace_end_line &&
                frame >= first && (seen == 0 || frame != last_seen)) {
                ++seen;
                last_seen = frame;
            }
        }
        baseline.missed = static_cast<int>(count - seen);
        baseline.share = (thread_cpu_ms() - cpu_before) / ms_between(start, Clock::now());
    });
    spinner.join();
    return baseline;
}

TEST(RealTimeClock, RetraceWaitsFollowTheRefreshAndSeeEveryRetrace) {
    const Baseline baseline = spinning_baseline(70);
    RealTimeRun run;
    EXPECT_LE(missed_retraces(run, 70), 2 * baseline.missed + 2)
        << "retraces that the program's loop did not see; a plain spin missed " << baseline.missed;
    // The retraces come at the 70.086 Hz refresh in real time.
    const auto frames_passed = static_cast<double>(retrace_frames.back() - retrace_frames.front());
    EXPECT_NEAR(ms_between(retrace_starts.front(), retrace_starts.back()),
                frames_passed * 1000.0 / 70.086, 10.0);
}

// A machine thread that was off its processor for three refreshes comes
// back to the retraces it slept through, one after the other, and the clock
// catches up: 70 retraces, none missed, in the time of 70 refreshes.
TEST(RealTimeClock, RetracesALateThreadSleptThroughStillCome) {
    stall_every = 10;
    RealTimeRun run;
    const int missed = missed_retraces(run, 70);
    stall_every = 0;
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(retrace_frames.back() - retrace_frames.front(), 69u);
    // Seven stalls of 45 ms each fit in the 70 refreshes' second: the last
    // retrace comes on time, not 7 x 3 refreshes late.
    EXPECT_NEAR(ms_between(retrace_starts.front(), retrace_starts.back()), 69 * 1000.0 / 70.086,
                20.0);
}

TEST(RealTimeClock, ALongRetracePacedLoopSleepsBetweenRetraces) {
    const Baseline baseline = spinning_baseline(140);
    // Naps after 35 refreshes instead of ten seconds' worth.
    RealTimeRun run(35);
    ASSERT_LE(missed_retraces(run, 140), 2 * baseline.missed + 10)
        << "a plain spin missed " << baseline.missed;
    // Shares of the same run, so that a busy machine, which gives the
    // spinning thread less of a processor, moves both alike: the spin reads
    // the port all through each refresh, the naps only near its retrace.
    const double spinning = reads_per_refresh(2, 30);
    const double napping = reads_per_refresh(70, 139);
    EXPECT_LT(napping, 0.25 * spinning)
        << "status reads a refresh: " << spinning << " spinning, then " << napping;
    EXPECT_LT(spin_share(70, 139), 0.5 * spin_share(2, 30))
        << "processor share spinning, then napping; a plain spin got " << baseline.share;
}

void count_steps() {
    while (!stop) {
        machine().wait({WaitKind::delay, 0});
        const auto count = static_cast<std::uint32_t>(++passes);
        machine().memory.write16(0xB800, 0, static_cast<std::uint16_t>(count & 0xFFFF));
        machine().memory.write16(0xB800, 2, static_cast<std::uint16_t>(count >> 16));
    }
}

TEST(RealTimeHandOver, FramesAreTakenBetweenStepsOfABusyMachine) {
    stop = false;
    passes = 0;
    RealTimeRun run;
    run.start(count_steps);
    while (passes.load() == 0) {
        std::this_thread::yield();
    }
    std::vector<std::uint32_t> counts;
    double slowest_ms = 0;
    double latest_sleep_ms = 0; // how late the 3 ms sleeps between frames woke, at worst
    auto frame = std::make_unique<VideoState>();
    for (int i = 0; i < 60; ++i) {
        const Clock::time_point asked = Clock::now();
        ASSERT_TRUE(run.host.capture_frame(run.machine, *frame, milliseconds(200)).taken);
        slowest_ms = std::max(slowest_ms, ms_between(asked, Clock::now()));
        counts.push_back(static_cast<std::uint32_t>(frame->text[0] | frame->text[1] << 8 |
                                                    frame->text[2] << 16 | frame->text[3] << 24));
        const Clock::time_point slept = Clock::now();
        std::this_thread::sleep_for(milliseconds(3));
        latest_sleep_ms = std::max(latest_sleep_ms, ms_between(slept, Clock::now()) - 3.0);
    }
    stop = true;
    run.thread.join();
    // A frame waits for one step of the machine, no longer than this thread
    // itself is kept from running at worst.
    EXPECT_LT(slowest_ms, 2 * latest_sleep_ms + 10.0)
        << "the sleeps beside the captures woke up to " << latest_sleep_ms << " ms late";
    // The machine went on between the frames, and each frame saw it whole.
    EXPECT_GT(counts.back(), counts.front());
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
}

void note_exit() {
    exit_procedure_ran = true;
}

void block_on_key() {
    set_exit_proc(note_exit);
    read_key();
}
void block_in_delay() {
    set_exit_proc(note_exit);
    machine().wait({WaitKind::delay, 30'000'000});
}
void poll_forever() {
    set_exit_proc(note_exit);
    for (;;) {
        Registers r;
        r.ax = 0x0100;
        intr(0x16, r);
    }
}

struct PowerOffCase {
    const char* name;
    ProgramEntry entry;
};

class RealTimePowerOff : public testing::TestWithParam<PowerOffCase> {};

TEST_P(RealTimePowerOff, SwitchingOffStopsTheMachineAtOnce) {
    const double baseline = wake_baseline_ms();
    exit_procedure_ran = false;
    RealTimeRun run;
    run.start(GetParam().entry);
    std::this_thread::sleep_for(milliseconds(50));
    const Clock::time_point off = Clock::now();
    run.host.power_off(255);
    run.thread.join();
    EXPECT_LT(ms_between(off, Clock::now()), 2 * baseline + 10.0)
        << "a plain thread woke " << baseline << " ms after its notification";
    EXPECT_EQ(run.status.load(), 255);
    EXPECT_FALSE(exit_procedure_ran) << "a machine switched off runs no exit procedure";
}

INSTANTIATE_TEST_SUITE_P(Waits, RealTimePowerOff,
                         testing::Values(PowerOffCase{"key_read", block_on_key},
                                         PowerOffCase{"delay", block_in_delay},
                                         PowerOffCase{"key_poll", poll_forever}),
                         [](const testing::TestParamInfo<PowerOffCase>& test) {
                             return std::string(test.param.name);
                         });

} // namespace
} // namespace vorlane
