#include "frontends/terminal/terminal_keys.h"

#include <termkey.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace vorlane {

namespace {

// A named key of the terminal and the script key name of the PC key it
// stands for.
struct NamedTerminalKey {
    long code;
    std::string_view name;
};

inline constexpr std::array<NamedTerminalKey, 17> NamedTerminalKeys = {{
    {TERMKEY_SYM_UP, "Up"},
    {TERMKEY_SYM_DOWN, "Down"},
    {TERMKEY_SYM_LEFT, "Left"},
    {TERMKEY_SYM_RIGHT, "Right"},
    {TERMKEY_SYM_PAGEUP, "PgUp"},
    {TERMKEY_SYM_PAGEDOWN, "PgDn"},
    {TERMKEY_SYM_HOME, "Home"},
    {TERMKEY_SYM_END, "End"},
    // Find and Select are where Home and End are on the editing pad of a
    // VT220, whose codes some terminals (tmux, screen, rxvt) send for them.
    {TERMKEY_SYM_FIND, "Home"},
    {TERMKEY_SYM_SELECT, "End"},
    {TERMKEY_SYM_INSERT, "Ins"},
    {TERMKEY_SYM_DELETE, "Del"},
    {TERMKEY_SYM_ENTER, "Enter"},
    {TERMKEY_SYM_KPENTER, "Enter"},
    {TERMKEY_SYM_TAB, "Tab"},
    {TERMKEY_SYM_BACKSPACE, "Backspace"},
    {TERMKEY_SYM_BEGIN, "Pad5"},
}};

// The numeric pad's keys in the terminal's application mode type what
// their key caps show.
struct PadCharacter {
    long code;
    char32_t character;
};

inline constexpr std::array<PadCharacter, 17> PadCharacters = {{
    {TERMKEY_SYM_KP0, U'0'},
    {TERMKEY_SYM_KP1, U'1'},
    {TERMKEY_SYM_KP2, U'2'},
    {TERMKEY_SYM_KP3, U'3'},
    {TERMKEY_SYM_KP4, U'4'},
    {TERMKEY_SYM_KP5, U'5'},
    {TERMKEY_SYM_KP6, U'6'},
    {TERMKEY_SYM_KP7, U'7'},
    {TERMKEY_SYM_KP8, U'8'},
    {TERMKEY_SYM_KP9, U'9'},
    {TERMKEY_SYM_KPPLUS, U'+'},
    {TERMKEY_SYM_KPMINUS, U'-'},
    {TERMKEY_SYM_KPMULT, U'*'},
    {TERMKEY_SYM_KPDIV, U'/'},
    {TERMKEY_SYM_KPCOMMA, U','},
    {TERMKEY_SYM_KPPERIOD, U'.'},
    {TERMKEY_SYM_KPEQUALS, U'='},
}};

// The kitty keyboard protocol's own key codes (in Unicode's private use
// area) for keys that type nothing: the modifier keys, Pause and the
// numeric pad. A pad key names the PC key it is with Num Lock off, and
// the character it types with it on.
namespace kitty {
inline constexpr long pause = 57362;
inline constexpr long left_shift = 57441;
inline constexpr long left_control = 57442;
inline constexpr long left_alt = 57443;
inline constexpr long right_shift = 57447;
inline constexpr long right_control = 57448;
inline constexpr long right_alt = 57449;
inline constexpr long private_first = 57344;
inline constexpr long private_last = 63743;

struct PadKey {
    long code;
    std::string_view name; // Num Lock off; empty: none
    char32_t character;    // Num Lock on, or the only meaning
};

inline constexpr std::array<PadKey, 29> PadKeys = {{
    {57399, "Ins", U'0'},  {57400, "End", U'1'},  {57401, "Down", U'2'},  {57402, "PgDn", U'3'},
    {57403, "Left", U'4'}, {57404, "Pad5", U'5'}, {57405, "Right", U'6'}, {57406, "Home", U'7'},
    {57407, "Up", U'8'},   {57408, "PgUp", U'9'}, {57409, "Del", U'.'},   {57410, "", U'/'},
    {57411, "", U'*'},     {57412, "", U'-'},     {57413, "", U'+'},      {57414, "Enter", 0},
    {57415, "", U'='},     {57416, "", U','},     {57417, "Left", 0},     {57418, "Right", 0},
    {57419, "Up", 0},      {57420, "Down", 0},    {57421, "PgUp", 0},     {57422, "PgDn", 0},
    {57423, "Home", 0},    {57424, "End", 0},     {57425, "Ins", 0},      {57426, "Del", 0},
    {57427, "Pad5", 0},
}};
} // namespace kitty

// Right Shift is no script key: its make code 36h and flag stand here.
inline constexpr ModifierKey right_shift{0x36, shift::right_shift, 0};

std::optional<ModifierKey> kitty_modifier(long code) {
    switch (code) {
    case kitty::left_control:
    case kitty::right_control:
        return modifier_by_name("Ctrl");
    case kitty::left_alt:
    case kitty::right_alt:
        return modifier_by_name("Alt");
    case kitty::left_shift:
        return modifier_by_name("Shift");
    case kitty::right_shift:
        return right_shift;
    default:
        return std::nullopt;
    }
}

HeldModifiers held(const TerminalKey& key) {
    return {key.ctrl, key.alt, key.shift};
}

void press(std::vector<KeyEvent>& out, std::optional<KeyStroke> stroke) {
    if (stroke) {
        out.push_back(press_event(*stroke));
    }
}

void type(std::vector<KeyEvent>& out, char32_t c) {
    press(out, key_for_typed_character(c));
}

// Esc stays down at port 60h (01h) until it comes up (81h); with Ctrl or
// Alt it is a key of its own.
void esc_down(std::vector<KeyEvent>& out, const TerminalKey& key) {
    const auto stroke = key_with_modifiers("Esc", held(key));
    const auto esc = modifier_by_name("Esc");
    if (stroke && esc && stroke->scan == esc->scan && stroke->character == esc->character) {
        out.push_back(hold_event(*esc));
    } else {
        press(out, stroke);
    }
}

void named_down(std::vector<KeyEvent>& out, const TerminalKey& key) {
    if (key.code == TERMKEY_SYM_ESCAPE) {
        esc_down(out, key);
        return;
    }
    for (const NamedTerminalKey& k : NamedTerminalKeys) {
        if (k.code == key.code) {
            press(out, key_with_modifiers(k.name, held(key)));
            return;
        }
    }
    for (const PadCharacter& k : PadCharacters) {
        if (k.code == key.code) {
            type(out, k.character);
            return;
        }
    }
}

// Ctrl with a character: a letter's control code, Ctrl+C the break, and
// the few other keys the BIOS had a Ctrl code for.
void ctrl_character(std::vector<KeyEvent>& out, const TerminalKey& key) {
    const char32_t c = static_cast<char32_t>(key.code);
    if (c == U'c' || c == U'C') {
        if (key.event != TerminalKey::Event::repeat) {
            out.push_back(KeyEvent{KeyEvent::Kind::ctrl_break});
        }
        return;
    }
    std::string name;
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
        name = std::string("Ctrl+") + static_cast<char>(c | 0x20);
    } else {
        switch (c) {
        case U' ':
            name = "Ctrl+Space";
            break;
        case U'@':
        case U'2':
            name = "Ctrl+2";
            break;
        case U'^':
        case U'6':
            name = "Ctrl+6";
            break;
        case U'_':
        case U'-':
            name = "Ctrl+-";
            break;
        case U'[':
        case U']':
        case U'\\':
            name = std::string("Ctrl+") + static_cast<char>(c);
            break;
        default:
            return;
        }
    }
    press(out, key_by_name(name));
}

