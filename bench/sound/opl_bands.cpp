// The sound of the FM chip's emulations side by side: each of the built-in
// songs (and the RAD files named on the command line) played for a while
// through
//   before  Woody's OPL computed at the device's rate (the old default),
//   nuked   the cycle-exact Nuked core at the device's rate, as it was used
//           before (the reference),
//   fast    the magazine's chip now: Woody's OPL at the chip's own rate,
//           then the band-limited resampler,
//   exact   the Nuked core the same way (`--opl exact`),
// with the music player's ticks at 50 Hz. For each it prints the power in
// octave bands (Welch's method, 8192-point Hann windows) as dB against the
// reference, the share of power above 8 kHz, and the processor time per
// second of sound.
// Usage: vorlane-opl-bands [SECONDS] [FILE.RAD ...]
#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "data/song_bank.h"
#include "platform/module_player.h"
#include "platform/opl2.h"

namespace {

using namespace vorlane;

constexpr int rate = 48000;
constexpr int frames_per_tick = rate / Opl2::tick_hz;
constexpr std::size_t fft_size = 8192;
// Upper edges of the bands; the first starts at 0.
constexpr double band_edges[] = {125, 250, 500, 1000, 2000, 4000, 8000, 16000, 22000};
constexpr int bands = static_cast<int>(std::size(band_edges));

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Sound {
    std::vector<double> samples;
    double cpu_per_second = 0;
};

// A song through one of AdPlug's emulators called directly at `rate`.
template <class Chip> Sound direct(std::span<const std::uint8_t> song, int seconds) {
    std::unique_ptr<Chip> made;
    if constexpr (std::is_same_v<Chip, CNemuopl>) {
        made = std::make_unique<Chip>(rate);
    } else {
        made = std::make_unique<Chip>(rate, true, false);
    }
    Chip& chip = *made;
    chip.init();
    const ChipWrite write = [&chip](std::uint8_t reg, std::uint8_t value) {
        chip.write(reg, value);
    };
    RadReplay replay;
    replay.start(song, write);
    std::vector<short> piece(2 * frames_per_tick);
    Sound sound;
    const double start = cpu_seconds();
    for (int tick = 0; tick < seconds * Opl2::tick_hz; ++tick) {
        replay.timer_tick(write);
        chip.update(piece.data(), frames_per_tick);
        // The Nuked core makes two channels; both hold the same.
        const std::size_t stride = std::is_same_v<Chip, CNemuopl> ? 2 : 1;
        for (int i = 0; i < frames_per_tick; ++i) {
            sound.samples.push_back(piece[static_cast<std::size_t>(i) * stride]);
        }
    }
    sound.cpu_per_second = (cpu_seconds() - start) / seconds;
    return sound;
}

// A song through the magazine's chip.
Sound through_opl2(std::span<const std::uint8_t> song, int seconds, OplCore core) {
    Opl2 chip(rate, core);
    RadReplay replay;
    replay.start(song, [&chip](std::uint8_t reg, std::uint8_t value) { chip.write(reg, value); });
    chip.set_tick([&](const Opl2::Held& held) { replay.timer_tick(held_chip_write(held)); });
    std::vector<std::int16_t> piece(1024);
    Sound sound;
    const double start = cpu_seconds();
    for (int done = 0; done < seconds * rate; done += static_cast<int>(piece.size())) {
        chip.generate(piece.data(), piece.size());
        sound.samples.insert(sound.samples.end(), piece.begin(), piece.end());
    }
    sound.cpu_per_second = (cpu_seconds() - start) / seconds;
    return sound;
}

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> wk(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + length / 2] * wk;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// Power in each band, summed over Welch's segments.
std::vector<double> band_power(const std::vector<double>& samples) {
    std::vector<double> power(bands, 0);
    std::vector<std::complex<double>> segment(fft_size);
    for (std::size_t at = 0; at + fft_size <= samples.size(); at += fft_size / 2) {
        for (std::size_t i = 0; i < fft_size; ++i) {
            const double hann =
                0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / fft_size);
            segment[i] = samples[at + i] * hann;
        }
        fft(segment);
        for (std::size_t k = 1; k < fft_size / 2; ++k) {
            const double frequency = static_cast<double>(k) * rate / fft_size;
            for (int b = 0; b < bands; ++b) {
                if (frequency < band_edges[b]) {
                    power[static_cast<std::size_t>(b)] += std::norm(segment[k]);
                    break;
                }
            }
        }
    }
    return power;
}

double share_above_8k(const std::vector<double>& power) {
    double all = 0;
    double high = 0;
    for (int b = 0; b < bands; ++b) {
        all += power[static_cast<std::size_t>(b)];
        if (band_edges[b] > 8000) {
            high += power[static_cast<std::size_t>(b)];
        }
    }
    return high / all;
}

void print_header() {
    std::printf("  %-16s", "");
    for (int b = 0; b < bands; ++b) {
        std::printf(" %5.0f-%-5.0f", b == 0 ? 0.0 : band_edges[b - 1], band_edges[b]);
    }
    std::printf("   >8k  cpu ms/s\n");
}

void compare(const std::string& name, std::span<const std::uint8_t> song, int seconds) {
    const struct {
        const char* label;
        Sound sound;
    } paths[] = {
        {"before", direct<CWemuopl>(song, seconds)},
        {"nuked", direct<CNemuopl>(song, seconds)},
        {"fast", through_opl2(song, seconds, OplCore::fast)},
        {"exact", through_opl2(song, seconds, OplCore::exact)},
    };
    std::vector<std::vector<double>> power;
    for (const auto& path : paths) {
        power.push_back(band_power(path.sound.samples));
    }
    std::printf("%s (%d s)\n", name.c_str(), seconds);
    print_header();
    // Against the Nuked core as it was used before (at the device's rate,
    // through its own linear interpolation), then against the same core at
    // its own rate through the band-limited resampler.
    for (const std::size_t reference : {std::size_t{1}, std::size_t{3}}) {
        for (std::size_t p = 0; p < std::size(paths); ++p) {
            if (p == reference) {
                continue;
            }
            const std::string label = std::string(paths[p].label) + " - " + paths[reference].label;
            std::printf("  %-16s", label.c_str());
            for (int b = 0; b < bands; ++b) {
                const auto i = static_cast<std::size_t>(b);
                std::printf(" %+11.2f", 10 * std::log10(power[p][i] / power[reference][i]));
            }
            std::printf("  %4.1f%%  %6.2f\n", 100 * share_above_8k(power[p]),
                        1000 * paths[p].sound.cpu_per_second);
        }
    }
    std::printf("  %-16s", "nuked, exact");
    for (int b = 0; b < bands; ++b) {
        std::printf(" %11s", "");
    }
    std::printf("  %4.1f%%, %4.1f%%  %.2f, %.2f\n", 100 * share_above_8k(power[1]),
                100 * share_above_8k(power[3]), 1000 * paths[1].sound.cpu_per_second,
                1000 * paths[3].sound.cpu_per_second);
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;
    std::printf("band power in dB, one sound against another, at %d Hz; octave bands in Hz\n",
                rate);
    for (std::size_t i = 0; i < SongBank.size(); ++i) {
        compare("song " + std::to_string(i + 1), SongBank[i], seconds);
    }
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        if (bytes.empty()) {
            std::fprintf(stderr, "vorlane-opl-bands: cannot read %s\n", argv[a]);
            return 1;
        }
        compare(argv[a], bytes, seconds);
    }
    return 0;
}
