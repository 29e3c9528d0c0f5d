// The keys of a US PC keyboard as its BIOS delivered them: scan code (set 1)
// and character, by name. Shared by the script runner and the window's
// keyboard so both type exactly what a PC typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace vorlane {

struct KeyStroke {
    std::uint8_t scan = 0;        // make code; the break code is scan | 80h
    std::uint8_t character = 0;   // what the BIOS stores beside the scan code (0: extended)
    std::uint8_t buffer_scan = 0; // scan code stored in the buffer (Alt+digit, F11, F12 differ)
};

// "Up", "PgDn", "F1", "Enter", "Esc", "Space", "Alt+O", "Ctrl+X", "a", "A",
// ";" ... (the names of the script language). Named keys match in any letter
// case ("pgdn", "alt+o"); a single character matches exactly ("a" is not "A").
// Empty when unknown.
// Ctrl+Break is not a stroke: see KeyEvent::Kind::ctrl_break.
std::optional<KeyStroke> key_by_name(std::string_view name);

// A printable ASCII character as typed on the US layout (with Shift where needed).
std::optional<KeyStroke> key_for_character(char c);

// Any character a keyboard types: ASCII as above; a character of code page
// 437 beyond ASCII with scan code 0, as the BIOS stored one typed with Alt
// on the numeric pad; empty for others.
std::optional<KeyStroke> key_for_typed_character(char32_t c);

// Which of Ctrl, Alt and Shift are held with a key.
struct HeldModifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// The stroke of a named key of the BIOS key table with the modifiers held:
// the BIOS's own code for the combination where the table has one; Shift
// alone leaves a key without one as it is; Ctrl or Alt with a key the BIOS
// had no code for, and Ctrl with Alt, give nothing.
std::optional<KeyStroke> key_with_modifiers(std::string_view name, HeldModifiers held);

// The modifier keys that `hold` and `release` keep down: their make code and shift flag.
struct ModifierKey {
    std::uint8_t scan;
    std::uint8_t flag;          // shift-flag bit; 0 for Esc
    std::uint8_t character = 0; // what going down stores (Esc: 1Bh); 0: nothing, a modifier
};
std::optional<ModifierKey> modifier_by_name(std::string_view name); // Ctrl, Alt, Shift, Esc

// Right Shift, which is no script key: its make code 36h and its flag.
inline constexpr ModifierKey right_shift_key{0x36, shift::right_shift, 0};

// The keyboard events for typing a stroke, and for holding and releasing a key.
KeyEvent press_event(const KeyStroke& stroke);
// A host key going down that stands for the stroke: Esc stays down at port
// 60h (01h) until it comes up (81h); any other is typed.
KeyEvent key_down_event(const KeyStroke& stroke);
KeyEvent hold_event(const ModifierKey& key);
KeyEvent release_event(const ModifierKey& key);

} // namespace vorlane
