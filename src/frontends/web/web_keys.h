// The page's keyboard as a US PC keyboard's BIOS delivered it: a browser's
// key event (its KeyboardEvent.code, where the key is, whatever the layout,
// and the modifiers held) turned into the keyboard events of the platform.
// A pure function, so that a test checks every key without a browser.
#pragma once

#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace vorlane {

struct PageKey {
    bool down = true;      // false: the key came up
    std::string_view code; // KeyboardEvent.code: "KeyA", "Digit1", "ArrowUp", "F1", "Escape" ...
    bool ctrl = false;     // modifiers held at the time (ctrlKey, altKey, shiftKey)
    bool alt = false;
    bool shift = false;
    bool repeat = false; // the browser's key repeat
};

struct PageKeyTranslation {
    std::vector<KeyEvent> events; // for machine.key_queue, in this order
    // The page takes the key from the browser (preventDefault): every key
    // the magazine has a use for, so that F1 opens no help of the browser's
    // and Backspace goes nowhere.
    bool taken = false;
};

// Letters, digits and the US punctuation keys type what the US key types
// (with Shift, its shifted character); Ctrl or Alt with a letter or digit
// and the named keys (arrows, Home, End, PgUp, PgDn, Ins, Del, F1-F12,
// Enter, Esc, Tab, Backspace, Space, the numeric pad's keys) give the BIOS's
// code for the combination. Ctrl, Alt and Shift go down and up with their
// shift flags; Esc stays down at port 60h until it comes up. Ctrl+Pause is
// Ctrl-Break. Keys the BIOS had no code for and Ctrl+Alt give nothing.
PageKeyTranslation translate_page_key(const PageKey& key);

} // namespace vorlane
