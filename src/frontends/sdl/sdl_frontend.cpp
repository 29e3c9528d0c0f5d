#include "frontends/sdl/sdl_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "frontends/sdl/picture_layout.h"
#include "frontends/sdl/presenter.h"
#include "frontends/sdl/sdl_handles.h"
#include "frontends/sdl/sdl_keys.h"
#include "frontends/sound/audio_device.h"
#include "platform/follower.h"
#include "platform/machine.h"
#include "platform/opl2.h"
#include "platform/quiet_stderr.h"
#include "platform/real_time_host.h"

namespace vorlane {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* window_title = "vorlane emag";
// Once the magazine has ended its last screen stays until a key or closing.
constexpr const char* ended_title =
    "vorlane emag - the magazine has ended: press a key or close the window to leave";
constexpr int fallback_refresh_hz = 60;
// Room left on the desktop for the window's frame when choosing the scale.
constexpr int decoration_room = 64;

// SDL's video drivers that show no picture: "offscreen" and "dummy" draw
// into memory, "evdev" is the dummy driver with the console's input
// devices. Any of them starts without a display.
bool shows_picture(std::string_view driver) {
    return !driver.empty() && driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

// Starts SDL's video on a driver that shows a picture. Left to itself SDL
// falls back to its "offscreen" driver, which shows nothing, whenever its
// first choice fails to start, and on a virtual X display that was seen to
// happen now and then although X would have started: so the drivers that
// show something are tried one by one, twice. A driver named in
// SDL_VIDEODRIVER is the user's choice and taken as it is.
bool start_video() {
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    const QuietStderr quiet;
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const char* name = SDL_GetVideoDriver(i);
            if (!shows_picture(name != nullptr ? name : "")) {
                continue;
            }
            SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                return true;
            }
        }
    }
    return false;
}

// SDL's video and events for the length of a run.
class SdlSession {
  public:
    SdlSession() : ok_(SDL_Init(SDL_INIT_EVENTS) == 0 && start_video()) {}
    ~SdlSession() { SDL_Quit(); }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_;
};

WindowHandle open_window(const WindowOptions& options) {
    SDL_Rect usable{0, 0, nominal_picture.width, nominal_picture.height};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale =
        opening_scale(options.scale, {usable.w, usable.h - decoration_room}, options.aspect);
    if (options.scale > scale) {
        std::fprintf(stderr,
                     "vorlane: a window at scale %d does not fit the screen's %dx%d; it opens "
                     "at scale %d\n",
                     options.scale, usable.w, usable.h, scale);
    }
    const PixelSize size = window_size(scale, options.aspect);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    WindowHandle window(SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, size.width, size.height, flags));
    if (window) {
        // Never smaller than the picture at scale 1: a whole-number scale
        // always, every row of the text shown.
        const PixelSize smallest = window_size(1, options.aspect);
        SDL_SetWindowMinimumSize(window.get(), smallest.width, smallest.height);
    }
    return window;
}

Clock::duration refresh_period(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int hz = fallback_refresh_hz;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
        mode.refresh_rate > 0) {
        hz = mode.refresh_rate;
    }
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

void toggle_fullscreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A key that, after the program's end, closes the window: a fresh press of
// anything but a modifier or lock key (and Alt+Enter, which is the window's).
bool ends_last_screen(const SDL_KeyboardEvent& key, const KeyTranslation& translation) {
    switch (key.keysym.sym) {
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
        return false;
    default:
        return key.repeat == 0 && !translation.toggle_fullscreen;
    }
}

// The main thread's side of a run: events, keys and frames.
class WindowLoop {
  public:
    WindowLoop(Follower& follower, SDL_Window* window, Presenter& presenter)
        : follower_(follower), window_(window), presenter_(presenter) {}

    // Until the program has ended and a key is pressed, or the window is closed.
    void run() {
        Clock::duration period = refresh_period(window_);
        Clock::time_point next_frame = Clock::now();
        while (true) {
            wait_for_events_until(next_frame, period);
            const Clock::time_point now = Clock::now();
            follower_.keep_up(now);
            if (now >= next_frame) {
                presenter_.present(follower_);
                presented_ = now;
                next_frame += period;
                if (next_frame < now) {
                    next_frame = now + period;
                }
                next_frame =
                    std::max(next_frame, follower_.idle_until(now, follower_.us_until_blink(true)));
            }
            if (look_soon_) {
                // The machine moved on or the window needs drawing: look again
                // as soon as the refresh allows, however still the picture was.
                next_frame = std::min(next_frame, std::max(now, presented_ + period));
                look_soon_ = false;
            }
            const bool ended = follower_.ended();
            if (ended && !title_shows_end_) {
                SDL_SetWindowTitle(window_, ended_title);
                title_shows_end_ = true;
            }
            if (ended && (follower_.stopping() || key_after_end_)) {
                return;
            }
        }
    }

