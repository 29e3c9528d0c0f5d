#include "frontends/terminal/terminal_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "frontends/sound/audio_device.h"
#include "frontends/terminal/terminal_input.h"
#include "frontends/terminal/terminal_keys.h"
#include "frontends/terminal/terminal_picture.h"
#include "frontends/terminal/terminal_session.h"
#include "frontends/terminal/terminal_writer.h"
#include "platform/follower.h"
#include "platform/machine.h"
#include "platform/real_time_host.h"

namespace vorlane {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The picture is taken at most once a retrace of the VGA's text refresh.
constexpr auto frame_period =
    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 70.086));
// How long the terminal has to answer the start-up questions.
constexpr auto answer_patience = milliseconds(500);
// A picture that has not changed for this many frames, while no key came,
// is looked at only this often until it changes again: a menu that waits
// for a key changes only its clock, whose seconds show as well a little
// late.
constexpr int quiet_frames_before_slowing = 4;
// The graphics mode's picture (the sine-dot saver) changes in most cells at
// every refresh: in half blocks it is written as often as this many bytes a
// second allow (a frame of 6 KB four times a second in 24-bit colour, more
// often in fewer colours), so that a terminal over a slow line keeps up
// and the dots still move.
constexpr double graphics_bytes_per_second = 26000;
constexpr auto graphics_longest_period = milliseconds(500);
constexpr auto quiet_period = milliseconds(100);
constexpr std::size_t read_size = 4096;

std::optional<std::string_view> environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

// A user over ssh hears nothing of this machine's sound device.
bool over_ssh() {
    return environment("SSH_CONNECTION") || environment("SSH_CLIENT") || environment("SSH_TTY");
}

// A pipe that wakes the main thread's wait from another thread.
class Wake {
  public:
    Wake() {
        if (pipe2(ends_.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
            ends_ = {-1, -1};
        }
    }
    ~Wake() {
        for (const int fd : ends_) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;
    int fd() const { return ends_[0]; }
    void wake() {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(ends_[1], &byte, 1);
    }
    void drain() {
        std::array<char, 64> buffer{};
        while (::read(ends_[0], buffer.data(), buffer.size()) > 0) {
        }
    }

  private:
    std::array<int, 2> ends_{-1, -1};
};

// The main thread's side of a run: keys, signals and frames.
class TerminalLoop {
  public:
    TerminalLoop(Follower& follower, TerminalSession& session, TerminalInput& input,
                 bool releases_reported, Wake& wake)
        : follower_(follower), session_(session), input_(input),
          releases_reported_(releases_reported), wake_(wake),
          writer_(colour_depth(environment("COLORTERM"), environment("TERM")),
                  input.replies().synchronized) {
        update_size();
    }

    void deliver_keys(const std::vector<TerminalKey>& keys) {
        for (const TerminalKey& key : keys) {
            deliver(releases_reported_ ? translate_terminal_key(key)
                                       : holds_.key(key, Clock::now()));
        }
    }

    // Until the program has ended.
    void run(std::atomic<bool>& bell) {
        Clock::time_point next_frame = Clock::now();
        while (!follower_.ended()) {
            wait_until(next_frame);
            handle_signals();
            deliver(holds_.expire(Clock::now()));
            const Clock::time_point now = Clock::now();
            follower_.keep_up(now);
            if (now >= next_frame) {
                const bool changed = present(bell.exchange(false));
                quiet_frames_ = changed ? 0 : quiet_frames_ + 1;
                const auto period = quiet_frames_ >= quiet_frames_before_slowing ? quiet_period
                                    : graphics_                                  ? graphics_period()
                                                                                 : frame_period;
                next_frame = std::max(next_frame + period, now);
                if (!dirty_) {
                    next_frame = std::max(
                        next_frame, follower_.idle_until(now, follower_.us_until_blink(false)));
                }
            }
            // The machine moved on, or a key went to it: a look soon (the
            // graphics picture only after a key, since it moves on at
            // every refresh).
            if (look_soon_ && (!graphics_ || key_given_)) {
                next_frame = std::min(next_frame, now + frame_period);
                quiet_frames_ = 0;
            }
            look_soon_ = false;
            key_given_ = false;
        }
    }

  private:
    void update_size() {
        const TerminalSize size = session_.size();
        // A terminal that does not say is taken for the picture's size.
        columns_ = size.columns > 0 ? size.columns : picture_columns;
        rows_ = size.rows > 0 ? size.rows : picture_rows;
    }

    // Sleeps until `deadline`, a key, a signal, the end of a key held back
    // for what may follow it, or of a held key.
    void wait_until(Clock::time_point deadline) {
        Clock::time_point until = deadline;
        if (const std::optional<int> pending = input_.pending_ms()) {
            until = std::min(until, input_pending_since_ + milliseconds(*pending));
        }
        if (const auto end = holds_.next_end()) {
            until = std::min(until, *end);
        }
        if (const auto grace = follower_.next_deadline()) {
            until = std::min(until, *grace);
        }
        const auto left = std::chrono::ceil<milliseconds>(until - Clock::now());
        std::array<pollfd, 3> fds{{{session_.input_fd(), POLLIN, 0},
                                   {session_.signal_fd(), POLLIN, 0},
                                   {wake_.fd(), POLLIN, 0}}};
        const nfds_t count = session_.lost() ? 0 : 1;
        const int ready = poll(fds.data() + 1 - count, 2 + count,
                               static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready > 0 && (fds[2].revents & POLLIN) != 0) {
            // The machine moved on (or ended, or rang the bell).
            wake_.drain();
            look_soon_ = true;
        }
        if (ready > 0 && count == 1 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            read_keys();
        }
        if (const std::optional<int> pending = input_.pending_ms();
            pending && Clock::now() >= input_pending_since_ + milliseconds(*pending)) {
            deliver_keys(input_.flush());
        }
    }

    void read_keys() {
        std::array<char, read_size> buffer{};
        const ssize_t n = ::read(session_.input_fd(), buffer.data(), buffer.size());
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                return;
            }
            // The terminal is gone (end of input, or an error): as if it hung up.
            hang_up();
            return;
        }
        deliver_keys(input_.push(std::string_view(buffer.data(), static_cast<std::size_t>(n))));
        input_pending_since_ = Clock::now();
    }

