/*
 * Pins down how text with bar codes is parsed, measured and drawn, and how plain text is stored
 * directly in video memory. The pure tests come first: parse_pipe_code turns the characters after
 * a bar into a byte or nothing, and apply_pipe_code or apply_pipe_code_fg turns that byte and the
 * current attribute into a new one. The writer tests then run the same rules on a machine and look
 * at cells, cursor and current attribute. The direct store is tested apart, since it uses neither
 * the cursor nor the current attribute.
 */
#include "screen/pipe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "screen_test_support.h"

namespace vorlane {
namespace {

using testing::attr_at;
using testing::char_at;

// ---- the parse rule and the attribute rules (pure) ----

struct ParseCase {
    std::string digits;
    // Empty for a rejected code, which is different from the valid code 0.
    std::optional<std::uint8_t> value;
};

// Leading blanks, a sign and a $ for hexadecimal are accepted, but a character that does not fit
// rejects the whole code: " 9" is 9, while "9 " and "1x" are nothing. A negative result wraps to a
// byte, so "-1" is 256 - 1 = 255.
TEST(PipeCode, ParsesTheTwoCharactersAfterTheBar) {
    const ParseCase cases[] = {
        {"08", 8},
        {"31", 31},
        {"99", 99},
        {"10", 10},
        {" 9", 9},
        {"9 ", std::nullopt},
        {"-1", 255},
        {"+5", 5},
        {"$F", 15},
        {"$f", 15},
        {"$a", 10},
        {"5", 5},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"+ ", std::nullopt},
        {" -", std::nullopt},
        {"$", std::nullopt},
        {"$g", std::nullopt},
        {"xb", std::nullopt},
        {"1x", std::nullopt},
        {"-$", std::nullopt},
        {"$$", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(parse_pipe_code(c.digits), c.value) << '"' << c.digits << '"';
    }
}

// The value is cut to its low byte: 300 - 256 = 44, -300 + 512 = 212, and $1FF = 511 - 256 = 255.
TEST(PipeCode, LongerDigitRunsAreTakenModulo256) {
    EXPECT_EQ(parse_pipe_code("300"), 44);
    EXPECT_EQ(parse_pipe_code("-300"), 212);
    EXPECT_EQ(parse_pipe_code("$1FF"), 255);
}

// Shared by both rules: the attribute before the code, the code, and the attribute it must give.
struct RuleCase {
    std::uint8_t attribute;
    std::uint8_t code;
    std::uint8_t expected;
};

// Codes up to 15 replace the foreground, keep bits 4 to 6 and clear bit 7. Code 31 is a case of
// its own, giving 8Fh plus the current background. Other codes put (code - 16) AND 7 into the
// background and keep bit 7 and the foreground: 30 gives 14 AND 7 = 6, so 0Ah becomes 6Ah.
TEST(PipeCode, WritePipeRuleSetsForegroundBackgroundOrBrightWhite) {
    const RuleCase cases[] = {
        {0x07, 8, 0x08},   // foreground
        {0x9C, 3, 0x13},   // foreground clears bit 7, keeps the background
        {0x07, 31, 0x8F},  // bright white with bit 7
        {0x1C, 31, 0x9F},  // ... on the current background
        {0x0F, 17, 0x1F},  // background 1
        {0x8F, 16, 0x8F},  // background 0 keeps foreground and bit 7
        {0x8F, 23, 0xFF},  // background 7
        {0x7A, 24, 0x0A},  // |24 is background 0 again
        {0x0A, 30, 0x6A},  // |30 is background 6
        {0x07, 255, 0x77}, // |-1
        {0x07, 32, 0x07},  // (32 - 16) AND 7 = 0
        {0x8C, 100, 0xCC}, // (100 - 16) AND 7 = 4
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(apply_pipe_code(c.attribute, c.code), c.expected)
            << "attribute " << int{c.attribute} << " code " << int{c.code};
    }
}

// Here codes above 15 never change bits 4 to 6; they set bit 7 and use code AND 15 as foreground.
// Code 40 on 27h gives 20h + 80h + 8 = A8h. Codes up to 15 act as in the other rule.
TEST(PipeCode, ForegroundRuleGivesBit7AndTheLowNibbleAbove15) {
    const RuleCase cases[] = {
        {0x17, 5, 0x15},  {0x97, 12, 0x1C},  {0x17, 23, 0x97}, {0x47, 16, 0xC0},
        {0x17, 31, 0x9F}, {0x27, 255, 0xAF}, {0x27, 40, 0xA8},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(apply_pipe_code_fg(c.attribute, c.code), c.expected)
            << "attribute " << int{c.attribute} << " code " << int{c.code};
    }
}

// A bar and up to two characters after it count as nothing, even when the code is invalid. The
// writers do show the characters of an invalid code, so this length can fall short of the cells
// drawn: the last case counts 11, but write_pipe fills 13 with it because x and b appear.
TEST(PipeCode, VisibleLengthLeavesOutEveryCodeValidOrNot) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},       {"plain", 5}, {"|16|07", 0}, {"|16|07ab", 2},
        {"ab|xbc", 3}, {"a|5", 1},   {"a|", 1},     {"|08[|15time|08]|07 a|xb|17|31 go|16", 11},
    };
    for (const auto& [text, length] : cases) {
        EXPECT_EQ(pipe_visible_length(text), length) << '"' << text << '"';
    }
}

