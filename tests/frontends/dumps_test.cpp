// The dumps of the displayed page and the machine state, and the copy of
// the last screen left on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/headless/dumps.h"
#include "platform/machine.h"

namespace vorlane {
namespace {

// Each test sets up a machine's text memory and video registers directly, with no program running,
// and compares what the dump functions make of them.
class Dumps : public ::testing::Test {
  protected:
    // Rows and columns count from 1. A cell is two bytes, the character at the even offset and the
    // attribute after it: column 2 of row 25 is (24 * 80 + 1) * 2 = 3842. It writes from the start
    // of text memory, whatever the start address is.
    void put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
        const auto at = static_cast<std::uint16_t>(((row - 1) * 80 + (column - 1)) * 2);
        m.memory.write8(text_segment, at, character);
        m.memory.write8(text_segment, static_cast<std::uint16_t>(at + 1), attribute);
    }
    // Gives all 2000 cells a known content, grey on black, which the screen copies count as empty.
    void blank_page() {
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                put(column, row, ' ', 0x07);
            }
        }
    }
    // Counts cells, not bytes, as the CRTC does.
    void set_start_address(std::uint16_t cells) { m.vga.crtc.start_address = cells; }

    Machine m{MachineProfile{}};
};

TEST_F(Dumps, DisplayedPageStartsAtTheCrtcStartAddressAndWraps) {
    auto text = m.memory.text_memory();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // i * 7 alone repeats every 256 bytes, so a page read from the wrong block would look
        // right. Adding i / 256 tells the blocks apart: byte 7E00h holds 126 and byte 0 holds 0.
        text[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    set_start_address(0x3F00); // byte 7E00h: 512 bytes before the end
    const PageCells page = displayed_page(m);
    EXPECT_EQ(page[0], text[0x7E00]);
    EXPECT_EQ(page[511], text[0x7FFF]);
    EXPECT_EQ(page[512], text[0]);
    // The page is 4000 bytes, of which 512 come from before the wrap, so its last byte is number
    // 3487 of text memory.
    EXPECT_EQ(page[3999], text[3999 - 512]);
}

TEST_F(Dumps, PageTextIs25LinesOf80Characters) {
    blank_page();
    put(1, 1, 'A', 0x07);
    put(80, 1, 0xDB, 0x07);
    put(2, 25, 0x00, 0x07);
    put(3, 25, 0xC4, 0x07);
    const std::string text = page_text(displayed_page(m));
    std::vector<std::string> lines;
    // Splits at each LF. The assertion has to stop the test when none is left, since `end` could
    // not move the position forward.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "every line ends with LF";
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "A" + std::string(78, ' ') + "\u2588");
    EXPECT_EQ(lines[12], std::string(80, ' '));
    // The NUL in column 2 comes out as a space, which makes two blanks before the line, and 77
    // more fill the row to 80 characters.
    EXPECT_EQ(lines[24], "  \u2500" + std::string(77, ' '));
}

TEST_F(Dumps, PlainScreenCopyTrimsBlanksAndEmptyBottomRows) {
    blank_page();
    put(1, 1, 'h', 0x07);
    put(2, 1, 'i', 0x07);
    put(5, 3, 0xB0, 0x1F); // a coloured cell further down
    put(6, 3, ' ', 0x1F);  // a blank on blue: nothing in plain text
    // The empty second row keeps its newline because a row below it shows something; rows 4 to 25
    // are dropped.
    EXPECT_EQ(screen_copy(displayed_page(m), false, true), "hi\n\n    \u2591\n");
}

TEST_F(Dumps, EmptyScreenCopiesToNothing) {
    blank_page();
    EXPECT_EQ(screen_copy(displayed_page(m), false, true), "");
    // In ANSI form too nothing is left, not even a colour reset.
    EXPECT_EQ(screen_copy(displayed_page(m), true, true), "");
}

TEST_F(Dumps, AnsiScreenCopyMapsThePcColourOrder) {
    struct Case {
        std::uint8_t attribute;
        bool blink;
        const char* sgr;
    };
    // PC blue is 1 and red 4; ANSI has them the other way round.
    const std::vector<Case> cases = {
        {0x07, true, "\x1b[0;37;40m"},   {0x14, true, "\x1b[0;31;44m"},
        {0x41, true, "\x1b[0;34;41m"},   {0x0E, true, "\x1b[0;93;40m"},
        {0x69, true, "\x1b[0;94;43m"},   {0xC1, false, "\x1b[0;34;101m"},
        {0xC1, true, "\x1b[0;34;41;5m"}, {0x8F, false, "\x1b[0;97;100m"},
    };
    for (const Case& c : cases) {
        // Widened to int so that a failure shows a number and not a character.
        SCOPED_TRACE(int{c.attribute});
        blank_page();
        put(1, 1, 'x', c.attribute);
        EXPECT_EQ(screen_copy(displayed_page(m), true, c.blink), std::string(c.sgr) + "x\x1b[0m\n");
    }
}

