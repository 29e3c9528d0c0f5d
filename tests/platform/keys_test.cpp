/*
 * Checks the lookups that turn key names, printable characters and modifier names into scan codes
 * and characters, and the helpers that turn those results into keyboard events. Most of the work
 * is one parametrised test fed by several tables, which compares the make code and the BIOS buffer
 * word separately because the two can use different scan codes. Plain tests then cover rejected
 * names, the whole printable range and the modifiers. The final test follows lookup results into
 * press, make and break events, the form in which the keyboard receives them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "support/case_names.h"

namespace vorlane {
namespace {

// Both codes are listed because one can't be derived from the other: F11 has make code 0x57 but is
// stored as 0x8500, and Ctrl+F1 shares make code 0x3B with F1 but is stored as 0x5E00.
struct KeyCase {
    std::string_view name;
    std::uint8_t scan;         // make code
    std::uint16_t buffer_word; // what the BIOS stores: scan code high, character low
};

// Plain tests further down also use KeyTable as their suite name, without this fixture. They stay
// apart because the parametrised suites carry their instantiation name as a prefix.
class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, NameGivesTheKeyAsTheBiosDeliveredIt) {
    const KeyCase& c = GetParam();
    const std::optional<KeyStroke> key = key_by_name(c.name);
    // Stops here when the name is unknown, as the lines below read through the optional.
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->scan, c.scan) << c.name;
    // Rebuilds the stored word from its two halves: for F12, 0x86 << 8 gives 0x8600, and character
    // 0 leaves it so.
    EXPECT_EQ((key->buffer_scan << 8) | key->character, c.buffer_word) << c.name;
}

// Names such as "Pad*" or "Ctrl+[" hold characters that googletest does not accept in a test name,
// so they go through the shared helper. The results must also differ from one another within an
// instantiation.
std::string key_case_name(const ::testing::TestParamInfo<KeyCase>& test_case) {
    return test_names::case_name(test_case.param.name);
}

// These keys have no character, so the low byte is 0 and a program tells them apart by the high
// byte. That byte equals the make code except for F11 and F12, whose buffer codes are 0x85 and
// 0x86.
INSTANTIATE_TEST_SUITE_P(
    ExtendedKeys, KeyTable,
    ::testing::Values(KeyCase{"Up", 0x48, 0x4800}, KeyCase{"Down", 0x50, 0x5000},
                      KeyCase{"Left", 0x4B, 0x4B00}, KeyCase{"Right", 0x4D, 0x4D00},
                      KeyCase{"PgUp", 0x49, 0x4900}, KeyCase{"PgDn", 0x51, 0x5100},
                      KeyCase{"Home", 0x47, 0x4700}, KeyCase{"End", 0x4F, 0x4F00},
                      KeyCase{"Ins", 0x52, 0x5200}, KeyCase{"Del", 0x53, 0x5300},
                      KeyCase{"F1", 0x3B, 0x3B00}, KeyCase{"F2", 0x3C, 0x3C00},
                      KeyCase{"F10", 0x44, 0x4400}, KeyCase{"F11", 0x57, 0x8500},
                      KeyCase{"F12", 0x58, 0x8600}),
    key_case_name);

// Unlike the extended keys, the first five have a character in the low byte, such as 0x0D for
// Enter. A spelling in another case must give the same result as the usual one.
INSTANTIATE_TEST_SUITE_P(
    NamedKeys, KeyTable,
    ::testing::Values(KeyCase{"Enter", 0x1C, 0x1C0D}, KeyCase{"Esc", 0x01, 0x011B},
                      KeyCase{"Backspace", 0x0E, 0x0E08}, KeyCase{"Tab", 0x0F, 0x0F09},
                      KeyCase{"Space", 0x39, 0x3920},
                      // Named keys in any letter case.
                      KeyCase{"pgdn", 0x51, 0x5100}, KeyCase{"ENTER", 0x1C, 0x1C0D},
                      KeyCase{"f5", 0x3F, 0x3F00}),
    key_case_name);

// Alt with a letter keeps the make code and clears the character. Alt with a digit gets a buffer
// code 0x76 above the make code: Alt+1 is 0x02 + 0x76 = 0x78 and Alt+0 is 0x0B + 0x76 = 0x81. Ctrl
// with a letter stores the letter's place in the alphabet, so X, the 24th, gives 0x18.
INSTANTIATE_TEST_SUITE_P(
    Combinations, KeyTable,
    ::testing::Values(KeyCase{"Alt+O", 0x18, 0x1800}, KeyCase{"Alt+S", 0x1F, 0x1F00},
                      KeyCase{"Alt+A", 0x1E, 0x1E00}, KeyCase{"Alt+Z", 0x2C, 0x2C00},
                      KeyCase{"alt+o", 0x18, 0x1800}, KeyCase{"Alt+1", 0x02, 0x7800},
                      KeyCase{"Alt+9", 0x0A, 0x8000}, KeyCase{"Alt+0", 0x0B, 0x8100},
                      KeyCase{"Ctrl+A", 0x1E, 0x1E01}, KeyCase{"Ctrl+X", 0x2D, 0x2D18},
                      KeyCase{"Ctrl+Z", 0x2C, 0x2C1A}, KeyCase{"ctrl+x", 0x2D, 0x2D18}),
    key_case_name);

// The rest of the BIOS key table: Shift, Ctrl and Alt with the function,
// editing and control keys, the numeric pad, and the typing area's keys
// that have a Ctrl or Alt code of their own.
INSTANTIATE_TEST_SUITE_P(
    BiosTable, KeyTable,
    ::testing::Values(KeyCase{"Shift+F1", 0x3B, 0x5400}, KeyCase{"Ctrl+F1", 0x3B, 0x5E00},
                      KeyCase{"Alt+F1", 0x3B, 0x6800}, KeyCase{"Shift+F10", 0x44, 0x5D00},
                      KeyCase{"Ctrl+F7", 0x41, 0x6400}, KeyCase{"Alt+F10", 0x44, 0x7100},
                      KeyCase{"Shift+F11", 0x57, 0x8700}, KeyCase{"Ctrl+F12", 0x58, 0x8A00},
                      KeyCase{"Alt+F12", 0x58, 0x8C00}, KeyCase{"Ctrl+PgDn", 0x51, 0x7600},
                      KeyCase{"ctrl+pgdn", 0x51, 0x7600}, KeyCase{"Ctrl+PgUp", 0x49, 0x8400},
                      KeyCase{"Ctrl+Home", 0x47, 0x7700}, KeyCase{"Ctrl+End", 0x4F, 0x7500},
                      KeyCase{"Ctrl+Left", 0x4B, 0x7300}, KeyCase{"Ctrl+Right", 0x4D, 0x7400},
                      KeyCase{"Ctrl+Up", 0x48, 0x8D00}, KeyCase{"Ctrl+Down", 0x50, 0x9100},
                      KeyCase{"Ctrl+Ins", 0x52, 0x9200}, KeyCase{"Ctrl+Del", 0x53, 0x9300},
                      KeyCase{"Alt+Home", 0x47, 0x9700}, KeyCase{"Alt+Up", 0x48, 0x9800},
                      KeyCase{"Alt+Del", 0x53, 0xA300}, KeyCase{"Shift+Up", 0x48, 0x4800},
                      KeyCase{"Shift+Tab", 0x0F, 0x0F00}, KeyCase{"Ctrl+Tab", 0x0F, 0x9400},
                      KeyCase{"Alt+Tab", 0x0F, 0xA500}, KeyCase{"Ctrl+Enter", 0x1C, 0x1C0A},
                      KeyCase{"Alt+Enter", 0x1C, 0x1C00}, KeyCase{"Ctrl+Backspace", 0x0E, 0x0E7F},
                      KeyCase{"Alt+Backspace", 0x0E, 0x0E00}, KeyCase{"Alt+Esc", 0x01, 0x0100},
                      KeyCase{"Ctrl+Esc", 0x01, 0x011B}, KeyCase{"Ctrl+Space", 0x39, 0x3920},
                      KeyCase{"Ctrl+PrtSc", 0x37, 0x7200}, KeyCase{"Pad5", 0x4C, 0x4C00},
                      KeyCase{"Ctrl+Pad5", 0x4C, 0x8F00}, KeyCase{"Pad*", 0x37, 0x372A},
                      KeyCase{"Ctrl+Pad*", 0x37, 0x9600}, KeyCase{"Alt+Pad-", 0x4A, 0x4A00},
                      KeyCase{"Ctrl+Pad+", 0x4E, 0x9000}, KeyCase{"Alt+Pad/", 0x35, 0xA400},
                      KeyCase{"PadEnter", 0x1C, 0x1C0D}, KeyCase{"Alt+PadEnter", 0x1C, 0xA600},
                      KeyCase{"Ctrl+2", 0x03, 0x0300}, KeyCase{"Ctrl+6", 0x07, 0x071E},
                      KeyCase{"Ctrl+-", 0x0C, 0x0C1F}, KeyCase{"Ctrl+[", 0x1A, 0x1A1B},
                      KeyCase{"Ctrl+]", 0x1B, 0x1B1D}, KeyCase{"Ctrl+\\", 0x2B, 0x2B1C},
                      KeyCase{"Alt+-", 0x0C, 0x8200}, KeyCase{"Alt+=", 0x0D, 0x8300},
                      KeyCase{"Alt+;", 0x27, 0x2700}, KeyCase{"Alt+`", 0x29, 0x2900},
                      KeyCase{"Alt+/", 0x35, 0x3500}, KeyCase{"Alt+2", 0x03, 0x7900}),
    key_case_name);

// Single characters keep their case, unlike key names: "a" and "A" share make code 0x1E but store
// 0x61 and 0x41. Shifted symbols likewise share the key of their unshifted partner, as "1" and "!"
// do. A lone space is a valid name and matches "Space".
INSTANTIATE_TEST_SUITE_P(Characters, KeyTable,
                         ::testing::Values(KeyCase{"a", 0x1E, 0x1E61}, KeyCase{"A", 0x1E, 0x1E41},
                                           KeyCase{"q", 0x10, 0x1071}, KeyCase{"m", 0x32, 0x326D},
                                           KeyCase{"1", 0x02, 0x0231}, KeyCase{"!", 0x02, 0x0221},
                                           KeyCase{"0", 0x0B, 0x0B30}, KeyCase{")", 0x0B, 0x0B29},
                                           KeyCase{";", 0x27, 0x273B}, KeyCase{":", 0x27, 0x273A},
                                           KeyCase{"'", 0x28, 0x2827}, KeyCase{"\"", 0x28, 0x2822},
                                           KeyCase{"`", 0x29, 0x2960}, KeyCase{"~", 0x29, 0x297E},
                                           KeyCase{"\\", 0x2B, 0x2B5C}, KeyCase{"|", 0x2B, 0x2B7C},
                                           KeyCase{"=", 0x0D, 0x0D3D}, KeyCase{"+", 0x0D, 0x0D2B},
                                           KeyCase{"[", 0x1A, 0x1A5B}, KeyCase{"}", 0x1B, 0x1B7D},
                                           KeyCase{"/", 0x35, 0x352F}, KeyCase{"?", 0x35, 0x353F},
                                           KeyCase{",", 0x33, 0x332C}, KeyCase{">", 0x34, 0x343E},
                                           KeyCase{" ", 0x39, 0x3920}),
                         key_case_name);

// Names must match in full, so a trailing space or a doubled letter is refused. A modifier alone
// is no keystroke here; modifier_by_name answers for it. Some combinations exist only in part:
// Ctrl+2 is known but Ctrl+1 is not, and PrtSc needs Ctrl. The last entries are single bytes
// outside the printable range; 0xE9 is negative where char is signed, which matters to a lookup
// indexed by character.
TEST(KeyTable, UnknownNamesGiveNothing) {
    for (const std::string_view name :
         {"",       "Ctrl+Break",   "Ctrl",    "Alt+",    "Alt+OO",   "Ctrl+1", "F13",
          "F0",     "Up ",          "Shift+A", "Shift+;", "Alt+Pad5", "PrtSc",  "Shift+PrtSc",
          "Ctrl+=", "Ctrl+Alt+Del", "Shift+",  "Pad",     "\t",       "\x7F",   "\xE9"}) {
        EXPECT_FALSE(key_by_name(name).has_value()) << std::string(name);
    }
}

// Every printable character is typed by exactly one key, and the key for a
// character gives that character back: no gap and no clash in the layout.
TEST(KeyTable, EveryPrintableCharacterHasItsKey) {
    // Runs over the 95 characters from 0x20 to 0x7E. The counter ends at 0x7F, which still fits a
    // signed char, so the loop can finish.
    for (char c = ' '; c <= '~'; ++c) {
        const std::optional<KeyStroke> key = key_for_character(c);
        ASSERT_TRUE(key.has_value()) << c;
        EXPECT_EQ(key->character, static_cast<std::uint8_t>(c));
        // A key typed for a plain character has no separate buffer code; the codes that differ
        // belong to function keys and combinations.
        EXPECT_EQ(key->buffer_scan, key->scan);
        EXPECT_NE(key->scan, 0);
        // The character as a one-letter name must lead to the same key, so the two lookups can't
        // drift apart.
        EXPECT_EQ(key_by_name(std::string(1, c))->scan, key->scan);
    }
}

TEST(KeyTable, ModifiersGiveTheirMakeCodeAndShiftFlag) {
    // Esc is in this table because it can be held down like a modifier, but it has no shift flag
    // and does carry a character, 0x1B. The real modifiers are the reverse: a flag and character
    // 0.
    struct ModifierCase {
        std::string_view name;
        std::uint8_t scan;
        std::uint8_t flag;
        std::uint8_t character;
    };
    for (const ModifierCase& c :
         {ModifierCase{"Ctrl", 0x1D, 0x04, 0}, ModifierCase{"Alt", 0x38, 0x08, 0},
          ModifierCase{"Shift", 0x2A, 0x02, 0}, ModifierCase{"Esc", 0x01, 0x00, 0x1B},
          ModifierCase{"ctrl", 0x1D, 0x04, 0}}) {
        const std::optional<ModifierKey> key = modifier_by_name(c.name);
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(key->scan, c.scan) << c.name;
        EXPECT_EQ(key->flag, c.flag) << c.name;
        EXPECT_EQ(key->character, c.character) << c.name;
    }
    // Enter and "a" are names that key_by_name knows, which shows that this lookup accepts only
    // keys that can be held.
    EXPECT_FALSE(modifier_by_name("Enter").has_value());
    EXPECT_FALSE(modifier_by_name("a").has_value());
}

TEST(KeyTable, EventsCarryTheStrokeAndTheHeldKey) {
    // The event must carry both scan codes: 0x58 is the make code, and 0x86 is what goes into the
    // BIOS buffer.
    const KeyEvent f12 = press_event(*key_by_name("F12"));
    EXPECT_EQ(f12.kind, KeyEvent::Kind::press);
    EXPECT_EQ(f12.scan, 0x58);
    EXPECT_EQ(f12.buffer_scan, 0x86);
    EXPECT_EQ(f12.character, 0);

    // Holding and releasing are separate events for the same key. The first sets the Alt flag and
    // the second clears that same bit, so other held modifiers keep theirs.
    const KeyEvent hold = hold_event(*modifier_by_name("Alt"));
    EXPECT_EQ(hold.kind, KeyEvent::Kind::make);
    EXPECT_EQ(hold.scan, 0x38);
    EXPECT_EQ(hold.shift_flags_set, shift::alt);
    const KeyEvent release = release_event(*modifier_by_name("Alt"));
    EXPECT_EQ(release.kind, KeyEvent::Kind::brk);
    EXPECT_EQ(release.shift_flags_clear, shift::alt);

    // The character travels with the make event, so the keyboard can store Esc once when it goes
    // down, and no flag is raised.
    const KeyEvent esc = hold_event(*modifier_by_name("Esc"));
    EXPECT_EQ(esc.character, 0x1B);
    EXPECT_EQ(esc.shift_flags_set, 0);
}

} // namespace
} // namespace vorlane
