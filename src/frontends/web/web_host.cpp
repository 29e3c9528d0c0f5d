#include "frontends/web/web_host.h"

#include <emscripten.h>

#include <chrono>

#include "platform/machine.h"

namespace vorlane {

namespace {

// Gives the page back for `ms` milliseconds (less than 0: until woken), or
// until a key wakes it when `keys` is set. A timer of 4 ms or more keeps its
// time; a shorter wait yields through a message instead, since the browser
// stretches short timers that follow one another to 4 ms.
// clang-format off
EM_ASYNC_JS(void, page_wait, (double ms, int keys), {
    await new Promise((resolve) => {
        let timer = 0;
        const done = () => {
            if (timer) {
                clearTimeout(timer);
            }
            Module.vorlaneWake = null;
            Module.vorlaneYielded = null;
            resolve();
        };
        Module.vorlaneWake = keys ? done : null;
        if (ms >= 4) {
            // The browser counts a timer's delay in whole milliseconds,
            // dropping the fraction: rounded up, it never ends early.
            timer = setTimeout(done, Math.ceil(ms));
        } else if (ms >= 0) {
            // One channel for every short yield, made on the first.
            if (!Module.vorlaneChannel) {
                Module.vorlaneChannel = new MessageChannel();
                Module.vorlaneChannel.port1.onmessage = () => {
                    if (Module.vorlaneYielded) {
                        Module.vorlaneYielded();
                    }
                };
            }
            Module.vorlaneYielded = done;
            Module.vorlaneChannel.port2.postMessage(0);
        }
    });
});
// clang-format on

double ms_until(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - std::chrono::steady_clock::now()).count();
}

} // namespace

void WebHost::sleep_until(Clock::time_point target) {
    last_wait_rested_ = false;
    // Whole yields until the last fraction of a millisecond, then a short
    // spin, so that a delay ends on time and never early.
    while (!powered_off() && ms_until(target) > 0.5) {
        page_wait(ms_until(target) - 0.5, 0);
    }
    while (!powered_off() && Clock::now() < target) {
    }
}

// One yield until the deadline or a key. A wait shorter than the browser's
// shortest timer (a poll's millisecond, the last stretch before the time of
// day's next step) waits that timer's 4 ms: the program sees the same
// changes, a few milliseconds late, instead of spinning through the page's
// messages.
//
// The first short poll after a rest (the clock's second drawn, the menu
// back to its waiting loop) yields through a message instead: the pass after
// it rests again at once, and a timer of its own would cost a second wake.
void WebHost::wait_for_key(Machine& machine, Clock::time_point deadline) {
    const bool after_rest = last_wait_rested_;
    last_wait_rested_ = resting();
    if (woken(machine)) {
        return;
    }
    const double ms = ms_until(deadline);
    page_wait(ms < 4 && after_rest && !resting() ? 0.0 : std::max(4.0, ms), 1);
}

void WebHost::wait_for_key(Machine& machine) {
    last_wait_rested_ = true;
    set_waiting_for_key(true);
    while (!woken(machine)) {
        page_wait(-1, 1);
    }
    set_waiting_for_key(false);
}

void WebHost::woke_machine() {
    EM_ASM({
        if (Module.vorlaneWake) {
            Module.vorlaneWake();
        }
    });
}

} // namespace vorlane
