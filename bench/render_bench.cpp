// Rendering cost of one frame: a full 720x400 text screen of varied
// characters and colours, an 8-dot one, and mode 13h.
#include <benchmark/benchmark.h>

#include "platform/machine.h"
#include "platform/render/renderer.h"

namespace vorlane {
namespace {

// Every cell a different character and attribute, blinking cells and the
// cursor included, so no shortcut for repeated cells can help.
VideoState busy_text_screen(bool eight_dot) {
    Machine m(MachineProfile{});
    auto text = m.memory.text_memory();
    for (std::size_t cell = 0; cell < 80 * 25; ++cell) {
        text[cell * 2] = static_cast<std::uint8_t>(cell * 7 + cell / 80);
        text[cell * 2 + 1] = static_cast<std::uint8_t>(cell * 13 + 1);
    }
    if (eight_dot) {
        m.outw(0x3C4, 0x0301);
    }
    return m.vga.snapshot();
}

void render_text_frame(benchmark::State& state, bool eight_dot) {
    const VideoState video = busy_text_screen(eight_dot);
    RgbaImage image;
    render_frame(video, image);
    for (auto _ : state) {
        render_frame(video, image);
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RenderText720x400(benchmark::State& state) {
    render_text_frame(state, false);
}
void BM_RenderText640x400(benchmark::State& state) {
    render_text_frame(state, true);
}

void BM_RenderMode13h(benchmark::State& state) {
    Machine m(MachineProfile{});
    Registers r;
    r.ax = 0x0013;
    m.intr(0x10, r);
    auto graphics = m.memory.graphics_memory();
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        graphics[i] = static_cast<std::uint8_t>(i * 31 + i / 320);
    }
    const VideoState video = m.vga.snapshot();
    RgbaImage image;
    for (auto _ : state) {
        render_frame(video, image);
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_Snapshot(benchmark::State& state) {
    Machine m(MachineProfile{});
    for (auto _ : state) {
        VideoState video = m.vga.snapshot();
        benchmark::DoNotOptimize(video.text.data());
    }
}

BENCHMARK(BM_RenderText720x400);
BENCHMARK(BM_RenderText640x400);
BENCHMARK(BM_RenderMode13h);
BENCHMARK(BM_Snapshot);

} // namespace
} // namespace vorlane
