// The terminal's keys, from the bytes a terminal sends to the events the
// PC's keyboard receives: the legacy encodings, the kitty keyboard
// protocol with its releases, the answers to the start-up questions, and
// keys held in a terminal that reports no releases.
#include "frontends/terminal/terminal_keys.h"

#include <gtest/gtest.h>
#include <termkey.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontends/terminal/terminal_input.h"
#include "support/key_events.h"

namespace vorlane {
namespace {

using test::describe;

// The events of everything `bytes` sends, as a terminal of type xterm
// sends it; a key held back for a following byte is taken at the end.
std::vector<std::string> events_of(const std::string& bytes) {
    TerminalInput input("xterm-256color");
    std::vector<TerminalKey> keys = input.push(bytes);
    // A lone Esc, or an Esc with a bare bracket, may be the start of a longer sequence, so push()
    // holds it back; without the flush such keys would be missing from the result.
    for (const TerminalKey& k : input.flush()) {
        keys.push_back(k);
    }
    std::vector<std::string> out;
    for (const TerminalKey& k : keys) {
        for (const std::string& e : describe(translate_terminal_key(k))) {
            out.push_back(e);
        }
    }
    return out;
}

struct BytesCase {
    const char* name;
    // A std::string rather than a char pointer, as Ctrl+Space is sent as one NUL byte, which would
    // end a C string.
    std::string bytes;
    // In a press, the first byte is the key's own scan code and stays the same under modifiers,
    // while the other two are the code and character delivered: F1 is 3B 3B 00 and Shift+F1 is 3B
    // 54 00. A make or break ends with the shift-state bits it sets or clears, as +04 and -04 for
    // Ctrl.
    std::vector<std::string> events;
};

class TerminalKeyTable : public testing::TestWithParam<BytesCase> {};

TEST_P(TerminalKeyTable, KeyReachesTheKeyboardAsThePcDeliveredIt) {
    EXPECT_EQ(events_of(GetParam().bytes), GetParam().events);
}

std::string case_name(const testing::TestParamInfo<BytesCase>& info) {
    return info.param.name;
}

const std::vector<std::string> none;

// Different bytes may mean one key, as Up sent with [ or O, and one character may come from two
// keys: 0x7F is Backspace and 0x08 is Ctrl+H, yet both deliver character 08. The UTF-8 bytes C3 A9
// arrive with scan code 00 and their code page 437 value, 82. The Alt+1 bytes are two joined
// literals because a hex escape takes all the hex digits that follow it, so a 1 written straight
// after x1b would become part of the number.
INSTANTIATE_TEST_SUITE_P(
    Legacy, TerminalKeyTable,
    testing::Values(
        BytesCase{"Up", "\x1b[A", {"press 48 48 00"}},
        BytesCase{"UpApplicationMode", "\x1bOA", {"press 48 48 00"}},
        BytesCase{"Down", "\x1b[B", {"press 50 50 00"}},
        BytesCase{"Left", "\x1b[D", {"press 4B 4B 00"}},
        BytesCase{"Right", "\x1b[C", {"press 4D 4D 00"}},
        BytesCase{"PgUp", "\x1b[5~", {"press 49 49 00"}},
        BytesCase{"PgDn", "\x1b[6~", {"press 51 51 00"}},
        BytesCase{"Home", "\x1b[H", {"press 47 47 00"}},
        BytesCase{"End", "\x1b[F", {"press 4F 4F 00"}},
        BytesCase{"HomeOfAVt220", "\x1b[1~", {"press 47 47 00"}},
        BytesCase{"EndOfAVt220", "\x1b[4~", {"press 4F 4F 00"}},
        BytesCase{"Ins", "\x1b[2~", {"press 52 52 00"}},
        BytesCase{"Del", "\x1b[3~", {"press 53 53 00"}},
        BytesCase{"F1", "\x1bOP", {"press 3B 3B 00"}},
        BytesCase{"F5", "\x1b[15~", {"press 3F 3F 00"}},
        BytesCase{"F12", "\x1b[24~", {"press 58 86 00"}},
        BytesCase{"ShiftF1", "\x1b[1;2P", {"press 3B 54 00"}},
        BytesCase{"CtrlF12", "\x1b[24;5~", {"press 58 8A 00"}},
        BytesCase{"ShiftDel", "\x1b[3;2~", {"press 53 53 00"}},
        BytesCase{"CtrlUp", "\x1b[1;5A", {"press 48 8D 00"}},
        BytesCase{"AltPgDn", "\x1b[6;3~", {"press 51 A1 00"}},
        BytesCase{"Enter", "\r", {"press 1C 1C 0D"}}, BytesCase{"Tab", "\t", {"press 0F 0F 09"}},
        BytesCase{"BackTab", "\x1b[Z", {"press 0F 0F 00"}},
        BytesCase{"BackspaceAsDel", "\x7f", {"press 0E 0E 08"}},
        BytesCase{"CtrlH", "\x08", {"press 23 23 08"}},
        BytesCase{"Esc", "\x1b", {"make 01 1B +00"}}, BytesCase{"Letter", "a", {"press 1E 1E 61"}},
        BytesCase{"Capital", "A", {"press 1E 1E 41"}}, BytesCase{"Space", " ", {"press 39 39 20"}},
        BytesCase{"Text", "ok;", {"press 18 18 6F", "press 25 25 6B", "press 27 27 3B"}},
        BytesCase{"BeyondAscii", "\xc3\xa9", {"press 00 00 82"}},
        BytesCase{"OutsideTheCodePage", "\xe2\x82\xac", none},
        BytesCase{"CtrlLetter", "\x07", {"press 22 22 07"}},
        BytesCase{"CtrlCIsTheBreak", "\x03", {"ctrl-break"}},
        BytesCase{"CtrlSpace", std::string(1, '\0'), {"press 39 39 20"}},
        BytesCase{"CtrlBackslash", "\x1c", {"press 2B 2B 1C"}},
        BytesCase{"CtrlCaret", "\x1e", {"press 07 07 1E"}},
        BytesCase{"CtrlUnderscore", "\x1f", {"press 0C 0C 1F"}},
        BytesCase{"AltO", "\x1bo", {"press 18 18 00"}},
        BytesCase{"AltS", "\x1bs", {"press 1F 1F 00"}},
        BytesCase{"AltCapitalS", "\x1bS", {"press 1F 1F 00"}},
        BytesCase{"AltDigit",
                  "\x1b"
                  "1",
                  {"press 02 78 00"}},
        BytesCase{"AltMinus", "\x1b-", {"press 0C 82 00"}},
        BytesCase{"AltEsc", "\x1b\x1b", {"press 01 01 00"}},
        BytesCase{"CtrlAltLetter", "\x1b\x07", none},
        BytesCase{"AltBracketAlone", "\x1b[", {"press 1A 1A 00"}}),
    case_name);

// A sequence ending in u holds the key's code, then the modifiers plus one with the event after a
// colon, then the text. Modifier 5 is 1 + 4, Ctrl; 129 is 1 + 128, Num Lock, which turns pad key
// 57407 from Up into the digit 8 that its text 56 names. Event 2 is a repeat and 3 a release.
// Releases of Esc, Ctrl and Shift give a break; those of letters and arrows give nothing. A
// repeated Ctrl+C must not break again.
INSTANTIATE_TEST_SUITE_P(
    Kitty, TerminalKeyTable,
    testing::Values(BytesCase{"EscDown", "\x1b[27u", {"make 01 1B +00"}},
                    BytesCase{"EscRepeat", "\x1b[27;1:2u", {"make 01 1B +00"}},
                    BytesCase{"EscUp", "\x1b[27;1:3u", {"break 01 -00"}},
                    BytesCase{"CtrlDown", "\x1b[57442;5u", {"make 1D 00 +04"}},
                    BytesCase{"CtrlUp", "\x1b[57442;1:3u", {"break 1D -04"}},
                    BytesCase{"RightCtrlDown", "\x1b[57448;5u", {"make 1D 00 +04"}},
                    BytesCase{"AltDown", "\x1b[57443;3u", {"make 38 00 +08"}},
                    BytesCase{"RightShiftUp", "\x1b[57447;1:3u", {"break 36 -01"}},
                    BytesCase{"Letter", "\x1b[97u", {"press 1E 1E 61"}},
                    BytesCase{"LetterWithText", "\x1b[97;2;65u", {"press 1E 1E 41"}},
                    BytesCase{"LetterShiftedWithoutText", "\x1b[97;2u", {"press 1E 1E 41"}},
                    BytesCase{"TextOfAnotherLayout", "\x1b[113;1;233u", {"press 00 00 82"}},
                    BytesCase{"LetterUp", "\x1b[97;1:3u", none},
                    BytesCase{"CtrlC", "\x1b[99;5u", {"ctrl-break"}},
                    BytesCase{"CtrlCRepeatBreaksOnce", "\x1b[99;5:2u", none},
                    BytesCase{"UpRepeat", "\x1b[1;1:2A", {"press 48 48 00"}},
                    BytesCase{"UpUp", "\x1b[1;1:3A", none},
                    BytesCase{"PgDnUp", "\x1b[6;1:3~", none},
                    BytesCase{"Enter", "\x1b[13u", {"press 1C 1C 0D"}},
                    BytesCase{"CtrlEnter", "\x1b[13;5u", {"press 1C 1C 0A"}},
                    BytesCase{"Backspace", "\x1b[127u", {"press 0E 0E 08"}},
                    BytesCase{"F3", "\x1b[13~", {"press 3D 3D 00"}},
                    BytesCase{"AltO", "\x1b[111;3u", {"press 18 18 00"}},
                    BytesCase{"PadUpNumLockOff", "\x1b[57407u", {"press 48 48 00"}},
                    BytesCase{"PadEightNumLockOn", "\x1b[57407;129;56u", {"press 09 09 38"}},
                    BytesCase{"PadEnter", "\x1b[57414u", {"press 1C 1C 0D"}},
                    BytesCase{"CtrlPause", "\x1b[57362;5u", {"ctrl-break"}},
                    BytesCase{"SuperLetter", "\x1b[97;9u", none},
                    BytesCase{"CapsLock", "\x1b[57358u", none}),
    case_name);

TEST(TerminalInput, AnswersToTheStartUpQuestions) {
    TerminalInput input("xterm");
    // Both answers come in one read and must be taken as replies, not keys, so the list is empty.
    // In the answer on mode 2026 the value 2 means known but reset, which still counts as support;
    // the second terminal's 0 means unknown.
    EXPECT_TRUE(input.push("\x1b[?1u\x1b[?2026;2$y").empty());
    EXPECT_TRUE(input.replies().kitty_keyboard);
    EXPECT_TRUE(input.replies().synchronized);
    EXPECT_FALSE(input.replies().device_attributes);
    EXPECT_TRUE(input.push("\x1b[?62;22c").empty());
    EXPECT_TRUE(input.replies().device_attributes);

    // A terminal that knows neither, answering only the last question.
    TerminalInput plain("xterm");
    plain.push("\x1b[?2026;0$y\x1b[?1;2c");
    EXPECT_FALSE(plain.replies().kitty_keyboard);
    EXPECT_FALSE(plain.replies().synchronized);
    EXPECT_TRUE(plain.replies().device_attributes);
}

// xterm's Meta sets a character's eighth bit ("ï" for Alt+O) when it says
// mode 1036 stays reset; elsewhere "ï" is the letter it is.
TEST(TerminalInput, TheEighthBitIsAltWhereTheTerminalSaysItSendsItSo) {
    const auto events = [](const std::string& answer) {
        // A new input for each answer, because what the terminal said about mode 1036 stays in
        // force for the keys after it.
        TerminalInput input("xterm");
        input.push(answer);
        std::vector<std::string> out;
        // U+00EF is 0x6F, 'o', with bit 7 set, and U+00F3 is 0x73, 's', likewise; clearing the bit
        // gives the Alt letter.
        for (const std::string& bytes : {std::string("\xc3\xaf"), std::string("\xc3\xb3")}) {
            for (const TerminalKey& k : input.push(bytes)) {
                for (const std::string& e : describe(translate_terminal_key(k))) {
                    out.push_back(e);
                }
            }
        }
        return out;
    };
    // Value 2, reset, is the one answer of the three that turns these characters into Alt keys.
    // With 1, set, and 0, mode unknown, they stay letters with their code page 437 codes, 8B and
    // A2.
    EXPECT_EQ(events("\x1b[?1036;2$y"),
              (std::vector<std::string>{"press 18 18 00", "press 1F 1F 00"}));
    EXPECT_EQ(events("\x1b[?1036;1$y"),
              (std::vector<std::string>{"press 00 00 8B", "press 00 00 A2"}));
    EXPECT_EQ(events("\x1b[?1036;0$y"),
              (std::vector<std::string>{"press 00 00 8B", "press 00 00 A2"}));
}

TEST(TerminalInput, ASequenceSplitBetweenReadsIsOneKey) {
    TerminalInput input("xterm");
    EXPECT_TRUE(input.push("\x1b").empty());
    EXPECT_TRUE(input.pending_ms().has_value()) << "a lone Esc waits for what may follow";
    EXPECT_TRUE(input.push("[1;").empty());
    // The three pieces together are the sequence for Ctrl+Up. The bytes are kept across calls, and
    // the Esc must not come out as a key of its own before the rest.
    const std::vector<TerminalKey> keys = input.push("5A");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(describe(translate_terminal_key(keys[0])),
              std::vector<std::string>{"press 48 8D 00"});
    EXPECT_FALSE(input.pending_ms().has_value());

    // Keys before and after a sequence keep their order.
    std::vector<std::string> events;
    for (const TerminalKey& k : input.push("a\x1b[Bb")) {
        events.push_back(describe(translate_terminal_key(k))[0]);
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"press 1E 1E 61", "press 50 50 00", "press 30 30 62"}));
}