TEST_F(Dumps, AnsiScreenCopyKeepsColouredBlanksAndChangesColourOnlyWhenItChanges) {
    blank_page();
    put(1, 1, 'a', 0x1F);
    put(2, 1, 'b', 0x1F);
    put(3, 1, ' ', 0x1F); // blue blank: kept, it shows
    put(4, 1, ' ', 0x07); // black blank: trimmed
    // The three blue cells share one colour code, and the reset comes before the LF so that no
    // colour runs on past the row.
    EXPECT_EQ(screen_copy(displayed_page(m), true, false), "\x1b[0;97;44mab \x1b[0m\n");
}

TEST_F(Dumps, StateNamesTheVideoStateAndTheKnownFont) {
    std::vector<std::uint8_t> font_a(4096, 0x11);
    std::vector<std::uint8_t> font_b(4096);
    for (std::size_t i = 0; i < font_b.size(); ++i) {
        font_b[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    // The dump names a font by its place in this list, so font_b must be reported as 1.
    m.known_fonts = {font_a, font_b};
    for (std::size_t glyph = 0; glyph < 256; ++glyph) {
        for (std::size_t line = 0; line < 16; ++line) {
            // The VGA keeps 32 bytes for each glyph and the font has only 16, so glyph 2 goes from
            // byte 32 to byte 64.
            m.vga.font[glyph * 32 + line] = font_b[glyph * 16 + line];
        }
    }
    m.vga.font[255 * 32] ^= 0xFF; // glyph 255 does not count
    m.memory.write8(bda::segment, bda::video_mode, 0x03);
    m.vga.sequencer.eight_dot = true;
    m.vga.attribute.blink = false;
    set_start_address(160);
    const std::uint16_t cursor = 160 + 2 * 80 + 4; // row 3, column 5 of the displayed page
    // The cursor register counts from the start of text memory, so the dump must take off the
    // display start: 324 - 160 = 164, which is 2 rows of 80 and 4 cells.
    m.vga.crtc.cursor_location = cursor;
    m.vga.crtc.write(crtc_register::cursor_start, 0x06);
    m.vga.crtc.write(crtc_register::cursor_end, 0x07);
    m.vga.crtc.write(crtc_register::preset_row_scan, 9);
    m.vga.dac.entries[0] = {1, 2, 3};
    m.vga.dac.entries[63] = {63, 62, 61};
    m.vga.dac.entries[64] = {9, 9, 9}; // beyond the dumped range
    m.music = {true, true, 2};
    // Comes out as 1234 ms: the rest is cut off, where rounding would give 1235.
    m.now_us = 1'234'567;

    const std::string json = machine_state_json(m);
    for (const char* part :
         {"\"video_mode\": 3,", "\"cell_width\": 8,", "\"blink\": false,",
          "\"cursor\": {\"row\": 3, \"column\": 5, \"visible\": true, \"start\": 6, \"end\": 7}",
          "\"display_start\": 160,", "\"preset_row_scan\": 9,", "\"dac\": [[1,2,3], ",
          "[63,62,61]],", "\"font\": 1,",
          "\"music\": {\"installed\": true, \"playing\": true, \"module\": 2}",
          "\"time_ms\": 1234\n"}) {
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
    // The dump ends with DAC entry 63, so entry 64 must not appear.
    EXPECT_EQ(json.find("[9,9,9]"), std::string::npos);

    // One changed bit in one row is enough: the font then matches no known one, and the dump says
    // null instead of the nearest.
    m.vga.font[10 * 32 + 3] ^= 0x01;                     // a glyph that counts now differs
    m.vga.crtc.write(crtc_register::cursor_start, 0x26); // bit 5: cursor off
    const std::string changed = machine_state_json(m);
    EXPECT_NE(changed.find("\"font\": null,"), std::string::npos);
    EXPECT_NE(changed.find("\"visible\": false"), std::string::npos);
}

} // namespace
} // namespace vorlane
