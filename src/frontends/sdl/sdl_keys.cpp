#include "frontends/sdl/sdl_keys.h"

#include <array>
#include <optional>
#include <string>

#include "platform/keys.h"

namespace vorlane {

namespace {

// A key that SDL reports going down and the script key name of the PC key
// it stands for. The numeric pad's keys count only with Num Lock off (with
// it on they type digits, which arrive as text).
struct NamedHostKey {
    SDL_Keycode key;
    std::string_view name;
    bool numeric_pad = false;
};

inline constexpr std::array<NamedHostKey, 37> NamedHostKeys = {{
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
    {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"},
    {SDLK_HOME, "Home"},
    {SDLK_END, "End"},
    {SDLK_INSERT, "Ins"},
    {SDLK_DELETE, "Del"},
    {SDLK_RETURN, "Enter"},
    {SDLK_KP_ENTER, "Enter"},
    {SDLK_ESCAPE, "Esc"},
    {SDLK_TAB, "Tab"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
    {SDLK_KP_8, "Up", true},
    {SDLK_KP_2, "Down", true},
    {SDLK_KP_4, "Left", true},
    {SDLK_KP_6, "Right", true},
    {SDLK_KP_9, "PgUp", true},
    {SDLK_KP_3, "PgDn", true},
    {SDLK_KP_7, "Home", true},
    {SDLK_KP_1, "End", true},
    {SDLK_KP_0, "Ins", true},
    {SDLK_KP_PERIOD, "Del", true},
}};

// The keys that hold a shift flag, by the script name of their PC key.
// Right Shift is no script key: its make code 36h and flag stand here.
struct ModifierHostKey {
    SDL_Keycode key;
    std::string_view name; // empty: right Shift
};

inline constexpr std::array<ModifierHostKey, 6> ModifierHostKeys = {{
    {SDLK_LCTRL, "Ctrl"},
    {SDLK_RCTRL, "Ctrl"},
    {SDLK_LALT, "Alt"},
    {SDLK_RALT, "Alt"},
    {SDLK_LSHIFT, "Shift"},
    {SDLK_RSHIFT, ""},
}};

std::optional<ModifierKey> modifier_for(SDL_Keycode key) {
    for (const ModifierHostKey& m : ModifierHostKeys) {
        if (m.key == key) {
            return m.name.empty() ? right_shift_key : modifier_by_name(m.name);
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> name_for(SDL_Keycode key, std::uint16_t modifiers) {
    const bool num_lock = (modifiers & KMOD_NUM) != 0;
    for (const NamedHostKey& k : NamedHostKeys) {
        if (k.key == key && !(k.numeric_pad && num_lock)) {
            return k.name;
        }
    }
    return std::nullopt;
}

// The letter or digit of a key, for Ctrl and Alt: the layout's, or where
// the layout has none (a key of another alphabet) the US key at its place.
std::optional<char> letter_or_digit(const HostKey& key) {
    if ((key.key >= SDLK_a && key.key <= SDLK_z) || (key.key >= SDLK_0 && key.key <= SDLK_9)) {
        return static_cast<char>(key.key);
    }
    if (key.position >= SDL_SCANCODE_A && key.position <= SDL_SCANCODE_Z) {
        return static_cast<char>('a' + (key.position - SDL_SCANCODE_A));
    }
    if (key.position >= SDL_SCANCODE_1 && key.position <= SDL_SCANCODE_9) {
        return static_cast<char>('1' + (key.position - SDL_SCANCODE_1));
    }
    if (key.position == SDL_SCANCODE_0) {
        return '0';
    }
    return std::nullopt;
}

HeldModifiers held(std::uint16_t modifiers) {
    return {(modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0,
            (modifiers & KMOD_SHIFT) != 0};
}

KeyTranslation key_down(const HostKey& key) {
    KeyTranslation out;
    if (const auto modifier = modifier_for(key.key)) {
        out.events.push_back(hold_event(*modifier));
        return out;
    }
    const HeldModifiers h = held(key.modifiers);
    if (key.key == SDLK_PAUSE || key.position == SDL_SCANCODE_PAUSE) {
        if (h.ctrl && !key.repeat) {
            out.events.push_back(KeyEvent{KeyEvent::Kind::ctrl_break});
        }
        return out;
    }
    const bool enter = key.key == SDLK_RETURN || key.key == SDLK_KP_ENTER;
    if (enter && h.alt && !h.ctrl) {
        out.toggle_fullscreen = !key.repeat;
        return out;
    }
    if (key.key == SDLK_TAB && h.alt) {
        return out; // the desktop's switch to another window
    }
    if (const auto name = name_for(key.key, key.modifiers)) {
        if (const auto stroke = key_with_modifiers(*name, h)) {
            out.events.push_back(key_down_event(*stroke));
        }
        return out;
    }
    if (h.ctrl != h.alt) {
        if (const auto c = letter_or_digit(key)) {
            const std::string name = std::string(h.ctrl ? "Ctrl+" : "Alt+") + *c;
            if (const auto stroke = key_by_name(name)) {
                out.events.push_back(press_event(*stroke));
            }
        }
    }
    // Anything else types text (arriving on its own) or nothing.
    return out;
}

KeyTranslation key_up(const HostKey& key) {
    KeyTranslation out;
    if (const auto modifier = modifier_for(key.key)) {
        out.events.push_back(release_event(*modifier));
    } else if (key.key == SDLK_ESCAPE) {
        out.events.push_back(release_event(*modifier_by_name("Esc")));
    }
    return out;
}

// The code points of UTF-8 text; a malformed sequence is skipped.
std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x06 ? 2
                           : (lead >> 4) == 0x0E ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        i += valid ? static_cast<std::size_t>(length) : 1;
        if (valid) {
            out.push_back(c);
        }
    }
    return out;
}

KeyTranslation typed_text(const HostKey& key) {
    KeyTranslation out;
    const HeldModifiers h = held(key.modifiers);
    if (h.ctrl || h.alt) {
        return out; // the key going down was the combination
    }
    for (const char32_t c : code_points(key.text)) {
        if (const auto stroke = key_for_typed_character(c)) {
            out.events.push_back(press_event(*stroke));
        }
    }
    return out;
}

} // namespace

KeyTranslation translate_key(const HostKey& key) {
    switch (key.kind) {
    case HostKey::Kind::down:
        return key_down(key);
    case HostKey::Kind::up:
        return key_up(key);
    case HostKey::Kind::text:
        return typed_text(key);
    }
    return {};
}

} // namespace vorlane