using Clock = LegacyHolds::Clock;
using std::chrono::milliseconds;

// The kind keeps its default, so code is the plain letter and Ctrl is a flag beside it, not the
// control character 07.
TerminalKey ctrl_letter(char c) {
    TerminalKey k;
    k.code = c;
    k.ctrl = true;
    return k;
}

TerminalKey esc_key() {
    TerminalKey k;
    k.kind = TerminalKey::Kind::named;
    k.code = TERMKEY_SYM_ESCAPE;
    return k;
}

TEST(LegacyHolds, APressHoldsCtrlForAWhile) {
    LegacyHolds holds;
    const Clock::time_point t0{};
    // The terminal reports no Ctrl key of its own here, so Ctrl's make is put before the letter's
    // press, and its break must come later from expire().
    EXPECT_EQ(describe(holds.key(ctrl_letter('g'), t0)),
              (std::vector<std::string>{"make 1D 00 +04", "press 22 22 07"}));
    EXPECT_EQ(holds.next_end(), t0 + LegacyHolds::first_hold);
    // The end is inclusive: one millisecond before it nothing is released, and at next_end()
    // exactly Ctrl goes up.
    EXPECT_TRUE(holds.expire(t0 + LegacyHolds::first_hold - milliseconds(1)).empty());
    EXPECT_EQ(describe(holds.expire(t0 + LegacyHolds::first_hold)),
              std::vector<std::string>{"break 1D -04"});
    EXPECT_FALSE(holds.next_end().has_value());
}

