#include "playback.h"

#include <SDL.h>
#include <dlfcn.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "formats/wav.h"
#include "platform/opl2.h"
#include "platform/quiet_stderr.h"
#include "platform/rad_reader.h"
#include "stop_signals.h"

namespace vorlane::issue_tool {

namespace {

constexpr int device_rate = 48000;
constexpr Uint16 device_frames = 1024; // about 21 ms of sound a callback
// How often the device's playing looks at the keys, the signals and the end.
constexpr int device_poll_ms = 50;
// After the last tick, the sound still on its way to the speaker, and the
// last notes a moment to ring.
constexpr int device_drain_ms = 250;
// The progress line while files are written: every half second of music.
constexpr std::uint64_t file_progress_ticks = 25;

// The longest a line lasts (a speed of 0 counts 256 ticks), and the slow
// timer's share of the 50 Hz ticks.
constexpr std::uint64_t longest_line_ticks = 256;
constexpr std::uint64_t slow_timer_share = 91;
constexpr std::uint64_t slow_timer_whole = 250;

// The line that shows how far the playing has come, on standard error while
// it is a terminal: redrawn in place, ended with a newline at the end.
class Progress {
  public:
    Progress(std::string name, std::uint64_t total)
        : name_(std::move(name)), total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
    ~Progress() {
        if (drawn_) {
            std::fputc('\n', stderr);
        }
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void show(int order, int line, std::uint64_t ticks) {
        if (!shown_) {
            return;
        }
        std::array<char, 64> where{};
        std::snprintf(where.data(), where.size(), "  order %02d  line %02d  ", order, line);
        const std::string text =
            name_ + where.data() + play_time(ticks) + " / " + play_time(total_);
        if (text == last_) {
            return;
        }
        std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
        std::fflush(stderr);
        last_ = text;
        drawn_ = true;
    }

  private:
    std::string name_;
    std::uint64_t total_;
    bool shown_;
    bool drawn_ = false;
    std::string last_; // the line as drawn last
};

// The terminal on standard input, read a key at a time without echo while
// this lives (Ctrl+C still signals). Nothing is read when standard input is
// not the terminal this process runs in the foreground of.
class TerminalKeys {
  public:
    TerminalKeys() {
        active_ = isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp() &&
                  tcgetattr(STDIN_FILENO, &saved_) == 0;
        if (active_) {
            termios raw = saved_;
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
        }
    }
    ~TerminalKeys() {
        if (active_) {
            tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
        }
    }
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    // Waits up to `ms` for a key; true when one was pressed (and read).
    bool pressed(int ms) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (!active_) {
            poll(nullptr, 0, ms);
            return false;
        }
        if (poll(&in, 1, ms) <= 0 || (in.revents & POLLIN) == 0) {
            return false;
        }
        std::array<char, 64> bytes{};
        return read(STDIN_FILENO, bytes.data(), bytes.size()) > 0;
    }