// ---- the writers on the machine ----

class PipeWriter : public ::testing::Test {
  protected:
    Machine m{MachineProfile{}};
    MachineScope scope{m};

    void start_at(int column, int row, std::uint8_t attribute) {
        gotoxy(column, row);
        set_text_attr(attribute);
    }
};

// The invalid |xb leaves 07h in force and shows x and b. Then |17 gives 17h, |31 turns that into
// 9Fh for the last three cells, and the closing |16 clears the background to leave 8Fh without
// writing a cell.
TEST_F(PipeWriter, WorkedExampleCellByCell) {
    start_at(1, 1, 0x07);
    write_pipe("|08[|15time|08]|07 a|xb|17|31 go|16");

    struct Cell {
        char character;
        std::uint8_t attribute;
    };
    const Cell row1[] = {
        {'[', 0x08}, {'t', 0x0F}, {'i', 0x0F}, {'m', 0x0F}, {'e', 0x0F}, {']', 0x08}, {' ', 0x07},
        {'a', 0x07}, {'x', 0x07}, {'b', 0x07}, {' ', 0x9F}, {'g', 0x9F}, {'o', 0x9F},
    };
    for (int column = 1; column <= 13; ++column) {
        const Cell& cell = row1[column - 1];
        EXPECT_EQ(char_at(m, column, 1), static_cast<std::uint8_t>(cell.character))
            << "column " << column;
        EXPECT_EQ(attr_at(m, column, 1), cell.attribute) << "column " << column;
    }
    EXPECT_EQ(char_at(m, 14, 1), ' ');
    EXPECT_EQ(text_attr(), 0x8F);
    EXPECT_EQ(wherex(), 14);
    EXPECT_EQ(wherey(), 1);
}

// The bar goes into the cell without moving the cursor or changing the current attribute, so the
// next character written overwrites it.
TEST_F(PipeWriter, InvalidCodeStoresTheBarBlackOnBlackUnderTheCursor) {
    // The bar of |xb is stored at column 9 before x covers it: stop right
    // after it by ending the text there.
    start_at(9, 1, 0x07);
    write_pipe("|");
    EXPECT_EQ(char_at(m, 9, 1), '|');
    EXPECT_EQ(attr_at(m, 9, 1), 0x00);
    EXPECT_EQ(wherex(), 9);
    EXPECT_EQ(text_attr(), 0x07);
}

struct WriteCase {
    std::string text;
    std::string shown;      // row 1 from column 1
    std::uint8_t attribute; // the current attribute afterwards
    int cursor_column;
};