TEST(LegacyHolds, KeyRepeatKeepsTheKeyHeld) {
    LegacyHolds holds;
    const Clock::time_point t0{};
    holds.key(ctrl_letter('g'), t0);
    // The terminal's key repeat: after half a second, every 30 ms, for a second.
    for (int t = 500; t <= 1500; t += 30) {
        // expire() runs before each repeat, so the first hold must outlast the 500 ms before
        // repeating starts, and a repeat's hold the 30 ms between repeats; otherwise Ctrl would go
        // up and down in the middle.
        EXPECT_TRUE(holds.expire(t0 + milliseconds(t)).empty()) << t;
        EXPECT_EQ(describe(holds.key(ctrl_letter('g'), t0 + milliseconds(t))),
                  std::vector<std::string>{"press 22 22 07"})
            << "Ctrl goes down once, at " << t;
    }
    // The loop's last repeat is at 500 + 33 * 30 = 1490, not 1500, and from there the shorter
    // repeat hold counts.
    const Clock::time_point last = t0 + milliseconds(1490);
    EXPECT_TRUE(holds.expire(last + LegacyHolds::repeat_hold - milliseconds(1)).empty());
    EXPECT_EQ(describe(holds.expire(last + LegacyHolds::repeat_hold)),
              std::vector<std::string>{"break 1D -04"});
}

