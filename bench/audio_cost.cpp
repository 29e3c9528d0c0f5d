// The processor time of the audio path while a song plays: the module
// player's 50 Hz tick and the OPL2 emulation making 44.1 kHz samples, as
// the window's audio thread runs them. Each iteration makes one second of
// sound; "core_share" is the processor time of that second as a share of
// one core (goal: under 3%). AdPlug's other emulators run the same writes
// beside it, for the choice of emulation.
#include <benchmark/benchmark.h>

#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <memory>
#include <vector>

#include "data/song_bank.h"
#include "platform/module_player.h"
#include "platform/opl2.h"

namespace vorlane {
namespace {

constexpr int rate = 44100;
constexpr int frames_per_tick = rate / Opl2::tick_hz;

// The song played for a while first, so every voice has a note on.
constexpr int warm_up_ticks = 500;

void report(benchmark::State& state) {
    state.counters["core_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("core_share: processor seconds per second of sound");
}

// The magazine's own path: the player's tick hooked into the Opl2 chip.
void BM_AudioPathOpl2(benchmark::State& state) {
    const auto module = SongBank[static_cast<std::size_t>(state.range(0))];
    Opl2 chip(rate);
    RadReplay replay;
    const ChipWrite write = [&chip](std::uint8_t reg, std::uint8_t value) {
        chip.write(reg, value);
    };
    replay.start(module, write);
    chip.set_tick([&](const Opl2::Held& held) { replay.timer_tick(held_chip_write(held)); });
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames_per_tick));
    for (int k = 0; k < warm_up_ticks; ++k) {
        chip.generate(samples.data(), samples.size());
    }
    // SDL asks for pieces of about 1024 frames.
    std::vector<std::int16_t> piece(1024);
    for (auto _ : state) {
        for (int done = 0; done < rate; done += static_cast<int>(piece.size())) {
            chip.generate(piece.data(), piece.size());
        }
        benchmark::DoNotOptimize(piece.data());
    }
    report(state);
}
BENCHMARK(BM_AudioPathOpl2)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The same song through one of AdPlug's other emulators.
template <typename Emulator> void BM_OtherEmulator(benchmark::State& state, Emulator* chip) {
    std::unique_ptr<Copl> owner(chip);
    chip->init();
    const ChipWrite write = [chip](std::uint8_t reg, std::uint8_t value) {
        chip->write(reg, value);
    };
    RadReplay replay;
    replay.start(SongBank[1], write);
    // Room for stereo: the Nuked core always makes two channels.
    std::vector<short> samples(static_cast<std::size_t>(2 * frames_per_tick));
    for (int k = 0; k < warm_up_ticks; ++k) {
        replay.timer_tick(write);
        chip->update(samples.data(), frames_per_tick);
    }
    for (auto _ : state) {
        for (int tick = 0; tick < Opl2::tick_hz; ++tick) {
            replay.timer_tick(write);
            chip->update(samples.data(), frames_per_tick);
        }
        benchmark::DoNotOptimize(samples.data());
    }
    report(state);
}

void BM_MameEmulator(benchmark::State& state) {
    BM_OtherEmulator(state, new CEmuopl(rate, true, false));
}
void BM_KenEmulator(benchmark::State& state) {
    BM_OtherEmulator(state, new CKemuopl(rate, true, false));
}
void BM_WoodyEmulator(benchmark::State& state) {
    BM_OtherEmulator(state, new CWemuopl(rate, true, false));
}
void BM_NukedEmulatorAlone(benchmark::State& state) {
    BM_OtherEmulator(state, new CNemuopl(rate));
}
BENCHMARK(BM_MameEmulator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KenEmulator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WoodyEmulator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NukedEmulatorAlone)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vorlane
