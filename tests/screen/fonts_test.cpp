/*
 * Loads fonts into the emulated VGA and compares its font RAM with the font bank, then checks the
 * register writes behind 8-dot cells and what a mode set undoes. The functions under test take no
 * machine argument; they act on the fixture's machine while its scope object lives. Font choice
 * comes from the shared settings object, whereas the cell width is VGA state, so getting the
 * screen back after a mode set takes both apply_font_setting and set_8_dot_mode.
 */
#include "screen/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "data/font_bank.h"
#include "platform/machine.h"
#include "screen_test_support.h"

namespace vorlane {
namespace {

using testing::PortRecorder;

class Fonts : public ::testing::Test {
  protected:
    // The settings object outlives the fixture, so a font number left by one test would otherwise
    // reach the next.
    ~Fonts() override { settings = Settings{}; }

    // Glyph `code` of the font RAM (32-byte slots, 16 bytes used).
    std::vector<std::uint8_t> ram_glyph(std::size_t code) const {
        const auto start = m.vga.font.begin() + static_cast<std::ptrdiff_t>(code * 32);
        return {start, start + 16};
    }

    static std::vector<std::uint8_t> bank_glyph(std::size_t entry, std::size_t code) {
        // The bank packs glyphs 16 bytes apart, while font RAM spaces them 32 apart: glyph 2
        // starts at byte 32 here but at byte 64 in ram_glyph.
        const auto font = font_entry(entry);
        return {font.begin() + code * 16, font.begin() + code * 16 + 16};
    }

    void expect_font_ram_holds(std::size_t entry) const {
        for (std::size_t code = 0; code < 255; ++code) {
            ASSERT_EQ(ram_glyph(code), bank_glyph(entry, code))
                << "entry " << entry << " code " << code;
        }
    }

    Machine m{MachineProfile{}};
    MachineScope scope{m};
};

TEST_F(Fonts, LoadFontReplaces255GlyphsAndKeepsCharacter255) {
    // Entry 0 comes last, after entry 3, so its match must come from the load and not from glyphs
    // that were there before.
    for (const std::uint8_t entry : std::array<std::uint8_t, 4>{1, 2, 3, 0}) {
        // A mark in glyph 255 shows that the load stops at code 254.
        std::fill_n(m.vga.font.begin() + 255 * 32, 16, std::uint8_t{0x5A});
        load_font(entry);
        expect_font_ram_holds(entry);
        EXPECT_EQ(ram_glyph(255), std::vector<std::uint8_t>(16, 0x5A)) << int{entry};
    }
}

TEST_F(Fonts, LoadFontHandsTheBiosTheEntryItself) {
    // Registered in entry order, so that the number in the trace line is the entry's own index.
    for (std::size_t k = 0; k < 4; ++k) {
        m.known_fonts.push_back(font_entry(k));
    }
    for (const std::uint8_t entry : std::array<std::uint8_t, 4>{2, 0, 3, 1}) {
        load_font(entry);
        EXPECT_EQ(m.trace.lines().back().substr(m.trace.lines().back().find(' ') + 1),
                  "font load entry " + std::to_string(entry) + ", 255 glyphs");
    }
}

TEST_F(Fonts, LoadFontLeavesTheScreenAndCellsAlone) {
    testing::fill_display(m, testing::column_row_screen());
    set_8_dot_mode();
    load_font(3);
    EXPECT_EQ(testing::char_at(m, 9, 9), 0x20 + 9);
    EXPECT_TRUE(m.vga.sequencer.eight_dot);
}

TEST_F(Fonts, ApplyFontSettingLoadsEntryFontNumberMinusOne) {
    for (const std::uint8_t number : std::array<std::uint8_t, 4>{3, 1, 4, 2}) {
        // Settings count fonts from 1 and the bank from 0: font number 3 must load entry 2.
        settings.font_number = number;
        apply_font_setting();
        expect_font_ram_holds(number - 1u);
    }
}

TEST_F(Fonts, EightDotModeWritesFiveRegistersInOrder) {
    PortRecorder recorder(m.vga);
    m.bus.map(0x3C0, 0x3CF, recorder);
    m.bus.map(0x3D4, 0x3D5, recorder);
    // Written straight to the CRTC, not through the bus, so this setup write does not show up in
    // the recorder's list.
    m.vga.crtc.write(crtc_register::cursor_start, 0x0D); // not touched

    set_8_dot_mode();

    const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {
        {0x3C4, 0x00}, {0x3C5, 0x01}, // sequencer reset: synchronous reset begins
        {0x3C4, 0x01}, {0x3C5, 0x03}, // clocking mode: 8-dot characters
        {0x3C2, 0x63},                // miscellaneous output
        {0x3C4, 0x00}, {0x3C5, 0x03}, // reset ends
        {0x3D4, 0x09}, {0x3D5, 0x4F}, // maximum scan line: 16 lines a row
    };
    EXPECT_EQ(recorder.writes, expected);
    EXPECT_TRUE(m.vga.sequencer.eight_dot);
    EXPECT_TRUE(m.vga.sequencer.sync_reset_clear);
    EXPECT_EQ(m.vga.misc.value, 0x63);
    EXPECT_EQ(m.vga.crtc.read(crtc_register::max_scan_line), 0x4F);
    EXPECT_EQ(m.vga.crtc.read(crtc_register::cursor_start), 0x0D);
}

TEST_F(Fonts, AModeSetBringsBackTheStandardFontAndNineDotCells) {
    settings.font_number = 3;
    apply_font_setting();
    set_8_dot_mode();
    Registers r;
    // AH = 00h sets the video mode and AL = 03h picks 80x25 colour text.
    r.ax = 0x0003;
    m.intr(0x10, r);
    EXPECT_FALSE(m.vga.sequencer.eight_dot);
    expect_font_ram_holds(0);

    // The screen saver's way back: the setting's font, then the cells.
    apply_font_setting();
    set_8_dot_mode();
    expect_font_ram_holds(2);
    EXPECT_TRUE(m.vga.sequencer.eight_dot);
}

} // namespace
} // namespace vorlane
