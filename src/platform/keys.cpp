#include "platform/keys.h"

#include <array>
#include <cctype>

namespace vorlane {

namespace {

// A key known by its name: make code, stored character, stored scan code.
struct NamedKey {
    std::string_view name;
    std::uint8_t scan;
    std::uint8_t character;
    std::uint8_t buffer_scan;
};

// The named keys as the US keyboard's BIOS stored them. Extended keys store
// character 0 beside their scan code; F11 and F12 store codes of their own.
inline constexpr std::array<NamedKey, 27> NamedKeys = {{
    {"Up", 0x48, 0, 0x48},     {"Down", 0x50, 0, 0x50},         {"Left", 0x4B, 0, 0x4B},
    {"Right", 0x4D, 0, 0x4D},  {"PgUp", 0x49, 0, 0x49},         {"PgDn", 0x51, 0, 0x51},
    {"Home", 0x47, 0, 0x47},   {"End", 0x4F, 0, 0x4F},          {"Ins", 0x52, 0, 0x52},
    {"Del", 0x53, 0, 0x53},    {"Enter", 0x1C, 0x0D, 0x1C},     {"Esc", 0x01, 0x1B, 0x01},
    {"Tab", 0x0F, 0x09, 0x0F}, {"Backspace", 0x0E, 0x08, 0x0E}, {"Space", 0x39, 0x20, 0x39},
    {"F1", 0x3B, 0, 0x3B},     {"F2", 0x3C, 0, 0x3C},           {"F3", 0x3D, 0, 0x3D},
    {"F4", 0x3E, 0, 0x3E},     {"F5", 0x3F, 0, 0x3F},           {"F6", 0x40, 0, 0x40},
    {"F7", 0x41, 0, 0x41},     {"F8", 0x42, 0, 0x42},           {"F9", 0x43, 0, 0x43},
    {"F10", 0x44, 0, 0x44},    {"F11", 0x57, 0, 0x85},          {"F12", 0x58, 0, 0x86},
}};

// A key of the US layout's typing area: its make code and the character it
// gives alone and with Shift.
struct LayoutKey {
    std::uint8_t scan;
    char plain;
    char shifted;
};

inline constexpr std::array<LayoutKey, 48> UsLayout = {{
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
}};

struct NamedModifier {
    std::string_view name;
    ModifierKey key;
};

inline constexpr std::array<NamedModifier, 4> Modifiers = {{
    {"Ctrl", {0x1D, shift::ctrl, 0}},
    {"Alt", {0x38, shift::alt, 0}},
    {"Shift", {0x2A, shift::left_shift, 0}},
    {"Esc", {0x01, 0, 0x1B}},
}};

// Alt with a digit stores codes 78h (Alt+1) to 81h (Alt+0).
inline constexpr std::uint8_t alt_digit_base = 0x78;

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The one character after `prefix` ("Alt+", "Ctrl+"), or empty.
std::optional<char> combined_key(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 1 ||
        !same_ignoring_case(name.substr(0, prefix.size()), prefix)) {
        return std::nullopt;
    }
    return name.back();
}

std::optional<LayoutKey> layout_key(char c) {
    for (const LayoutKey& key : UsLayout) {
        if (key.plain == c || key.shifted == c) {
            return key;
        }
    }
    return std::nullopt;
}

// Alt with a letter stores 0 and the letter's scan code; with a digit its own code.
std::optional<KeyStroke> alt_stroke(char c) {
    const char key = lower(c);
    const bool letter = key >= 'a' && key <= 'z';
    const bool digit = key >= '0' && key <= '9';
    if (!letter && !digit) {
        return std::nullopt;
    }
    const auto physical = layout_key(key);
    if (!physical) {
        return std::nullopt;
    }
    if (letter) {
        return KeyStroke{physical->scan, 0, physical->scan};
    }
    const int place = key == '0' ? 9 : key - '1';
    return KeyStroke{physical->scan, 0, static_cast<std::uint8_t>(alt_digit_base + place)};
}

// Ctrl with a letter stores the control code 1-26 and the letter's scan code.
std::optional<KeyStroke> ctrl_stroke(char c) {
    const char key = lower(c);
    if (key < 'a' || key > 'z') {
        return std::nullopt;
    }
    const auto physical = layout_key(key);
    if (!physical) {
        return std::nullopt;
    }
    return KeyStroke{physical->scan, static_cast<std::uint8_t>(key - 'a' + 1), physical->scan};
}

} // namespace

std::optional<KeyStroke> key_by_name(std::string_view name) {
    if (name.size() == 1) {
        return key_for_character(name.front());
    }
    for (const NamedKey& key : NamedKeys) {
        if (same_ignoring_case(name, key.name)) {
            return KeyStroke{key.scan, key.character, key.buffer_scan};
        }
    }
    if (const auto c = combined_key(name, "Alt+")) {
        return alt_stroke(*c);
    }
    if (const auto c = combined_key(name, "Ctrl+")) {
        return ctrl_stroke(*c);
    }
    return std::nullopt;
}

std::optional<KeyStroke> key_for_character(char c) {
    const auto key = layout_key(c);
    if (!key) {
        return std::nullopt;
    }
    return KeyStroke{key->scan, static_cast<std::uint8_t>(c), key->scan};
}

std::optional<ModifierKey> modifier_by_name(std::string_view name) {
    for (const NamedModifier& modifier : Modifiers) {
        if (same_ignoring_case(name, modifier.name)) {
            return modifier.key;
        }
    }
    return std::nullopt;
}

KeyEvent press_event(const KeyStroke& stroke) {
    KeyEvent event;
    event.kind = KeyEvent::Kind::press;
    event.scan = stroke.scan;
    event.character = stroke.character;
    event.buffer_scan = stroke.buffer_scan;
    return event;
}

KeyEvent hold_event(const ModifierKey& key) {
    KeyEvent event;
    event.kind = KeyEvent::Kind::make;
    event.scan = key.scan;
    event.character = key.character;
    event.shift_flags_set = key.flag;
    return event;
}

KeyEvent release_event(const ModifierKey& key) {
    KeyEvent event;
    event.kind = KeyEvent::Kind::brk;
    event.scan = key.scan;
    event.shift_flags_clear = key.flag;
    return event;
}

} // namespace vorlane