  private:
    bool active_ = false;
    termios saved_{};
};

// SDL's audio calls, looked up in SDL's library when a song is to be played
// on the sound device: the tool's other commands (render, build …) start
// without SDL and the sound and window libraries it brings along.
struct SdlAudio {
    decltype(&SDL_SetHint) set_hint = nullptr;
    decltype(&SDL_InitSubSystem) init_subsystem = nullptr;
    decltype(&SDL_QuitSubSystem) quit_subsystem = nullptr;
    decltype(&SDL_OpenAudioDevice) open_device = nullptr;
    decltype(&SDL_CloseAudioDevice) close_device = nullptr;
    decltype(&SDL_PauseAudioDevice) pause_device = nullptr;
    decltype(&SDL_GetError) get_error = nullptr;
};

// The library stays loaded for the rest of the process. Empty, with the
// loader's reason in `problem`, when it is not there.
std::optional<SdlAudio> load_sdl_audio(std::string& problem) {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        problem = reason != nullptr ? reason : "SDL cannot be loaded";
        return std::nullopt;
    }
    SdlAudio sdl;
    bool found = true;
    const auto look_up = [&](auto& call, const char* name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
        found = found && call != nullptr;
    };
    look_up(sdl.set_hint, "SDL_SetHint");
    look_up(sdl.init_subsystem, "SDL_InitSubSystem");
    look_up(sdl.quit_subsystem, "SDL_QuitSubSystem");
    look_up(sdl.open_device, "SDL_OpenAudioDevice");
    look_up(sdl.close_device, "SDL_CloseAudioDevice");
    look_up(sdl.pause_device, "SDL_PauseAudioDevice");
    look_up(sdl.get_error, "SDL_GetError");
    if (!found) {
        problem = "SDL's library lacks its audio calls";
        return std::nullopt;
    }
    return sdl;
}

// SDL's audio for one playing: the device, and the chip whose samples its
// callback takes. Opened and closed on the main thread; SDL's audio thread
// runs the callback in between, and with it the chip's ticks.
class AudioDevice {
  public:
    AudioDevice() = default;
    ~AudioDevice() {
        if (!sdl_) {
            return;
        }
        if (device_ != 0) {
            sdl_->close_device(device_); // the callback has stopped when this returns
        }
        if (subsystem_) {
            sdl_->quit_subsystem(SDL_INIT_AUDIO);
        }
    }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The device at 48000 frames a second, mono, 16 bits (SDL converts for
    // a device that wants otherwise). False with a message when there is none.
    bool open(Opl2& chip) {
        std::string problem;
        sdl_ = load_sdl_audio(problem);
        // The sound library's own complaints while it looks for a device
        // (ALSA's, without a sound card) are kept from the terminal; the
        // tool says in one line what came of it. A driver asked for by
        // name speaks as it likes.
        std::optional<QuietStderr> quiet;
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
            quiet.emplace();
        }
        if (sdl_) {
            // The stop signals are this program's to catch, not SDL's.
            sdl_->set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            subsystem_ = sdl_->init_subsystem(SDL_INIT_AUDIO) == 0;
        }
        if (subsystem_) {
            SDL_AudioSpec want{};
            want.freq = device_rate;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = device_frames;
            want.callback = &AudioDevice::callback;
            want.userdata = &chip;
            SDL_AudioSpec have{};
            device_ = sdl_->open_device(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        }
        quiet.reset();
        if (device_ == 0) {
            std::fprintf(stderr,
                         "vorlane-issue: no sound device to play on (%s); --wav FILE writes the "
                         "sound to a file instead\n",
                         sdl_ ? sdl_->get_error() : problem.c_str());
            return false;
        }
        return true;
    }
    void start() { sdl_->pause_device(device_, 0); }

  private:
    static void callback(void* chip, Uint8* stream, int bytes) {
        static_cast<Opl2*>(chip)->generate(reinterpret_cast<std::int16_t*>(stream),
                                           static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
    }

    std::optional<SdlAudio> sdl_;
    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
};

PlayEnd play_on_device(const PlayRequest& request) {
    // The device closes first, so that no callback runs into the playback
    // or the chip after they are gone.
    Opl2 chip(device_rate, request.core);
    Playback playback(request.module, request.length, &chip, nullptr);
    chip.set_tick([&playback](const Opl2::Held& held) { playback.tick(held_chip_write(held)); });
    AudioDevice device;
    if (!device.open(chip)) {
        return PlayEnd::failed;
    }
    Progress progress(request.name, request.length.ticks);
    TerminalKeys keys;
    device.start();
    PlayEnd end = PlayEnd::over;
    while (true) {
        if (StopSignals::caught()) {
            end = PlayEnd::signal;
            break;
        }
        if (keys.pressed(device_poll_ms)) {
            end = PlayEnd::key;
            break;
        }
        bool over = false;
        {
            const Opl2::AudioLock lock = chip.lock_audio();
            over = playback.over();
            progress.show(playback.order(), playback.line(), playback.ticks());
        }
        if (over) {
            std::this_thread::sleep_for(std::chrono::milliseconds(device_drain_ms));
            break;
        }
    }
    return end;
}

PlayEnd play_to_files(const PlayRequest& request) {
    std::unique_ptr<Opl2> chip;
    WavFile wav;
    if (request.wav) {
        chip = std::make_unique<Opl2>(wav_sample_rate, request.core);
        if (!wav.open(*request.wav, wav_sample_rate)) {
            std::fprintf(stderr, "vorlane-issue: cannot write %s\n", wav.problem().c_str());
            return PlayEnd::failed;
        }
    }
    RegisterLog log;
    if (request.registers && !log.open(*request.registers)) {
        std::fprintf(stderr, "vorlane-issue: cannot write %s\n", log.problem().c_str());
        return PlayEnd::failed;
    }
    Playback playback(request.module, request.length, chip.get(),
                      request.registers ? &log : nullptr);
    Progress progress(request.name, request.length.ticks);
    // The WAV rate is a whole number of samples a tick: each tick's writes,
    // then the sound until the next.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(wav_sample_rate / Opl2::tick_hz));
    PlayEnd end = PlayEnd::over;
    while (!playback.over()) {
        if (StopSignals::caught()) {
            end = PlayEnd::signal;
            break;
        }
        playback.tick(chip ? ChipWrite([&chip](std::uint8_t reg, std::uint8_t value) {
            chip->write(reg, value);
        })
                           : ChipWrite());
        if (chip) {
            chip->generate(samples.data(), samples.size());
            wav.append(samples);
        }
        if (playback.ticks() % file_progress_ticks == 0 || playback.over()) {
            progress.show(playback.order(), playback.line(), playback.ticks());
        }
    }
    bool written = true;
    if (request.wav && !wav.close()) {
        std::fprintf(stderr, "vorlane-issue: cannot write %s\n", wav.problem().c_str());
        written = false;
    }
    if (request.registers && !log.close()) {
        std::fprintf(stderr, "vorlane-issue: cannot write %s\n", log.problem().c_str());
        written = false;
    }
    return written ? end : PlayEnd::failed;
}

} // namespace

bool RegisterLog::open(const std::string& path) {
    return out_.open(path);
}

void RegisterLog::write(std::uint8_t reg, std::uint8_t value) {
    std::array<char, 16> line{};
    const int length = std::snprintf(line.data(), line.size(), "%x <- %x\n", reg, value);
    out_.write(std::string_view(line.data(), static_cast<std::size_t>(length)));
}

void RegisterLog::end_tick() {
    out_.write(std::string_view("r50.00\n"));
}

bool RegisterLog::close() {
    return out_.is_open() && out_.commit();
}

std::uint64_t pass_ticks(std::span<const std::uint8_t> module, std::uint64_t limit) {
    const RadLayout layout = read_rad_layout(module);
    if (layout.order_list.empty()) {
        return 0;
    }
    // Every entry's pattern, the one played again included, lasts at most
    // 64 of the longest lines.
    std::uint64_t longest = (layout.order_list.size() + 1) * rad_lines * longest_line_ticks;
    if (layout.slow_timer()) {
        longest = (longest * slow_timer_whole + slow_timer_share - 1) / slow_timer_share;
    }
    longest = std::min(longest, limit + 1);
    RadReplay replay;
    const ChipWrite ignore = [](std::uint8_t, std::uint8_t) {};
    replay.start(module, ignore);
    std::uint64_t ticks = 0;
    while (!replay.looped() && ticks < longest) {
        replay.timer_tick(ignore);
        ++ticks;
    }
    return ticks;
}

std::string play_time(std::uint64_t ticks) {
    const std::uint64_t tenths = (ticks * 10 + Opl2::tick_hz / 2) / Opl2::tick_hz;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%llu:%02llu.%llu",
                  static_cast<unsigned long long>(tenths / 600),
                  static_cast<unsigned long long>(tenths / 10 % 60),
                  static_cast<unsigned long long>(tenths % 10));
    return text.data();
}

Playback::Playback(std::span<const std::uint8_t> module, PlayLength length, Opl2* chip,
                   RegisterLog* log)
    : length_(length), log_(log) {
    replay_.start(module, [chip, log](std::uint8_t reg, std::uint8_t value) {
        if (log != nullptr) {
            log->write(reg, value);
        }
        if (chip != nullptr) {
            chip->write(reg, value);
        }
    });
}

void Playback::tick(const ChipWrite& chip) {
    if (over()) {
        return;
    }
    replay_.timer_tick([this, &chip](std::uint8_t reg, std::uint8_t value) {
        if (log_ != nullptr) {
            log_->write(reg, value);
        }
        if (chip) {
            chip(reg, value);
        }
    });
    ++ticks_;
    if (log_ != nullptr && !(over() && length_.whole_pass)) {
        log_->end_tick();
    }
}

PlayEnd play_through(const PlayRequest& request) {
    if (request.wav || request.registers) {
        return play_to_files(request);
    }
    return play_on_device(request);
}

} // namespace vorlane::issue_tool