// Alt with a character: a letter or digit by its key, and the other keys
// the BIOS had an Alt code for.
void alt_character(std::vector<KeyEvent>& out, char32_t c) {
    if (c >= 0x80) {
        return;
    }
    const char k = static_cast<char>(c >= U'A' && c <= U'Z' ? c | 0x20 : c);
    press(out, k == ' ' ? key_by_name("Alt+Space") : key_by_name(std::string("Alt+") + k));
}

void kitty_down(std::vector<KeyEvent>& out, const TerminalKey& key) {
    if (const auto modifier = kitty_modifier(key.code)) {
        out.push_back(hold_event(*modifier));
        return;
    }
    if (key.code == kitty::pause) {
        if (key.ctrl && key.event != TerminalKey::Event::repeat) {
            out.push_back(KeyEvent{KeyEvent::Kind::ctrl_break});
        }
        return;
    }
    for (const kitty::PadKey& k : kitty::PadKeys) {
        if (k.code != key.code) {
            continue;
        }
        const bool types =
            k.character != 0 && (k.name.empty() || key.num_lock || !key.text.empty());
        if (types && !key.ctrl && !key.alt) {
            type(out, k.character);
        } else if (!k.name.empty()) {
            press(out, key_with_modifiers(k.name, held(key)));
        }
        return;
    }
}

