// Keyboard events written out for the key tests, so that a table of cases
// reads as what the PC's keyboard receives:
//   "press SS BB CC"  make code, scan code stored, character stored
//   "make SS CC +FF"  a key held down, with the shift flags it sets
//   "break SS -FF"    it comes up, with the flags it clears
//   "ctrl-break"
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace vorlane::test {

inline std::string describe(const KeyEvent& e) {
    std::array<char, 32> text{};
    switch (e.kind) {
    case KeyEvent::Kind::press:
        std::snprintf(text.data(), text.size(), "press %02X %02X %02X", e.scan,
                      e.buffer_scan != 0 ? e.buffer_scan : e.scan, e.character);
        break;
    case KeyEvent::Kind::make:
        std::snprintf(text.data(), text.size(), "make %02X %02X +%02X", e.scan, e.character,
                      e.shift_flags_set);
        break;
    case KeyEvent::Kind::brk:
        std::snprintf(text.data(), text.size(), "break %02X -%02X", e.scan, e.shift_flags_clear);
        break;
    case KeyEvent::Kind::ctrl_break:
        return "ctrl-break";
    }
    return text.data();
}

inline std::vector<std::string> describe(const std::vector<KeyEvent>& events) {
    std::vector<std::string> out;
    for (const KeyEvent& e : events) {
        out.push_back(describe(e));
    }
    return out;
}

} // namespace vorlane::test
