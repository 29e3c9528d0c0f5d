/*
 * Translates one key event of a web page into PC key events, judged by the key's place on the
 * keyboard and not by the character the user's layout gives it. A key going down is tried as a
 * modifier, as Pause, as a typed character, as a named key and last as a Ctrl or Alt combination,
 * and the first that fits settles it. No state is kept: which modifiers are held comes with each
 * event. A key that none of these knows is left with `taken` false.
 */
#include "frontends/web/web_keys.h"

#include <array>
#include <optional>
#include <string>

#include "platform/keys.h"

namespace vorlane {

namespace {

// A KeyboardEvent.code and the script name of the PC key at its place.
struct CodeName {
    std::string_view code;
    std::string_view name;
};

// The numeric pad's keys count as with Num Lock off, as the window's do
// without it: the arrows and the editing keys.
inline constexpr std::array<CodeName, 44> NamedCodes = {{
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"PageUp", "PgUp"},
    {"PageDown", "PgDn"},
    {"Home", "Home"},
    {"End", "End"},
    {"Insert", "Ins"},
    {"Delete", "Del"},
    {"Enter", "Enter"},
    {"NumpadEnter", "PadEnter"},
    {"Escape", "Esc"},
    {"Tab", "Tab"},
    {"Backspace", "Backspace"},
    {"Space", "Space"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"F11", "F11"},
    {"F12", "F12"},
    {"PrintScreen", "PrtSc"},
    {"Numpad8", "Up"},
    {"Numpad2", "Down"},
    {"Numpad4", "Left"},
    {"Numpad6", "Right"},
    {"Numpad9", "PgUp"},
    {"Numpad3", "PgDn"},
    {"Numpad7", "Home"},
    {"Numpad1", "End"},
    {"Numpad0", "Ins"},
    {"NumpadDecimal", "Del"},
    {"Numpad5", "Pad5"},
    {"NumpadMultiply", "Pad*"},
    {"NumpadSubtract", "Pad-"},
    {"NumpadAdd", "Pad+"},
    {"NumpadDivide", "Pad/"},
}};

// The punctuation keys of the US layout: the character alone and with Shift.
struct PunctuationKey {
    std::string_view code;
    char plain;
    char shifted;
};

inline constexpr std::array<PunctuationKey, 11> Punctuation = {{
    {"Backquote", '`', '~'},
    {"Minus", '-', '_'},
    {"Equal", '=', '+'},
    {"BracketLeft", '[', '{'},
    {"BracketRight", ']', '}'},
    {"Backslash", '\\', '|'},
    {"Semicolon", ';', ':'},
    {"Quote", '\'', '"'},
    {"Comma", ',', '<'},
    {"Period", '.', '>'},
    {"Slash", '/', '?'},
}};

// Indexed by the digit: '2' gives the '@' that shares its key.
inline constexpr std::string_view shifted_digits = ")!@#$%^&*(";

// The left and right Ctrl count as one modifier, and so do the two Alts; the Shifts stay apart.
std::optional<ModifierKey> modifier_for(std::string_view code) {
    if (code == "ControlLeft" || code == "ControlRight") {
        return modifier_by_name("Ctrl");
    }
    if (code == "AltLeft" || code == "AltRight") {
        return modifier_by_name("Alt");
    }
    if (code == "ShiftLeft") {
        return modifier_by_name("Shift");
    }
    if (code == "ShiftRight") {
        return right_shift_key;
    }
    return std::nullopt;
}

// The letter ('a'-'z') or digit of a key, from its place.
std::optional<char> letter_or_digit(std::string_view code) {
    // The exact length is tested first, so the indexing stays in range and longer codes that begin
    // alike do not match. "KeyQ" gives 'q', "Digit7" gives '7'.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return static_cast<char>(code[3] - 'A' + 'a');
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        return code[5];
    }
    return std::nullopt;
}

// What a letter, digit or punctuation key types without Ctrl and Alt.
std::optional<char> typed_character(std::string_view code, bool shift) {
    // The case of a letter follows `shift` alone. Space is not covered here; it goes by its name
    // through name_for().
    if (const auto c = letter_or_digit(code)) {
        if (*c >= 'a' && *c <= 'z') {
            return shift ? static_cast<char>(*c - 'a' + 'A') : *c;
        }
        return shift ? shifted_digits[static_cast<std::size_t>(*c - '0')] : *c;
    }
    for (const PunctuationKey& p : Punctuation) {
        if (p.code == code) {
            return shift ? p.shifted : p.plain;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> name_for(std::string_view code) {
    for (const CodeName& c : NamedCodes) {
        if (c.code == code) {
            return c.name;
        }
    }
    return std::nullopt;
}

PageKeyTranslation key_down(const PageKey& key) {
    PageKeyTranslation out;
    if (const auto modifier = modifier_for(key.code)) {
        // A held modifier's repeats send no second hold event but are still taken.
        if (!key.repeat) {
            out.events.push_back(hold_event(*modifier));
        }
        out.taken = true;
        return out;
    }
    if (key.code == "Pause") {
        // Without Ctrl the key is left alone; with it, repeats are taken but send no second break.
        if (key.ctrl && !key.repeat) {
            out.events.push_back(KeyEvent{KeyEvent::Kind::ctrl_break});
        }
        out.taken = key.ctrl;
        return out;
    }
    const HeldModifiers held{key.ctrl, key.alt, key.shift};
    // Shift is already worked into the character, so "Digit2" with Shift is looked up as '@'.
    // Repeats pass as further presses. A character without a stroke ends here untaken.
    if (!key.ctrl && !key.alt) {
        if (const auto c = typed_character(key.code, key.shift)) {
            if (const auto stroke = key_for_character(*c)) {
                out.events.push_back(press_event(*stroke));
                out.taken = true;
            }
            return out;
        }
    }
    if (const auto name = name_for(key.code)) {
        // A combination that has no stroke is left untaken.
        const auto stroke = key_with_modifiers(*name, held);
        if (!stroke) {
            return out;
        }
        const KeyEvent event = key_down_event(*stroke);
        // A held Esc's repeats add nothing: it is down already.
        if (event.kind != KeyEvent::Kind::make || !key.repeat) {
            out.events.push_back(event);
        }
        out.taken = true;
        return out;
    }
    // Ctrl or Alt with a key of the typing area: its unshifted character's code.
    if (const auto c = typed_character(key.code, false); c && key.ctrl != key.alt) {
        // Exactly one of Ctrl and Alt is held here, which leaves out AltGr where the browser
        // reports it as both. Shift is ignored: Ctrl+Shift with "KeyC" looks up "Ctrl+c".
        if (const auto stroke = key_by_name(std::string(key.ctrl ? "Ctrl+" : "Alt+") + *c)) {
            out.events.push_back(press_event(*stroke));
            out.taken = true;
        }
    }
    return out;
}

// Only modifiers and Esc send a release event; the release of any other key is left untaken.
PageKeyTranslation key_up(const PageKey& key) {
    PageKeyTranslation out;
    if (const auto modifier = modifier_for(key.code)) {
        out.events.push_back(release_event(*modifier));
        out.taken = true;
    } else if (key.code == "Escape") {
        // modifier_by_name() has to know "Esc", since its result is used without a test.
        out.events.push_back(release_event(*modifier_by_name("Esc")));
        out.taken = true;
    }
    return out;
}

} // namespace

PageKeyTranslation translate_page_key(const PageKey& key) {
    return key.down ? key_down(key) : key_up(key);
}

} // namespace vorlane
