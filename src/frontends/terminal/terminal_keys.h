// The terminal's keyboard as a US PC keyboard's BIOS delivered it, as the
// window translates its keys: named keys, F-keys, Ctrl and Alt with a letter
// or digit through the BIOS key table, text as typed, Ctrl+C as Ctrl-Break.
//
// Holding a key: Ctrl (the gallery's credits bar) and Esc (the intro) matter
// while they are down. A terminal that reports key releases (the kitty
// keyboard protocol) says when they come up. Any other terminal says only
// that a key was typed; there a key counts as held for a while after each
// press, which the terminal's own key repeat renews for as long as the key
// is held (`LegacyHolds`).
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "frontends/terminal/terminal_input.h"
#include "platform/keyboard.h"

namespace vorlane {

// The keyboard events for one key of the terminal.
std::vector<KeyEvent> translate_terminal_key(const TerminalKey& key);

// Ctrl, Alt and Esc as held keys for a terminal that tells no releases:
// each press holds the key; it comes up once no press has renewed it for
// a while.
class LegacyHolds {
  public:
    using Clock = std::chrono::steady_clock;
    // The first press holds the key at least as long as a keyboard waits
    // before it repeats; a repeat, a little longer than repeats come apart.
    static constexpr std::chrono::milliseconds first_hold{700};
    static constexpr std::chrono::milliseconds repeat_hold{200};

    // The events of `key` (translated) with the holds it starts or renews:
    // Ctrl or Alt go down before the key when it comes with them.
    std::vector<KeyEvent> key(const TerminalKey& key, Clock::time_point now);
    // The keys whose hold is over by `now` come up.
    std::vector<KeyEvent> expire(Clock::time_point now);
    // When the next hold ends; empty when nothing is held.
    std::optional<Clock::time_point> next_end() const;

  private:
    struct Hold {
        bool down = false;
        Clock::time_point until;
    };
    // Holds the key, or holds it longer; true when it was not held.
    static bool renew(Hold& hold, Clock::time_point now);

    Hold ctrl_;
    Hold alt_;
    Hold esc_;
};

} // namespace vorlane
