// The window's keyboard as a US PC keyboard's BIOS delivered it: what SDL
// reports of a key (going down, coming up, or the text it typed) turned into
// the keyboard events of the platform. One table-driven pure function, so
// that a test can check every key without a window.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace vorlane {

// One keyboard event of SDL, reduced to what the translation needs.
struct HostKey {
    enum class Kind { down, up, text } kind = Kind::down;
    SDL_Keycode key = SDLK_UNKNOWN;               // down, up: the layout's key
    SDL_Scancode position = SDL_SCANCODE_UNKNOWN; // down, up: where it is on the keyboard
    std::uint16_t modifiers = KMOD_NONE;          // SDL_Keymod bits held at the time
    bool repeat = false;                          // down: the host's key repeat
    std::string_view text;                        // text: what was typed, UTF-8
};

struct KeyTranslation {
    std::vector<KeyEvent> events;   // for machine.key_queue, in this order
    bool toggle_fullscreen = false; // Alt+Enter belongs to the window, not the magazine
};

// Plain characters arrive as text (so any layout types what its keys show)
// and go to the buffer with the US key's scan code; characters beyond ASCII
// in code page 437 with scan code 0, as the BIOS stored a character typed on
// the numeric pad; others are dropped. Named keys (arrows, Home, End, PgUp,
// PgDn, Ins, Del, F1-F12, Enter, Esc, Tab, Backspace; the numeric pad's with
// Num Lock off) and Ctrl or Alt with a letter or digit arrive as keys going
// down. Ctrl, Alt and Shift go down and up with their shift flags; Esc stays
// down at port 60h until it comes up. Ctrl+Pause is Ctrl-Break. Keys the
// BIOS had no code for, lock keys, system keys and Ctrl+Alt give nothing.
KeyTranslation translate_key(const HostKey& key);

} // namespace vorlane
