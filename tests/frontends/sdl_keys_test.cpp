// The window's key table: what each SDL key event puts into the PC's
// keyboard, written as the events the keyboard receives.
#include "frontends/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/key_events.h"

namespace vorlane {
namespace {

using test::describe;

// Builds a key going down. Most cases leave the position unknown, so the keycode alone has to
// decide. The exception is Alt with keycode 0x0449, which is no Latin letter: there the position
// SDL_SCANCODE_O has to supply the letter, and the result is the same "press 18 18 00" as for
// Alt+O.
HostKey down(SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE,
             SDL_Scancode position = SDL_SCANCODE_UNKNOWN) {
    // The fields are filled by position, with the repeat flag next to last and the typed text
    // last. A field added or moved in HostKey has to be followed here and in up() and text().
    return HostKey{HostKey::Kind::down, key, position, modifiers, false, {}};
}
// The same event as down() but marked as auto-repeat, for keys where the two differ. A held arrow
// or Esc delivers its event again, while a held Alt+Enter or Ctrl+Break gives nothing, so that
// holding Alt+Enter cannot flip the window back and forth.
HostKey repeated(SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE) {
    HostKey k = down(key, modifiers);
    k.repeat = true;
    return k;
}
// Releases matter only for keys sent as separate make and break events: Esc, Ctrl, Alt and Shift.
// An arrow's press is complete in itself, so its release expects nothing. The modifiers default to
// none because the key itself names the flag to clear: the release of SDLK_LCTRL expects "break 1D
// -04".
HostKey up(SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE) {
    return HostKey{HostKey::Kind::up, key, SDL_SCANCODE_UNKNOWN, modifiers, false, {}};
}
// Builds a text event from UTF-8, which may hold several characters: "o!" expects two presses in
// that order. C3 A9 is one character and becomes 82 with scan code 0, the euro sign gives nothing,
// and a lone C3 before z is dropped while the z still arrives as 7A.
HostKey text(std::string_view typed, std::uint16_t modifiers = KMOD_NONE) {
    // Key and position are unknown here, so the scan code must be found from the character: both
    // "a" and "A" expect 1E. The modifiers still count, because text that comes with Alt or Ctrl
    // is ignored; the key-down event has already delivered that combination.
    return HostKey{HostKey::Kind::text, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN,
                   modifiers,           false,        typed};
}

struct KeyCase {
    // Becomes the suffix of the test's name, so it must be unique within its group and hold only
    // letters, digits and underscores.
    const char* name;
    HostKey key;
    // What describe() writes for each event, in hex. A press shows the scan code, the code for the
    // keyboard buffer and the character: Ctrl+Up is "press 48 8D 00", as its buffer code differs
    // from the key's own 48. A make or break ends with the shift flags it sets (+) or clears (-),
    // so left Shift going down is "make 2A 00 +02".
    std::vector<std::string> events;
    // Left out of the cases that expect false; only the first Alt+Enter and Alt with the pad's
    // Enter set it.
    bool toggle_fullscreen = false;
};

// Holds nothing of its own; it lets the groups of cases below share one test body.
class SdlKeyTable : public testing::TestWithParam<KeyCase> {};

// Every case is a single call of translate_key, so all it needs to know, the modifiers included,
// must be in the HostKey.
TEST_P(SdlKeyTable, KeyReachesTheKeyboardAsThePcDeliveredIt) {
    const KeyCase& c = GetParam();
    const KeyTranslation t = translate_key(c.key);
    std::vector<std::string> events;
    for (const KeyEvent& e : t.events) {
        events.push_back(describe(e));
    }
    // Compares the whole list, so an extra, missing or misplaced event fails, and an empty list
    // demands that nothing was delivered.
    EXPECT_EQ(events, c.events);
    // Checked for every key, so a case fails too if an ordinary key asks for the window to change.
    EXPECT_EQ(t.toggle_fullscreen, c.toggle_fullscreen);
}

// The expected list when nothing may reach the keyboard. That need not mean the key is lost: a
// plain letter or a pad digit with Num Lock on gives nothing when it goes down because its
// character comes in a text event, and delivering both would type it twice.
const std::vector<std::string> none;

// Extended keys: character 0 and their scan code.
INSTANTIATE_TEST_SUITE_P(
    ExtendedKeys, SdlKeyTable,
    testing::Values(KeyCase{"Up", down(SDLK_UP), {"press 48 48 00"}},
                    KeyCase{"Down", down(SDLK_DOWN), {"press 50 50 00"}},
                    KeyCase{"Left", down(SDLK_LEFT), {"press 4B 4B 00"}},
                    KeyCase{"Right", down(SDLK_RIGHT), {"press 4D 4D 00"}},
                    KeyCase{"PgUp", down(SDLK_PAGEUP), {"press 49 49 00"}},
                    KeyCase{"PgDn", down(SDLK_PAGEDOWN), {"press 51 51 00"}},
                    KeyCase{"Home", down(SDLK_HOME), {"press 47 47 00"}},
                    KeyCase{"End", down(SDLK_END), {"press 4F 4F 00"}},
                    KeyCase{"Ins", down(SDLK_INSERT), {"press 52 52 00"}},
                    KeyCase{"Del", down(SDLK_DELETE), {"press 53 53 00"}},
                    KeyCase{"F1", down(SDLK_F1), {"press 3B 3B 00"}},
                    KeyCase{"F2", down(SDLK_F2), {"press 3C 3C 00"}},
                    KeyCase{"F10", down(SDLK_F10), {"press 44 44 00"}},
                    KeyCase{"F11", down(SDLK_F11), {"press 57 85 00"}},
                    KeyCase{"F12", down(SDLK_F12), {"press 58 86 00"}},
                    KeyCase{"HeldDownRepeats", repeated(SDLK_DOWN), {"press 50 50 00"}},
                    KeyCase{"ShiftLeavesAnArrow", down(SDLK_UP, KMOD_LSHIFT), {"press 48 48 00"}},
                    KeyCase{"CtrlUp", down(SDLK_UP, KMOD_LCTRL), {"press 48 8D 00"}},
                    KeyCase{"CtrlPgDn", down(SDLK_PAGEDOWN, KMOD_RCTRL), {"press 51 76 00"}},
                    KeyCase{"ShiftF1", down(SDLK_F1, KMOD_LSHIFT), {"press 3B 54 00"}},
                    KeyCase{"AltF7", down(SDLK_F7, KMOD_LALT), {"press 41 6E 00"}},
                    KeyCase{"PadWithoutNumLock", down(SDLK_KP_8), {"press 48 48 00"}},
                    KeyCase{"PadPgDnWithoutNumLock", down(SDLK_KP_3), {"press 51 51 00"}},
                    KeyCase{"PadWithNumLockTypesText", down(SDLK_KP_8, KMOD_NUM), none}),
    [](const testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

// Keys with a character of their own, and Esc held down at port 60h.
INSTANTIATE_TEST_SUITE_P(
    ControlKeys, SdlKeyTable,
    testing::Values(KeyCase{"Enter", down(SDLK_RETURN), {"press 1C 1C 0D"}},
                    KeyCase{"PadEnter", down(SDLK_KP_ENTER), {"press 1C 1C 0D"}},
                    KeyCase{"Backspace", down(SDLK_BACKSPACE), {"press 0E 0E 08"}},
                    KeyCase{"Tab", down(SDLK_TAB), {"press 0F 0F 09"}},
                    KeyCase{"EscDown", down(SDLK_ESCAPE), {"make 01 1B +00"}},
                    KeyCase{"EscRepeats", repeated(SDLK_ESCAPE), {"make 01 1B +00"}},
                    KeyCase{"EscUp", up(SDLK_ESCAPE), {"break 01 -00"}}),
    [](const testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

// Alt with a letter or digit: 0 and the Alt code; Ctrl with a letter: its control code.
INSTANTIATE_TEST_SUITE_P(
    Combinations, SdlKeyTable,
    testing::Values(KeyCase{"AltO", down(SDLK_o, KMOD_LALT), {"press 18 18 00"}},
                    KeyCase{"AltS", down(SDLK_s, KMOD_LALT), {"press 1F 1F 00"}},
                    KeyCase{"AltShiftS", down(SDLK_s, KMOD_LALT | KMOD_LSHIFT), {"press 1F 1F 00"}},
                    KeyCase{"RightAltO", down(SDLK_o, KMOD_RALT), {"press 18 18 00"}},
                    KeyCase{"Alt1", down(SDLK_1, KMOD_LALT), {"press 02 78 00"}},
                    KeyCase{"Alt0", down(SDLK_0, KMOD_LALT), {"press 0B 81 00"}},
                    KeyCase{"AltOnAnotherAlphabet",
                            down(0x0449, KMOD_LALT, SDL_SCANCODE_O),
                            {"press 18 18 00"}},
                    KeyCase{"CtrlX", down(SDLK_x, KMOD_LCTRL), {"press 2D 2D 18"}},
                    KeyCase{"CtrlA", down(SDLK_a, KMOD_RCTRL), {"press 1E 1E 01"}},
                    KeyCase{"CtrlBreak", down(SDLK_PAUSE, KMOD_LCTRL), {"ctrl-break"}},
                    KeyCase{"LetterAloneTypesText", down(SDLK_a), none},
                    KeyCase{"TextWithAltIsTheCombination", text("o", KMOD_LALT), none},
                    KeyCase{"TextWithCtrlIsTheCombination", text("x", KMOD_LCTRL), none}),
    [](const testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

// Typed characters with the US key's scan code; code page 437 beyond ASCII.
INSTANTIATE_TEST_SUITE_P(
    Characters, SdlKeyTable,
    testing::Values(KeyCase{"Lower", text("a"), {"press 1E 1E 61"}},
                    KeyCase{"Upper", text("A"), {"press 1E 1E 41"}},
                    KeyCase{"Semicolon", text(";"), {"press 27 27 3B"}},
                    KeyCase{"Backquote", text("`"), {"press 29 29 60"}},
                    KeyCase{"Tilde", text("~"), {"press 29 29 7E"}},
                    KeyCase{"Space", text(" "), {"press 39 39 20"}},
                    KeyCase{"TwoAtOnce", text("o!"), {"press 18 18 6F", "press 02 02 21"}},
                    KeyCase{"EAcute", text("\xC3\xA9"), {"press 00 00 82"}},
                    KeyCase{"Pound", text("\xC2\xA3"), {"press 00 00 9C"}},
                    KeyCase{"BoxCorner", text("\xE2\x94\x8C"), {"press 00 00 DA"}},
                    KeyCase{"EuroIsNotInTheCodePage", text("\xE2\x82\xAC"), none},
                    KeyCase{"MalformedIsSkipped", text("\xC3z"), {"press 2C 2C 7A"}}),
    [](const testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

// Ctrl, Alt and Shift change the shift flags, going down and coming up.
INSTANTIATE_TEST_SUITE_P(
    ShiftState, SdlKeyTable,
    testing::Values(KeyCase{"CtrlDown", down(SDLK_LCTRL, KMOD_LCTRL), {"make 1D 00 +04"}},
                    KeyCase{"CtrlUp", up(SDLK_LCTRL), {"break 1D -04"}},
                    KeyCase{"RightCtrlDown", down(SDLK_RCTRL, KMOD_RCTRL), {"make 1D 00 +04"}},
                    KeyCase{"AltDown", down(SDLK_LALT, KMOD_LALT), {"make 38 00 +08"}},
                    KeyCase{"AltUp", up(SDLK_RALT), {"break 38 -08"}},
                    KeyCase{"LeftShiftDown", down(SDLK_LSHIFT, KMOD_LSHIFT), {"make 2A 00 +02"}},
                    KeyCase{"RightShiftDown", down(SDLK_RSHIFT, KMOD_RSHIFT), {"make 36 00 +01"}},
                    KeyCase{"RightShiftUp", up(SDLK_RSHIFT), {"break 36 -01"}}),
    [](const testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

// Keys that must never reach the magazine.
INSTANTIATE_TEST_SUITE_P(
    NeverDelivered, SdlKeyTable,
    testing::Values(KeyCase{"AltEnterIsTheWindows", down(SDLK_RETURN, KMOD_LALT), none, true},
                    KeyCase{"AltPadEnter", down(SDLK_KP_ENTER, KMOD_RALT), none, true},
                    KeyCase{"AltEnterHeldTogglesOnce", repeated(SDLK_RETURN, KMOD_LALT), none},
                    KeyCase{"AltTab", down(SDLK_TAB, KMOD_LALT), none},
                    KeyCase{"CtrlAltDel", down(SDLK_DELETE, KMOD_LCTRL | KMOD_LALT), none},
                    KeyCase{"CtrlAltLetter", down(SDLK_o, KMOD_LCTRL | KMOD_LALT), none},
                    KeyCase{"PauseAlone", down(SDLK_PAUSE), none},
                    KeyCase{"CtrlBreakHeld", repeated(SDLK_PAUSE, KMOD_LCTRL), none},
                    KeyCase{"CapsLock", down(SDLK_CAPSLOCK), none},
                    KeyCase{"NumLock", down(SDLK_NUMLOCKCLEAR), none},
                    KeyCase{"SystemKey", down(SDLK_LGUI, KMOD_LGUI), none},
                    KeyCase{"PrintScreen", down(SDLK_PRINTSCREEN), none},
                    KeyCase{"F13", down(SDLK_F13), none},
                    KeyCase{"MediaKey", down(SDLK_AUDIOPLAY), none},
                    KeyCase{"ArrowComingUp", up(SDLK_UP), none}),
    [](const testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

} // namespace
} // namespace vorlane