// A code takes at most two characters: |100 is foreground 10 followed by a plain 0. An invalid
// code gives its characters back as text, so "|9 " shows 9 and a blank and leaves the cursor at
// column 3.
TEST_F(PipeWriter, CodesAreSkippedOrSwallowedByTheParseRule) {
    const WriteCase cases[] = {
        {"", " ", 0x07, 1},          // nothing written, attribute alone
        {"|31x", "x", 0x8F, 2},      // the code, then x
        {"|100", "0", 0x0A, 2},      // foreground 10, then the 0
        {"| 9", " ", 0x09, 1},       // valid: foreground 9
        {"|9 ", "9 ", 0x07, 3},      // invalid: 9 covers the stored bar
        {"|-1", " ", 0x77, 1},       // v = 255: background 7
        {"|$F", " ", 0x0F, 1},       // hexadecimal
        {"ab|5", "ab", 0x05, 3},     // one digit at the end is a code
        {"ab|x", "abx", 0x07, 4},    // one non-digit: bar swallowed, x shown
        {"|16|07ok", "ok", 0x07, 3}, // two codes in a row
    };
    for (const WriteCase& c : cases) {
        // Starts each case on a fresh screen, otherwise text from the case before could satisfy or
        // spoil the checks. The cursor and attribute are set after it.
        m.power_on();
        start_at(1, 1, 0x07);
        write_pipe(c.text);
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(char_at(m, static_cast<int>(i) + 1, 1), static_cast<std::uint8_t>(c.shown[i]))
                << '"' << c.text << "\" column " << i + 1;
        }
        EXPECT_EQ(text_attr(), c.attribute) << '"' << c.text << '"';
        EXPECT_EQ(wherex(), c.cursor_column) << '"' << c.text << '"';
    }
}

TEST_F(PipeWriter, LoneBarAtTheEndLeavesABlackOnBlackCell) {
    start_at(1, 1, 0x1E);
    write_pipe("ab|");
    EXPECT_EQ(char_at(m, 3, 1), '|');
    EXPECT_EQ(attr_at(m, 3, 1), 0x00);
    EXPECT_EQ(attr_at(m, 2, 1), 0x1E);
    EXPECT_EQ(wherex(), 3);
}

// |23 on 17h gives 10h + 80h + 7 = 97h; |05 then keeps background 1 but drops bit 7, giving 15h.
TEST_F(PipeWriter, ForegroundVariantPutsCodesAbove15OnTheBrightBackground) {
    start_at(1, 1, 0x17);
    write_pipe_fg("|23x|05y");
    EXPECT_EQ(attr_at(m, 1, 1), 0x97);
    EXPECT_EQ(attr_at(m, 2, 1), 0x15);
    EXPECT_EQ(text_attr(), 0x15);
}

TEST_F(PipeWriter, ForegroundVariantSwallowsInvalidCodesToo) {
    start_at(5, 2, 0x07);
    write_pipe_fg("a|");
    EXPECT_EQ(char_at(m, 6, 2), '|');
    EXPECT_EQ(attr_at(m, 6, 2), 0x00);
}

// The first column is (80 - visible length) / 2, rounded down: 63 gives 17 / 2 = 8 and 11 gives 69
// / 2 = 34. Codes do not count, so "|16|07" and ten letters start at 70 / 2 = 35. The cells on
// either side must stay blank, which catches a shift by one.
TEST_F(PipeWriter, CentredTextStartsAtTheCentringColumn) {
    struct Case {
        std::string text;
        int first_column;
        int last_column;
    };
    const Case cases[] = {
        {std::string(63, 'c'), 8, 70},
        {"|16|07" + std::string(10, 'c'), 35, 44},
        {"|14" + std::string(11, 'c'), 34, 44}, // odd: 1.5 columns left of centre
        {"c", 39, 39},
    };
    for (const Case& c : cases) {
        m.power_on();
        start_at(1, 1, 0x07);
        write_pipe_centred(c.text, 12);
        EXPECT_EQ(char_at(m, c.first_column - 1, 12), ' ') << c.text;
        EXPECT_EQ(char_at(m, c.first_column, 12), 'c') << c.text;
        EXPECT_EQ(char_at(m, c.last_column, 12), 'c') << c.text;
        EXPECT_EQ(char_at(m, c.last_column + 1, 12), ' ') << c.text;
    }
}

