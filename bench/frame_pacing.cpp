// Frame pacing of the window: how many of the VGA's 70.086 Hz refreshes
// reach a host that shows frames at its own refresh, and how evenly.
//
// The machine runs on the real clock a smooth scroll as the intro does it:
// one step of 4 scan lines a refresh, the display start written before the
// retrace and the preset row scan during it. A presenter thread takes a
// frame at each refresh of a simulated host (60, 75, 144 Hz) exactly as
// the window does (RealTimeHost::capture_frame) and reads the step it shows
// from the display start and preset row scan. Counters:
//   vga_hz        refreshes of the VGA the program stepped on, per second
//   shown         share of the VGA's refreshes (by the clock) whose step
//                 some host frame showed
//   program_missed  share of the VGA's refreshes whose retrace the program
//                 itself did not see (a busy machine), so they showed no step
//   advance_N     share of host frames that moved on N steps from the last
//                 (0: the same picture again; 3 stands for 3 and more)
//   backwards     host frames that showed an earlier step than the one
//                 before (a torn step would: a new start with an old preset)
//   spread        standard deviation of the steps a host frame moves on
//   locked_slowdown  how much longer a retrace-paced effect would take if
//                 the VGA's refresh were locked to the host's instead
// Run: vorlane_bench --benchmark_filter=FramePacing
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/real_time_host.h"
#include "platform/render/renderer.h"
#include "platform/runner.h"

namespace vorlane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t lines_per_step = 4;
constexpr std::uint32_t scroll_lines = 1136; // the intro's 284 steps
constexpr std::uint32_t steps_per_cycle = scroll_lines / lines_per_step;

std::atomic<bool> stop_scrolling{false};
std::atomic<std::uint32_t> steps_made{0};

bool in_retrace() {
    return (port_in(0x3DA) & 0x08) != 0;
}

// The intro's scroll, round and round: each step one refresh.
void smooth_scroll() {
    std::uint32_t y = 0;
    while (!stop_scrolling) {
        y = (y + lines_per_step) % scroll_lines;
        const auto start = static_cast<std::uint16_t>(y / 16 * 80);
        port_outw(0x3D4, static_cast<std::uint16_t>(0x0C | (start & 0xFF00)));
        port_outw(0x3D4, static_cast<std::uint16_t>(0x0D | (start & 0x00FF) << 8));
        while (!in_retrace()) {
        }
        port_outw(0x3D4, static_cast<std::uint16_t>(0x08 | (y % 16) << 8));
        ++steps_made;
        while (in_retrace()) {
        }
    }
}

// The step of the scroll a frame shows.
std::uint32_t shown_step(const VideoState& frame) {
    const std::uint32_t y = frame.crtc.start_address / 80 * 16 + frame.crtc.preset_row_scan;
    return y / lines_per_step;
}

void FramePacing(benchmark::State& state) {
    const int host_hz = static_cast<int>(state.range(0));
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / host_hz));
    constexpr auto measured = std::chrono::seconds(5);

    for (auto _ : state) {
        Machine machine{MachineProfile{}};
        RealTimeHost host;
        machine.host = &host;
        stop_scrolling = false;
        steps_made = 0;
        std::thread machine_thread([&] { run_program(machine, smooth_scroll); });

        auto frame = std::make_unique<VideoState>();
        std::array<std::uint64_t, 4> advances{};
        std::uint64_t frames = 0;
        std::uint64_t backwards = 0;
        std::uint64_t shown = 0;
        double sum = 0;
        double sum_squares = 0;
        std::uint32_t last = 0;
        bool have_last = false;

        // Settle, then count.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::uint32_t first_step = steps_made.load();
        const Clock::time_point begin = Clock::now();
        const std::uint64_t first_frame = vga_timing::frame_at(host.elapsed_us());
        Clock::time_point next = begin;
        while (Clock::now() - begin < measured) {
            next += period;
            std::this_thread::sleep_until(next);
            if (!host.capture_frame(machine, *frame, std::chrono::milliseconds(20)).taken) {
                continue;
            }
            const std::uint32_t step = shown_step(*frame);
            if (have_last) {
                const std::uint32_t advance = (step + steps_per_cycle - last) % steps_per_cycle;
                if (advance > steps_per_cycle / 2) {
                    ++backwards;
                } else {
                    ++advances[std::min<std::size_t>(advance, 3)];
                    shown += advance > 0 ? 1 : 0;
                    sum += advance;
                    sum_squares += static_cast<double>(advance) * advance;
                    ++frames;
                }
            }
            last = step;
            have_last = true;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        const std::uint32_t steps = steps_made.load() - first_step;
        const auto vga_frames =
            static_cast<double>(vga_timing::frame_at(host.elapsed_us()) - first_frame);
        stop_scrolling = true;
        machine_thread.join();

        const double mean = frames > 0 ? sum / static_cast<double>(frames) : 0;
        state.counters["vga_hz"] = steps / seconds;
        state.counters["shown"] = vga_frames > 0 ? static_cast<double>(shown) / vga_frames : 0;
        state.counters["program_missed"] =
            vga_frames > 0 ? std::max(0.0, 1.0 - static_cast<double>(steps) / vga_frames) : 0;
        for (std::size_t n = 0; n < advances.size(); ++n) {
            state.counters["advance_" + std::to_string(n)] =
                frames > 0 ? static_cast<double>(advances[n]) / static_cast<double>(frames) : 0;
        }
        state.counters["backwards"] = static_cast<double>(backwards);
        state.counters["spread"] =
            frames > 0 ? std::sqrt(sum_squares / static_cast<double>(frames) - mean * mean) : 0;
        state.counters["locked_slowdown"] = std::max(1.0, vga_refresh_hz / host_hz);
    }
}

BENCHMARK(FramePacing)
    ->Arg(60)
    ->Arg(75)
    ->Arg(144)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
} // namespace vorlane