void character_down(std::vector<KeyEvent>& out, const TerminalKey& key) {
    if (key.code >= kitty::private_first && key.code <= kitty::private_last) {
        kitty_down(out, key);
        return;
    }
    if (key.ctrl && key.alt) {
        return;
    }
    if (key.ctrl) {
        ctrl_character(out, key);
        return;
    }
    if (key.alt) {
        alt_character(out, static_cast<char32_t>(key.code));
        return;
    }
    if (!key.text.empty()) {
        for (const char32_t c : key.text) {
            type(out, c);
        }
        return;
    }
    char32_t c = static_cast<char32_t>(key.code);
    if (key.shift && c >= U'a' && c <= U'z') {
        c -= 0x20; // the kitty protocol gives the unshifted key when it sends no text
    }
    type(out, c);
}

void key_up(std::vector<KeyEvent>& out, const TerminalKey& key) {
    if (key.kind == TerminalKey::Kind::named && key.code == TERMKEY_SYM_ESCAPE) {
        out.push_back(release_event(*modifier_by_name("Esc")));
    } else if (key.kind == TerminalKey::Kind::character) {
        if (const auto modifier = kitty_modifier(key.code)) {
            out.push_back(release_event(*modifier));
        }
    }
}

bool is_esc_hold(const KeyEvent& e) {
    const auto esc = modifier_by_name("Esc");
    return e.kind == KeyEvent::Kind::make && esc && e.scan == esc->scan;
}

} // namespace

std::vector<KeyEvent> translate_terminal_key(const TerminalKey& key) {
    std::vector<KeyEvent> out;
    if (key.event == TerminalKey::Event::release) {
        key_up(out, key);
        return out;
    }
    const bool modifier_key = key.kind == TerminalKey::Kind::character && kitty_modifier(key.code);
    if (key.other_modifier && !modifier_key) {
        return out; // Super and the like: the desktop's keys
    }
    switch (key.kind) {
    case TerminalKey::Kind::named:
        named_down(out, key);
        break;
    case TerminalKey::Kind::function:
        if (key.code >= 1 && key.code <= 12) {
            press(out, key_with_modifiers("F" + std::to_string(key.code), held(key)));
        }
        break;
    case TerminalKey::Kind::character:
        character_down(out, key);
        break;
    }
    return out;
}

bool LegacyHolds::renew(Hold& hold, Clock::time_point now) {
    if (!hold.down) {
        hold.down = true;
        hold.until = now + first_hold;
        return true;
    }
    hold.until = std::max(hold.until, now + repeat_hold);
    return false;
}

std::vector<KeyEvent> LegacyHolds::key(const TerminalKey& key, Clock::time_point now) {
    std::vector<KeyEvent> out;
    const std::vector<KeyEvent> events = translate_terminal_key(key);
    if (events.empty()) {
        return out;
    }
    if (key.ctrl && renew(ctrl_, now)) {
        out.push_back(hold_event(*modifier_by_name("Ctrl")));
    }
    if (key.alt && renew(alt_, now)) {
        out.push_back(hold_event(*modifier_by_name("Alt")));
    }
    for (const KeyEvent& e : events) {
        if (is_esc_hold(e)) {
            // Each press stores its Esc, as a PC's key repeat did.
            renew(esc_, now);
        }
        out.push_back(e);
    }
    return out;
}

std::vector<KeyEvent> LegacyHolds::expire(Clock::time_point now) {
    std::vector<KeyEvent> out;
    const auto end = [&](Hold& hold, std::string_view name) {
        if (hold.down && hold.until <= now) {
            out.push_back(release_event(*modifier_by_name(name)));
            hold.down = false;
        }
    };
    end(ctrl_, "Ctrl");
    end(alt_, "Alt");
    end(esc_, "Esc");
    return out;
}

std::optional<LegacyHolds::Clock::time_point> LegacyHolds::next_end() const {
    std::optional<Clock::time_point> next;
    for (const Hold* hold : {&ctrl_, &alt_, &esc_}) {
        if (hold->down && (!next || hold->until < *next)) {
            next = hold->until;
        }
    }
    return next;
}

} // namespace vorlane