TEST_F(PipeWriter, CentringAWideTextLeavesTheCursorWhereItWas) {
    // 79 visible characters give column 0; 81 wrap to 65535 / 2 cut to 255;
    // a row off the screen is ignored as well.
    const std::pair<std::size_t, int> cases[] = {{79, 12}, {80, 12}, {81, 12}, {10, 26}};
    // A target off the screen in either coordinate drops the whole move: length 10 has the valid
    // column 35, but row 26 still leaves the cursor at (3, 4). The text is written there all the
    // same, and its |15 still takes effect.
    for (const auto& [length, row] : cases) {
        m.power_on();
        start_at(3, 4, 0x07);
        write_pipe_centred("|15" + std::string(length, 'w'), row);
        EXPECT_EQ(char_at(m, 2, 4), ' ') << length;
        EXPECT_EQ(char_at(m, 3, 4), 'w') << length;
        EXPECT_EQ(attr_at(m, 3, 4), 0x0F) << length;
        EXPECT_EQ(char_at(m, 1, 12), ' ') << length;
    }
}

// ---- the direct store ----

class DirectStore : public PipeWriter {};

// The offset is ((row - 1) * columns + column - 1) * 2, so (2, 3) lies at 322 with 80 columns and
// at 162 with 40. The third case keeps mode 3 and changes only the count, which shows that the
// width is taken from the BIOS data area and not worked out from the mode.
TEST_F(DirectStore, StoresAtTheSegmentAndColumnCountTheBiosNames) {
    struct Case {
        std::uint8_t mode;
        std::uint16_t columns;
        std::uint16_t segment;
        std::uint16_t offset; // of (2, 3)
    };
    const Case cases[] = {
        {0x03, 80, text_segment, ((3 - 1) * 80 + 1) * 2},
        {0x07, 80, mono_text_segment, ((3 - 1) * 80 + 1) * 2},
        {0x03, 40, text_segment, ((3 - 1) * 40 + 1) * 2},
    };
    for (const Case& c : cases) {
        m.power_on();
        // Poked after power_on, so that the values under test are the ones in force when the text
        // is stored.
        poke8(bda::segment, bda::video_mode, c.mode);
        poke16(bda::segment, bda::video_columns, c.columns);
        // The segment that must stay untouched; its byte is read beforehand for comparison.
        const std::uint16_t other = c.segment == text_segment ? mono_text_segment : text_segment;
        const std::uint8_t other_before = peek8(other, c.offset);
        const std::uint8_t attribute = text_attr();
        const int column = wherex();

        put_text_direct(2, 3, "hi", 0x0E, 0x01);

        EXPECT_EQ(peek8(c.segment, c.offset), 'h');
        // Background times 16 plus foreground: 1 * 16 + 14 = 1Eh.
        EXPECT_EQ(peek8(c.segment, c.offset + 1), 0x1E);
        EXPECT_EQ(peek8(c.segment, c.offset + 2), 'i');
        EXPECT_EQ(peek8(c.segment, c.offset + 3), 0x1E);
        EXPECT_EQ(peek8(other, c.offset), other_before);
        EXPECT_EQ(text_attr(), attribute);
        EXPECT_EQ(wherex(), column);
    }
}

// Cells are stored one after another with no wrap at the right edge: column 80 of row 1 is at
// offset 158, and the next character at 160 is column 1 of row 2. At the end of the page, x and y
// fill the last two cells and z is dropped; the byte just past the page is compared to prove it.
TEST_F(DirectStore, RunsOnIntoTheNextRowAndStopsAtTheEndOfThePage) {
    put_text_direct(80, 1, "ab", 7, 0);
    EXPECT_EQ(char_at(m, 80, 1), 'a');
    EXPECT_EQ(char_at(m, 1, 2), 'b');

    const std::uint8_t beyond = peek8(text_segment, text_screen_bytes);
    put_text_direct(79, 25, "xyz", 0x0F, 0x0F); // attribute (15 * 16 + 15) AND FFh
    EXPECT_EQ(char_at(m, 80, 25), 'y');
    EXPECT_EQ(attr_at(m, 80, 25), 0xFF);
    EXPECT_EQ(peek8(text_segment, text_screen_bytes), beyond);
}

} // namespace
} // namespace vorlane