TEST(LegacyHolds, EachEscIsStoredAndTheLastOneHolds) {
    LegacyHolds holds;
    const Clock::time_point t0{};
    EXPECT_EQ(describe(holds.key(esc_key(), t0)), std::vector<std::string>{"make 01 1B +00"});
    // A second Esc gives a new make with no break between, and moves the end to 600 plus the
    // repeat hold, which the next two checks place after 790 and no later than 800.
    EXPECT_EQ(describe(holds.key(esc_key(), t0 + milliseconds(600))),
              std::vector<std::string>{"make 01 1B +00"});
    EXPECT_TRUE(holds.expire(t0 + milliseconds(790)).empty());
    EXPECT_EQ(describe(holds.expire(t0 + milliseconds(800))),
              std::vector<std::string>{"break 01 -00"});
    // A key that gives nothing holds nothing.
    TerminalKey super_a;
    super_a.code = 'a';
    super_a.ctrl = true;
    // Ctrl and Alt together with a letter give no event, so no make for Ctrl may appear and no
    // hold may start; a hold here would later send a break without its make.
    super_a.alt = true;
    EXPECT_TRUE(holds.key(super_a, t0).empty());
    EXPECT_FALSE(holds.next_end().has_value());
}

} // namespace
} // namespace vorlane
