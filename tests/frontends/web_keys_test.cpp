// The page's keys: every key of the README's key table, and the rest of the
// keyboard, from KeyboardEvent.code and its modifiers to what the BIOS held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/web/web_keys.h"
#include "platform/keyboard.h"

namespace vorlane {
namespace {

struct PageKeyCase {
    const char* name;
    PageKey key;
    // The one BIOS buffer word the key stores (scan << 8 | character); 0: none.
    std::uint16_t word;
    bool taken;
};

std::uint16_t buffer_word(const PageKeyTranslation& t) {
    for (const KeyEvent& e : t.events) {
        if (e.kind == KeyEvent::Kind::press) {
            const std::uint8_t scan = e.buffer_scan != 0 ? e.buffer_scan : e.scan;
            return static_cast<std::uint16_t>(scan << 8 | e.character);
        }
    }
    return 0;
}

class PageKeys : public testing::TestWithParam<PageKeyCase> {};

TEST_P(PageKeys, TypeWhatThePcTyped) {
    const PageKeyCase& c = GetParam();
    const PageKeyTranslation t = translate_page_key(c.key);
    EXPECT_EQ(buffer_word(t), c.word) << c.key.code;
    EXPECT_EQ(t.taken, c.taken) << c.key.code;
}

PageKey down(const char* code, bool ctrl = false, bool alt = false, bool shift = false) {
    return PageKey{true, code, ctrl, alt, shift, false};
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageKeys,
    testing::Values(
        // The README's key table.
        PageKeyCase{"Up", down("ArrowUp"), 0x4800, true},
        PageKeyCase{"Down", down("ArrowDown"), 0x5000, true},
        PageKeyCase{"Enter", down("Enter"), 0x1C0D, true},
        PageKeyCase{"Right", down("ArrowRight"), 0x4D00, true},
        PageKeyCase{"PgUp", down("PageUp"), 0x4900, true},
        PageKeyCase{"PgDn", down("PageDown"), 0x5100, true},
        PageKeyCase{"Home", down("Home"), 0x4700, true},
        PageKeyCase{"End", down("End"), 0x4F00, true}, PageKeyCase{"F1", down("F1"), 0x3B00, true},
        PageKeyCase{"F2", down("F2"), 0x3C00, true},
        PageKeyCase{"Tilde", down("Backquote", false, false, true), 0x297E, true},
        PageKeyCase{"Backquote", down("Backquote"), 0x2960, true},
        PageKeyCase{"AltO", down("KeyO", false, true), 0x1800, true},
        PageKeyCase{"AltS", down("KeyS", false, true), 0x1F00, true},
        // Letters, digits and punctuation as the US keys type them, whatever
        // the layout the browser has.
        PageKeyCase{"LetterA", down("KeyA"), 0x1E61, true},
        PageKeyCase{"ShiftA", down("KeyA", false, false, true), 0x1E41, true},
        PageKeyCase{"Digit1", down("Digit1"), 0x0231, true},
        PageKeyCase{"ShiftDigit1", down("Digit1", false, false, true), 0x0221, true},
        PageKeyCase{"Slash", down("Slash"), 0x352F, true},
        PageKeyCase{"Space", down("Space"), 0x3920, true},
        PageKeyCase{"CtrlX", down("KeyX", true), 0x2D18, true},
        PageKeyCase{"ShiftF1", down("F1", false, false, true), 0x5400, true},
        PageKeyCase{"CtrlPgDn", down("PageDown", true), 0x7600, true},
        PageKeyCase{"AltF1", down("F1", false, true), 0x6800, true},
        PageKeyCase{"PadUp", down("Numpad8"), 0x4800, true},
        PageKeyCase{"Backspace", down("Backspace"), 0x0E08, true},
        PageKeyCase{"Tab", down("Tab"), 0x0F09, true},
        // What the BIOS had no code for, and the browser's own keys.
        PageKeyCase{"CtrlAltA", down("KeyA", true, true), 0, false},
        PageKeyCase{"Meta", down("MetaLeft"), 0, false},
        PageKeyCase{"CapsLock", down("CapsLock"), 0, false},
        PageKeyCase{"Unknown", down("IntlBackslash"), 0, false}),
    [](const testing::TestParamInfo<PageKeyCase>& test) { return std::string(test.param.name); });

// Modifiers and Esc go down and come up, so that Ctrl held shows the
// gallery's credits bar and Esc held cuts the intro, as on a PC.
TEST(PageKeyReleases, ModifiersAndEscHoldUntilTheyComeUp) {
    struct Case {
        const char* code;
        std::uint8_t make;
    };
    for (const Case& c :
         {Case{"ControlLeft", 0x1D}, Case{"AltRight", 0x38}, Case{"ShiftLeft", 0x2A},
          Case{"ShiftRight", 0x36}, Case{"Escape", 0x01}}) {
        const PageKeyTranslation pressed = translate_page_key(down(c.code));
        ASSERT_EQ(pressed.events.size(), 1u) << c.code;
        EXPECT_EQ(pressed.events[0].kind, KeyEvent::Kind::make) << c.code;
        EXPECT_EQ(pressed.events[0].scan, c.make) << c.code;
        const PageKeyTranslation released =
            translate_page_key(PageKey{false, c.code, false, false, false, false});
        ASSERT_EQ(released.events.size(), 1u) << c.code;
        EXPECT_EQ(released.events[0].kind, KeyEvent::Kind::brk) << c.code;
        // A repeat of a held key adds nothing.
        EXPECT_TRUE(
            translate_page_key(PageKey{true, c.code, false, false, false, true}).events.empty())
            << c.code;
    }
    const PageKeyTranslation ctrl_break = translate_page_key(down("Pause", true));
    ASSERT_EQ(ctrl_break.events.size(), 1u);
    EXPECT_EQ(ctrl_break.events[0].kind, KeyEvent::Kind::ctrl_break);
}

} // namespace
} // namespace vorlane