    // The event the machine thread sends when it moves on while the window sleeps.
    void set_step_event(Uint32 type) { step_event_ = type; }

  private:
    void wait_for_events_until(Clock::time_point deadline, Clock::duration& period) {
        if (const auto grace = follower_.next_deadline()) {
            deadline = std::min(deadline, *grace);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        SDL_Event event;
        bool got = left.count() > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(left.count()))
                                    : SDL_PollEvent(&event);
        while (got) {
            handle(event, period);
            got = SDL_PollEvent(&event);
        }
    }

    void handle(const SDL_Event& event, Clock::duration& period) {
        if (event.type == step_event_) {
            look_soon_ = true;
            return;
        }
        switch (event.type) {
        case SDL_QUIT:
            follower_.stop();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                follower_.stop();
            } else if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                period = refresh_period(window_);
            }
            presenter_.redraw();
            look_soon_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            presenter_.redraw();
            look_soon_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool is_down = event.type == SDL_KEYDOWN;
            const HostKey key{is_down ? HostKey::Kind::down : HostKey::Kind::up,
                              event.key.keysym.sym,
                              event.key.keysym.scancode,
                              event.key.keysym.mod,
                              event.key.repeat != 0,
                              {}};
            const KeyTranslation translation = translate_key(key);
            if (translation.toggle_fullscreen) {
                toggle_fullscreen(window_);
                presenter_.redraw();
                look_soon_ = true;
            }
            if (follower_.ended()) {
                key_after_end_ =
                    key_after_end_ || (is_down && ends_last_screen(event.key, translation));
            } else {
                follower_.deliver(translation.events);
            }
            break;
        }
        case SDL_TEXTINPUT:
            follower_.deliver(
                translate_key(HostKey{HostKey::Kind::text, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN,
                                      static_cast<std::uint16_t>(SDL_GetModState()), false,
                                      event.text.text})
                    .events);
            break;
        default:
            break;
        }
    }

    Follower& follower_;
    SDL_Window* window_;
    Presenter& presenter_;
    bool key_after_end_ = false;
    bool look_soon_ = false; // something happened that the next refresh must show
    bool title_shows_end_ = false;
    Clock::time_point presented_; // the last refresh
    Uint32 step_event_ = static_cast<Uint32>(-1);
};

} // namespace

bool display_available() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    if (!start_video()) {
        return false;
    }
    // A driver the user chose may still be one that shows nothing.
    const char* name = SDL_GetCurrentVideoDriver();
    const bool picture = shows_picture(name != nullptr ? name : "");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return picture;
}

int run_in_window(Machine& machine, ProgramEntry entry, const WindowOptions& options) {
    SdlSession session;
    if (!session.ok()) {
        std::fprintf(stderr, "vorlane: no window: %s\n", SDL_GetError());
        return 1;
    }
    WindowHandle window = open_window(options);
    if (!window) {
        std::fprintf(stderr, "vorlane: no window: %s\n", SDL_GetError());
        return 1;
    }
    Presenter presenter(window.get(), options.aspect);
    if (!presenter.ok()) {
        std::fprintf(stderr, "vorlane: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_StartTextInput();

    RealTimeHost host;
    Follower follower(machine, host);
    const Uint32 machine_ended_event = SDL_RegisterEvents(1);
    const Uint32 machine_stepped_event = SDL_RegisterEvents(1);
    const auto push_event = [](Uint32 type) {
        return [type] {
            if (type != static_cast<Uint32>(-1)) {
                SDL_Event wake{};
                wake.type = type;
                SDL_PushEvent(&wake); // ends the main thread's wait for events
            }
        };
    };
    AudioDevice audio;
    const bool sound_wanted = options.sound && machine.profile.sound_card;
    const bool sound = sound_wanted && audio.open(machine.profile.opl_core);
    if (sound) {
        connect_sound_card(machine, host, audio, push_event(machine_stepped_event));
        follower.set_sound_keeper([&] { audio.keep_up(machine.music.playing); });
        audio.start();
    } else {
        if (sound_wanted) {
            std::fprintf(stderr, "vorlane: no sound device (%s); running without a sound card\n",
                         SDL_GetError());
        }
        remove_sound_card(machine);
    }

    follower.start(entry, push_event(machine_stepped_event), push_event(machine_ended_event));
    WindowLoop loop(follower, window.get(), presenter);
    loop.set_step_event(machine_stepped_event);
    loop.run();
    const int status = follower.finish();

    // The audio device closes (with `audio`) before the chip it plays goes.
    disconnect_sound_card(machine);
    return status;
}

} // namespace vorlane