    void handle_signals() {
        const TerminalSignals s = session_.take_signals();
        // A hang-up ends the run as a stop does; whether the terminal is
        // really gone shows when it is read or written.
        if (s.hung_up || s.stop) {
            follower_.stop();
        }
        if (s.suspend && !session_.lost()) {
            session_.suspend(); // the process stops here until it is continued
            redraw();
        } else if (s.continued && !session_.lost()) {
            session_.resume();
            redraw();
        }
        if (s.resized) {
            update_size();
            look_soon_ = true;
        }
    }

    void redraw() {
        writer_.forget();
        update_size();
        dirty_ = true;
        look_soon_ = true;
    }

    void hang_up() {
        session_.mark_lost();
        follower_.stop();
    }

    void deliver(const std::vector<KeyEvent>& events) {
        if (events.empty()) {
            return;
        }
        follower_.deliver(events);
        look_soon_ = true;
        key_given_ = true;
    }

    // How long the graphics mode's picture just written holds the next back.
    Clock::duration graphics_period() const {
        const auto share =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                static_cast<double>(last_written_) / graphics_bytes_per_second));
        return std::clamp<Clock::duration>(share, frame_period, graphics_longest_period);
    }

    // Draws the latest picture; true when the terminal was written.
    bool present(bool bell) {
        last_written_ = 0;
        if (session_.lost()) {
            return false;
        }
        // A still machine has only its blinking go on.
        follower_.look();
        if (!follower_.have_frame()) {
            return false;
        }
        dirty_ = false;
        graphics_ = draw_terminal_picture(follower_.shown(), columns_, rows_, frame_);
        writer_.set_block_picture(graphics_);
        std::string bytes = writer_.update(frame_);
        if (bell) {
            bytes += '\a';
        }
        if (bytes.empty()) {
            return false;
        }
        last_written_ = bytes.size();
        session_.write(bytes);
        return true;
    }

    Follower& follower_;
    TerminalSession& session_;
    TerminalInput& input_;
    const bool releases_reported_; // the kitty protocol: keys come up by themselves
    Wake& wake_;
    TerminalWriter writer_;
    LegacyHolds holds_;
    TerminalFrame frame_;
    bool dirty_ = true;            // the terminal must be drawn even if the machine is still
    std::size_t last_written_ = 0; // bytes of the latest picture written
    bool key_given_ = false;       // a key went to the machine since the last look
    bool graphics_ = false;        // the picture last drawn is the graphics mode's
    bool look_soon_ = false;
    int quiet_frames_ = 0; // frames in a row that wrote nothing
    int columns_ = picture_columns;
    int rows_ = picture_rows;
    Clock::time_point input_pending_since_;
};

