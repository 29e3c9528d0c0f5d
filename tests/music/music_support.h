// Support for the music tests: a module rendered through the player and the
// OPL2 emulation, levels of sample runs, and WAV files read back.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "platform/module_player.h"
#include "platform/opl2.h"

namespace vorlane::testing {

inline constexpr int test_rate = 44100;
inline constexpr std::size_t frames_per_tick = test_rate / Opl2::tick_hz;

// `ticks` ticks of `module` as the chip sounds them, from tick `from` on:
// the ticks before it set the registers without making any sound. With
// `muted` 0-8 that channel's key never goes down.
inline std::vector<std::int16_t> render_module(std::span<const std::uint8_t> module,
                                               std::size_t ticks, std::size_t from = 0,
                                               int muted = -1) {
    constexpr std::uint8_t key_block = 0xB0;
    constexpr std::uint8_t key_on = 0x20;
    const auto muting = [muted](std::uint8_t reg, std::uint8_t value) {
        return reg == key_block + muted ? static_cast<std::uint8_t>(value & ~key_on) : value;
    };
    Opl2 chip(test_rate);
    RadReplay replay;
    std::array<std::uint8_t, 256> registers{};
    const ChipWrite remember = [&](std::uint8_t reg, std::uint8_t value) {
        registers[reg] = value;
    };
    replay.start(module, remember);
    for (std::size_t k = 0; k < from; ++k) {
        replay.tick(remember);
    }
    // The registers as the skipped ticks left them, the keys last.
    for (int reg = 1; reg < 256; ++reg) {
        if (reg < key_block || reg > key_block + 8) {
            chip.write(static_cast<std::uint8_t>(reg), registers[static_cast<std::size_t>(reg)]);
        }
    }
    for (int reg = key_block; reg <= key_block + 8; ++reg) {
        const auto r = static_cast<std::uint8_t>(reg);
        chip.write(r, muting(r, registers[r]));
    }
    chip.set_tick([&](const Opl2::Held& held) {
        replay.timer_tick(
            [&](std::uint8_t reg, std::uint8_t value) { held.write(reg, muting(reg, value)); });
    });
    std::vector<std::int16_t> samples(ticks * frames_per_tick);
    chip.generate(samples.data(), samples.size());
    return samples;
}

// Ticks from the start until the replay comes back to an order entry it
// played: one whole pass of the order list.
inline std::size_t pass_ticks(std::span<const std::uint8_t> module) {
    RadReplay replay;
    const ChipWrite ignore = [](std::uint8_t, std::uint8_t) {};
    replay.start(module, ignore);
    std::size_t ticks = 0;
    while (!replay.looped()) {
        replay.tick(ignore);
        ++ticks;
    }
    return ticks;
}

inline double rms(std::span<const std::int16_t> samples) {
    double sum = 0;
    for (const std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

inline double dbfs(double level) {
    return 20 * std::log10(std::max(level, 1e-9) / 32768.0);
}

// A 16-bit mono PCM WAV file as vorlane writes it.
struct Wav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

inline std::uint32_t little(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) {
        v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(k)]);
    }
    return v;
}

// The samples of a WAV file with its format fields; empty when it is not one.
inline Wav read_wav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b{std::istreambuf_iterator<char>(in), {}};
    Wav wav;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0 ||
        b.compare(36, 4, "data") != 0 || little(b, 4, 4) + 8 != b.size()) {
        return wav;
    }
    wav.channels = static_cast<int>(little(b, 22, 2));
    wav.rate = static_cast<int>(little(b, 24, 4));
    wav.bits = static_cast<int>(little(b, 34, 2));
    const std::uint32_t data = little(b, 40, 4);
    for (std::size_t at = 44; at + 1 < 44 + static_cast<std::size_t>(data) && at + 1 < b.size();
         at += 2) {
        wav.samples.push_back(static_cast<std::int16_t>(little(b, at, 2)));
    }
    return wav;
}

} // namespace vorlane::testing
