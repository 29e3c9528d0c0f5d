#include "platform/keys.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/cp437.h"

namespace vorlane {

namespace {

// A key of the BIOS key table by its name, with the word the BIOS stored in
// its buffer (scan code high, character low) for the key alone, with Shift,
// with Ctrl and with Alt; 0 where it stored nothing for the combination (or
// where the key alone types a character, which goes by that character).
// Extended keys store character 0 beside their code; the grey keys store the
// codes of their numeric-pad twins. The codes are the enhanced keyboard's.
struct BiosKey {
    std::string_view name;
    std::uint8_t scan; // make code
    std::uint16_t alone;
    std::uint16_t shift;
    std::uint16_t ctrl;
    std::uint16_t alt;
};

inline constexpr std::array<BiosKey, 50> BiosKeys = {{
    {"Esc", 0x01, 0x011B, 0x011B, 0x011B, 0x0100},
    {"Backspace", 0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Tab", 0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"Enter", 0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"Space", 0x39, 0x3920, 0x3920, 0x3920, 0x3920},
    {"F1", 0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2", 0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", 0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4", 0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", 0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6", 0x40, 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", 0x41, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8", 0x42, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", 0x43, 0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10", 0x44, 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11", 0x57, 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", 0x58, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {"Home", 0x47, 0x4700, 0x4700, 0x7700, 0x9700},
    {"Up", 0x48, 0x4800, 0x4800, 0x8D00, 0x9800},
    {"PgUp", 0x49, 0x4900, 0x4900, 0x8400, 0x9900},
    {"Left", 0x4B, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"Right", 0x4D, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"End", 0x4F, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"Down", 0x50, 0x5000, 0x5000, 0x9100, 0xA000},
    {"PgDn", 0x51, 0x5100, 0x5100, 0x7600, 0xA100},
    {"Ins", 0x52, 0x5200, 0x5200, 0x9200, 0xA200},
    {"Del", 0x53, 0x5300, 0x5300, 0x9300, 0xA300},
    {"PrtSc", 0x37, 0, 0, 0x7200, 0}, // alone and with Shift: the print-screen interrupt
    // The numeric pad's keys that are no digit (Pad5 with Num Lock off).
    {"Pad5", 0x4C, 0x4C00, 0x4C35, 0x8F00, 0},
    {"Pad*", 0x37, 0x372A, 0x372A, 0x9600, 0x3700},
    {"Pad-", 0x4A, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {"Pad+", 0x4E, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {"Pad/", 0x35, 0x352F, 0x352F, 0x9500, 0xA400},
    {"PadEnter", 0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    // Keys of the typing area with codes of their own for Ctrl or Alt; alone
    // and with Shift they type characters. Alt with a letter or digit, and
    // Ctrl with a letter, follow rules of their own below.
    {"2", 0x03, 0, 0, 0x0300, 0},
    {"6", 0x07, 0, 0, 0x071E, 0},
    {"-", 0x0C, 0, 0, 0x0C1F, 0x8200},
    {"=", 0x0D, 0, 0, 0, 0x8300},
    {"[", 0x1A, 0, 0, 0x1A1B, 0x1A00},
    {"]", 0x1B, 0, 0, 0x1B1D, 0x1B00},
    {";", 0x27, 0, 0, 0, 0x2700},
    {"'", 0x28, 0, 0, 0, 0x2800},
    {"`", 0x29, 0, 0, 0, 0x2900},
    {"\\", 0x2B, 0, 0, 0x2B1C, 0x2B00},
    {",", 0x33, 0, 0, 0, 0x3300},
    {".", 0x34, 0, 0, 0, 0x3400},
    {"/", 0x35, 0, 0, 0, 0x3500},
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

// "Name", "Shift+Name", "Ctrl+Name" or "Alt+Name" of the BIOS key table,
// when the BIOS stored a code for it.
std::optional<KeyStroke> bios_key_stroke(std::string_view name) {
    struct Combination {
        std::string_view prefix;
        std::uint16_t BiosKey::*word;
    };
    static constexpr std::array<Combination, 4> Combinations{{{"", &BiosKey::alone},
                                                              {"Shift+", &BiosKey::shift},
                                                              {"Ctrl+", &BiosKey::ctrl},
                                                              {"Alt+", &BiosKey::alt}}};
    for (const Combination& c : Combinations) {
        if (name.size() <= c.prefix.size() ||
            !same_ignoring_case(name.substr(0, c.prefix.size()), c.prefix)) {
            continue;
        }
        const std::string_view rest = name.substr(c.prefix.size());
        for (const BiosKey& key : BiosKeys) {
            const std::uint16_t word = key.*c.word;
            if (word != 0 && same_ignoring_case(rest, key.name)) {
                return KeyStroke{key.scan, static_cast<std::uint8_t>(word & 0xFF),
                                 static_cast<std::uint8_t>(word >> 8)};
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<KeyStroke> key_by_name(std::string_view name) {
    if (name.size() == 1) {
        return key_for_character(name.front());
    }
    if (const auto stroke = bios_key_stroke(name)) {
        return stroke;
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

std::optional<KeyStroke> key_for_typed_character(char32_t c) {
    if (c < 0x80) {
        return key_for_character(static_cast<char>(c));
    }
    if (const auto code = cp437_code_above_ascii(c)) {
        return KeyStroke{0, *code, 0};
    }
    return std::nullopt;
}

std::optional<KeyStroke> key_with_modifiers(std::string_view name, HeldModifiers held) {
    if (held.ctrl && held.alt) {
        return std::nullopt;
    }
    const std::string_view prefix = held.ctrl    ? "Ctrl+"
                                    : held.alt   ? "Alt+"
                                    : held.shift ? "Shift+"
                                                 : "";
    if (!prefix.empty()) {
        if (auto stroke = key_by_name(std::string(prefix) + std::string(name))) {
            return stroke;
        }
        if (held.ctrl || held.alt) {
            return std::nullopt;
        }
    }
    return key_by_name(name);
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

KeyEvent key_down_event(const KeyStroke& stroke) {
    const auto esc = modifier_by_name("Esc");
    if (esc && stroke.scan == esc->scan && stroke.character == esc->character) {
        return hold_event(*esc);
    }
    return press_event(stroke);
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