// Asks the terminal what it can do, waiting a moment for the answers;
// keys typed meanwhile are kept for the magazine.
std::vector<TerminalKey> ask_terminal(TerminalSession& session, TerminalInput& input) {
    std::vector<TerminalKey> keys;
    session.write(TerminalInput::questions);
    const Clock::time_point deadline = Clock::now() + answer_patience;
    while (!input.replies().device_attributes && !session.lost()) {
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            break;
        }
        pollfd in{session.input_fd(), POLLIN, 0};
        if (poll(&in, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        std::array<char, read_size> buffer{};
        const ssize_t n = ::read(session.input_fd(), buffer.data(), buffer.size());
        if (n <= 0) {
            break;
        }
        for (const TerminalKey& k :
             input.push(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            keys.push_back(k);
        }
    }
    return keys;
}

} // namespace

bool terminal_available() {
    return TerminalSession::possible();
}

int run_in_terminal(Machine& machine, ProgramEntry entry, const TerminalOptions& options,
                    bool& terminal_lost) {
    terminal_lost = false;
    // The sound device first, so that what is said about it shows before
    // the terminal is taken. SDL leaves the signals to the terminal's session.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    RealTimeHost host;
    AudioDevice audio;
    const bool sound_wanted = options.sound && machine.profile.sound_card;
    bool sound = false;
    if (sound_wanted && over_ssh()) {
        std::fprintf(stderr, "vorlane: over ssh; running without a sound card\n");
    } else if (sound_wanted) {
        sound = audio.open(machine.profile.opl_core);
        if (!sound) {
            std::fprintf(stderr, "vorlane: no sound device (%s); running without a sound card\n",
                         SDL_GetError());
        }
    }
    if (!sound) {
        remove_sound_card(machine);
    }

    TerminalSession session;
    if (!session.ok()) {
        std::fprintf(stderr, "vorlane: cannot use the terminal: %s\n", session.problem().c_str());
        return 1;
    }
    TerminalInput input(std::getenv("TERM"));
    const std::vector<TerminalKey> early_keys = ask_terminal(session, input);
    const bool kitty = input.replies().kitty_keyboard;
    if (kitty) {
        session.use_kitty_keyboard();
    }

    Wake wake;
    std::atomic<bool> bell{false};
    if (sound) {
        connect_sound_card(machine, host, audio, [&wake] { wake.wake(); });
        audio.start();
    } else {
        // The terminal's own bell only for the machine's warning of a
        // dropped key: a character 7 in a text is a byte of the issue, and
        // what an issue holds never reaches the user's terminal as a control.
        host.set_bell([&](BellSource source) {
            if (source == BellSource::keyboard) {
                bell = true;
                wake.wake();
            }
        });
    }
    Follower follower(machine, host);
    if (sound) {
        follower.set_sound_keeper([&] { audio.keep_up(machine.music.playing); });
    }
    TerminalLoop loop(follower, session, input, kitty, wake);
    const auto wake_loop = [&wake] { wake.wake(); };
    loop.deliver_keys(early_keys);
    follower.start(entry, wake_loop, wake_loop);
    loop.run(bell);
    const int status = follower.finish();

    terminal_lost = session.lost();
    session.end();
    disconnect_sound_card(machine);
    return status;
}

} // namespace vorlane
