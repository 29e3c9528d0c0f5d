// The decoded view of the VGA: what a frame shows, from the registers as
// the video BIOS and the magazine program them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display_view.h"
#include "platform/machine.h"

namespace vorlane {
namespace {

// The first microsecond of a frame of the 70.086 Hz refresh.
std::uint64_t frame_start(std::uint64_t frame) {
    // Goes through scan lines because the blink is counted in frames. Using the emulator's own
    // timing function puts the tests exactly on a frame boundary, with no rounding of their own.
    return vga_timing::time_of_scan_line(frame * vga_timing::lines_per_frame);
}

// Mode 03h as the video BIOS sets it: 9x16 cells, the underline cursor in
// the top-left cell, attribute bit 7 blinking.
std::unique_ptr<VideoState> mode_03h() {
    // The machine lives only for this call. What the caller gets is a state of its own, which it
    // can change without a running machine.
    Machine m(MachineProfile{});
    return std::make_unique<VideoState>(m.vga.snapshot());
}

// A change to the mode 03h state and a condition on the view decoded from it. The name becomes
// part of the test name, so it has to be unique within its suite and made of letters and digits.
struct ViewCase {
    const char* name;
    std::function<void(VideoState&)> change;
    std::function<bool(const DisplayView&)> holds;
};

class DecodedView : public testing::TestWithParam<ViewCase> {};

// What a decoded view holds, for the message of a case that fails.
std::string describe(const DisplayView& v) {
    // A predicate gives only true or false, so this text is what shows which value was wrong. It
    // leaves out the cursor and the colours.
    std::ostringstream out;
    out << (v.mode == DisplayMode::text ? "text" : "graphics") << " " << v.width << "x" << v.height
        << ", cells " << v.cell_width << "x" << v.cell_height << ", stride " << v.row_stride
        << ", start " << v.display_start << ", preset row scan " << v.preset_row_scan << ", rows "
        << v.rows_shown << ", line graphics " << v.line_graphics << ", blink enabled "
        << v.blink_enabled << ", blinking cells " << v.blinking_cells << ", lit " << v.blink_lit
        << ", font " << (v.font ? std::to_string(*v.font) : "unknown");
    return out.str();
}

TEST_P(DecodedView, ShowsWhatTheRegistersSay) {
    // Every case gets a fresh state, so a register changed by one case cannot affect another.
    auto state = mode_03h();
    GetParam().change(*state);
    const DisplayView view = decode_display(*state);
    EXPECT_TRUE(GetParam().holds(view)) << "the view decoded: " << describe(view);
}

// Writes a cell straight into the captured text, two bytes per cell. The index counts from the
// start of text memory, not from the display start.
void put(VideoState& s, std::size_t cell, std::uint8_t character, std::uint8_t attribute) {
    s.text[cell * 2] = character;
    s.text[cell * 2 + 1] = attribute;
}

// Each case changes one property of mode 03h. With 400 lines shown, register 09h set to 47h has 7
// in its low five bits, which means 8-line cells and 50 rows. A preset row scan of 4 hides the
// first 4 lines of the top row, so 404 lines of cells are needed, and 404 / 16 rounds up to 26
// rows.
INSTANTIATE_TEST_SUITE_P(
    Geometry, DecodedView,
    testing::Values(
        ViewCase{"Mode03h", [](VideoState&) {},
                 [](const DisplayView& v) {
                     // The sizes agree with each other: 80 cells of 9 dots are 720 dots, and 25
                     // rows of 16 lines are 400 lines.
                     return v.mode == DisplayMode::text && v.width == 720 && v.height == 400 &&
                            v.cell_width == 9 && v.cell_height == 16 && v.row_stride == 80 &&
                            v.rows_shown == 25 && v.display_start == 0 && v.line_graphics;
                 }},
        ViewCase{"EightDotCells", [](VideoState& s) { s.sequencer.eight_dot = true; },
                 [](const DisplayView& v) { return v.width == 640 && v.cell_width == 8; }},
        ViewCase{"EightLineCells", [](VideoState& s) { s.crtc.write(0x09, 0x47); },
                 [](const DisplayView& v) { return v.cell_height == 8 && v.rows_shown == 50; }},
        ViewCase{"PresetRowScanBringsInA26thRow", [](VideoState& s) { s.crtc.write(0x08, 0x04); },
                 [](const DisplayView& v) { return v.preset_row_scan == 4 && v.rows_shown == 26; }},
        ViewCase{"DisplayStartWrapsAt16384Cells",
                 [](VideoState& s) {
                     // Registers 0Ch and 0Dh are the high and low byte of the start address.
                     // Together they give 4005h, or 16389, which is 5 after wrapping at 16384.
                     s.crtc.write(0x0C, 0x40);
                     s.crtc.write(0x0D, 0x05);
                 },
                 [](const DisplayView& v) { return v.display_start == 5; }},
        ViewCase{"RowStrideIsTheOffsetTwice", [](VideoState& s) { s.crtc.write(0x13, 0x50); },
                 [](const DisplayView& v) { return v.row_stride == 160; }}),
    [](const testing::TestParamInfo<ViewCase>& test) { return std::string(test.param.name); });

// Three separate conditions give a blank view: the screen-off bit, a sequencer held in reset, and
// a palette given over to the processor. Each is tested alone, so none may depend on another.
INSTANTIATE_TEST_SUITE_P(
    Mode, DecodedView,
    testing::Values(ViewCase{"Mode13h", [](VideoState& s) { s.attribute.graphics = true; },
                             [](const DisplayView& v) {
                                 // Switching to graphics changes the width from 720 to 640
                                 // although the 9-dot cell setting is untouched, and the text
                                 // cursor is not shown.
                                 return v.mode == DisplayMode::graphics && v.width == 640 &&
                                        !v.cursor.on_screen;
                             }},
                    ViewCase{"ScreenOff", [](VideoState& s) { s.sequencer.screen_off = true; },
                             [](const DisplayView& v) { return v.mode == DisplayMode::blank; }},
                    ViewCase{"SequencerInReset",
                             [](VideoState& s) { s.sequencer.sync_reset_clear = false; },
                             [](const DisplayView& v) { return v.mode == DisplayMode::blank; }},
                    ViewCase{"PaletteWithTheProcessor",
                             [](VideoState& s) { s.attribute.palette_address_source = false; },
                             [](const DisplayView& v) {
                                 return v.mode == DisplayMode::blank && !v.cursor.on_screen;
                             }}),
    [](const testing::TestParamInfo<ViewCase>& test) { return std::string(test.param.name); });

// The cursor is lit for eight frames and dark for eight, so frames 0, 8 and 16 are the first of a
// lit, a dark and again a lit phase. The remaining cases vary its shape and its place.
INSTANTIATE_TEST_SUITE_P(
    Cursor, DecodedView,
    testing::Values(
        ViewCase{"UnderlineLitInTheFirstEightFrames", [](VideoState& s) { s.machine_us = 0; },
                 [](const DisplayView& v) {
                     return v.cursor.start_line == 13 && v.cursor.end_line == 14 &&
                            v.cursor.last_line == 14 && v.cursor.enabled && v.cursor.on_screen &&
                            v.cursor.lit && v.cursor.row == 0 && v.cursor.column == 0;
                 }},
        ViewCase{"DarkInTheNextEight", [](VideoState& s) { s.machine_us = frame_start(8); },
                 [](const DisplayView& v) { return v.cursor.on_screen && !v.cursor.lit; }},
        ViewCase{"LitAgainAtFrame16", [](VideoState& s) { s.machine_us = frame_start(16); },
                 [](const DisplayView& v) { return v.cursor.lit; }},
        ViewCase{"EndLineBelowTheCellEndsWithTheCell",
                 [](VideoState& s) { s.crtc.write(0x0B, 0x14); },
                 [](const DisplayView& v) {
                     return v.cursor.end_line == 20 && v.cursor.last_line == 15 && v.cursor.lit;
                 }},
        ViewCase{"StartLineBelowTheCellShowsNothing",
                 [](VideoState& s) {
                     s.crtc.write(0x0A, 0x11);
                     s.crtc.write(0x0B, 0x12);
                 },
                 [](const DisplayView& v) { return !v.cursor.enabled && !v.cursor.lit; }},
        ViewCase{"StartBelowEnd", [](VideoState& s) { s.crtc.write(0x0A, 0x0F); },
                 [](const DisplayView& v) { return !v.cursor.enabled; }},
        ViewCase{"SwitchedOff", [](VideoState& s) { s.crtc.write(0x0A, 0x2D); },
                 [](const DisplayView& v) {
                     // In 2Dh bit 5 switches the cursor off and the low five bits still hold 13,
                     // so the start line stays readable while the cursor is off.
                     return !v.cursor.enabled && !v.cursor.on_screen && v.cursor.start_line == 13;
                 }},
        ViewCase{"CountedFromTheDisplayStart",
                 [](VideoState& s) {
                     // The cursor address is absolute, so the start has to be subtracted: 324 -
                     // 160 = 164, which is row 2, column 4.
                     s.crtc.start_address = 160;
                     s.crtc.cursor_location = 160 + 2 * 80 + 4;
                 },
                 [](const DisplayView& v) {
                     return v.cursor.on_screen && v.cursor.row == 2 && v.cursor.column == 4;
                 }},
        ViewCase{"AboveTheDisplayStartIsFarBelowIt",
                 [](VideoState& s) {
                     s.crtc.start_address = 160;
                     s.crtc.cursor_location = 0;
                 },
                 [](const DisplayView& v) {
                     // In 16 bits 0 - 160 is 65376, and 65376 = 817 * 80 + 16. The cursor is thus
                     // placed far below the picture instead of at a negative row.
                     return !v.cursor.on_screen && !v.cursor.lit && v.cursor.row == 817 &&
                            v.cursor.column == 16;
                 }},
        ViewCase{"BelowTheLastRowShown", [](VideoState& s) { s.crtc.cursor_location = 25 * 80; },
                 [](const DisplayView& v) { return v.cursor.enabled && !v.cursor.on_screen; }},
        ViewCase{"ShownWhereTheDisplayWraps",
                 [](VideoState& s) {
                     // Cells 3FF0h to 3FFFh fill the first 16 columns and the display goes on at
                     // cell 0. Cell 20h is therefore at column 16 + 32 = 48, or 30h, of the top
                     // row.
                     s.crtc.start_address = 0x3FF0;
                     s.crtc.cursor_location = 0x0020;
                 },
                 [](const DisplayView& v) {
                     return v.cursor.on_screen && v.cursor.cell == 0x20 && v.cursor.row == 0 &&
                            v.cursor.column == 0x30;
                 }}),
    [](const testing::TestParamInfo<ViewCase>& test) { return std::string(test.param.name); });

// Cells with attribute bit 7 are shown for 16 frames and hidden for 16, half the speed of the
// cursor. Frames 15 and 16 are the two sides of the first change.
INSTANTIATE_TEST_SUITE_P(
    Blink, DecodedView,
    testing::Values(
        ViewCase{"NothingBlinksOnABlankPage", [](VideoState& s) { s.machine_us = frame_start(16); },
                 [](const DisplayView& v) {
                     // At frame 16 a blinking cell would be hidden, but with none on the page the
                     // view stays lit. Otherwise two identical pictures would compare as
                     // different.
                     return v.blink_enabled && !v.blinking_cells && v.blink_lit;
                 }},
        ViewCase{"ABlinkingCellShowsInTheFirst16Frames",
                 [](VideoState& s) {
                     // Cell 1999 is the last one shown, so the search for blinking cells has to
                     // reach the end of the page.
                     put(s, 24 * 80 + 79, 'x', 0x87);
                     s.machine_us = frame_start(15);
                 },
                 [](const DisplayView& v) { return v.blinking_cells && v.blink_lit; }},
        ViewCase{"AndHidesInTheNext16",
                 [](VideoState& s) {
                     put(s, 24 * 80 + 79, 'x', 0x87);
                     s.machine_us = frame_start(16);
                 },
                 [](const DisplayView& v) { return v.blinking_cells && !v.blink_lit; }},
        ViewCase{"BitSevenAsBrightBackground",
                 [](VideoState& s) {
                     put(s, 100, 'x', 0x87);
                     // With blinking off, bit 7 belongs to the background colour, so the same
                     // attribute must not count as a blinking cell, even in a frame that would
                     // hide it.
                     s.attribute.blink = false;
                     s.machine_us = frame_start(16);
                 },
                 [](const DisplayView& v) {
                     return !v.blink_enabled && !v.blinking_cells && v.blink_lit;
                 }},
        ViewCase{"ABlinkingCellOffTheScreen",
                 [](VideoState& s) {
                     // Cell 2000 is the first one past the 25 rows shown. It is in text memory but
                     // not in the picture, so it must not make the view blink.
                     put(s, 25 * 80, 'x', 0x87);
                     s.machine_us = frame_start(16);
                 },
                 [](const DisplayView& v) { return !v.blinking_cells && v.blink_lit; }}),
    [](const testing::TestParamInfo<ViewCase>& test) { return std::string(test.param.name); });

// A text colour goes through the palette map to a DAC entry and is then widened from 6 to 8 bits.
// The PEL mask cuts the entry number: colour 15 uses entry 63, which 07h reduces to 7, the entry
// of colour 7.
INSTANTIATE_TEST_SUITE_P(
    Colours, DecodedView,
    testing::Values(
        // Colour 6 is DAC entry 20 (brown), 6-bit 2Ah is 8-bit AAh.
        ViewCase{"BrownThroughThePaletteMap", [](VideoState&) {},
                 [](const DisplayView& v) {
                     return v.text_colours[6] == std::array<std::uint8_t, 3>{0xAA, 0x55, 0x00} &&
                            v.text_colours[15] == std::array<std::uint8_t, 3>{0xFF, 0xFF, 0xFF};
                 }},
        ViewCase{"AFadedDacEntry",
                 [](VideoState& s) {
                     // Colour 8 is mapped to entry 56, not entry 8. The values cover the range of
                     // the widening: 0 stays 0, 1 becomes 4 and 63 becomes 255.
                     s.dac[56] = {0, 1, 63};
                 },
                 [](const DisplayView& v) {
                     return v.text_colours[8] == std::array<std::uint8_t, 3>{0, 4, 0xFF};
                 }},
        ViewCase{"ThePelMask", [](VideoState& s) { s.pel_mask = 0x07; },
                 [](const DisplayView& v) { return v.text_colours[15] == v.text_colours[7]; }}),
    [](const testing::TestParamInfo<ViewCase>& test) { return std::string(test.param.name); });

// Two frames decode alike exactly when the picture is the same: time alone
// changes the view only where the cursor or a cell blinks.
TEST(DecodedViewCompare, FramesDifferOnlyWhereSomethingBlinks) {
    auto state = mode_03h();
    // The cursor blinks by itself, so it has to be off for time alone to leave the view unchanged.
    state->crtc.cursor_off = true;
    const DisplayView first = decode_display(*state);
    state->machine_us = frame_start(16);
    EXPECT_EQ(decode_display(*state), first) << "nothing blinks";
    // The state is still at frame 16, in the hidden half, so adding a blinking cell makes the view
    // differ from the first one.
    put(*state, 3, 'x', 0x8F);
    const DisplayView hidden = decode_display(*state);
    EXPECT_NE(hidden, first);
    // Frame 31 is the last of the hidden half and frame 32 the first of the next lit half, so
    // equality must hold up to the one and end at the other.
    state->machine_us = frame_start(31);
    EXPECT_EQ(decode_display(*state), hidden) << "the same half of the blink";
    state->machine_us = frame_start(32);
    EXPECT_NE(decode_display(*state), hidden);
}

// The step always lies after the given time: one microsecond before frame 8 gives frame 8, but
// frame 8 itself gives frame 16. Cells change every 16 frames, so their changes fall on these
// steps too.
TEST(DecodedViewCompare, TheNextBlinkStepIsEightFramesOn) {
    EXPECT_EQ(next_blink_step_us(0), frame_start(8));
    EXPECT_EQ(next_blink_step_us(frame_start(8) - 1), frame_start(8));
    EXPECT_EQ(next_blink_step_us(frame_start(8)), frame_start(16));
}

// Glyphs 0-254 decide: a font load of 255 glyphs leaves code 255 alone.
TEST(KnownFont, TheFirstFontWhoseGlyphs0To254Match) {
    // A font is 256 glyphs of 16 bytes, 4096 in all. The two fonts already differ in their first
    // byte, 11h against 05h.
    std::vector<std::uint8_t> plain(4096, 0x11);
    std::vector<std::uint8_t> patterned(4096);
    for (std::size_t i = 0; i < patterned.size(); ++i) {
        patterned[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    // The list holds spans, not copies, so the vectors must outlive it. The patterned font is
    // entered twice to show that the lower index wins.
    const std::vector<std::span<const std::uint8_t>> known{plain, patterned, patterned};
    // The font RAM keeps a glyph in a 32-byte slot.
    std::vector<std::uint8_t> ram(256 * 32);
    // Copies the 16 used lines of each glyph and leaves the other 16 bytes of its slot as they
    // were.
    const auto fill_ram = [&](const std::vector<std::uint8_t>& font) {
        for (std::size_t glyph = 0; glyph < 256; ++glyph) {
            std::copy_n(font.begin() + static_cast<std::ptrdiff_t>(glyph * 16), 16,
                        ram.begin() + static_cast<std::ptrdiff_t>(glyph * 32));
        }
    };
    fill_ram(patterned);
    EXPECT_EQ(known_font_index(ram, 32, known), 1u) << "the first of two equal fonts";
    EXPECT_EQ(known_font_index(patterned, 16, known), 1u) << "a font table";
    // The changes to the RAM add up: this one is still there when glyph 254 is altered, and only
    // the second one ends the match.
    ram[255 * 32 + 7] ^= 0xFF;
    EXPECT_EQ(known_font_index(ram, 32, known), 1u) << "glyph 255 does not count";
    ram[254 * 32 + 15] ^= 0x01;
    EXPECT_EQ(known_font_index(ram, 32, known), std::nullopt) << "glyph 254 does";
    // Refilling rewrites the used lines of all glyphs, which undoes both changes above.
    fill_ram(plain);
    ram[0 * 32 + 16] = 0x99; // beyond the 16 lines of a glyph
    EXPECT_EQ(known_font_index(ram, 32, known), 0u);
    EXPECT_EQ(known_font_index(ram, 32, {}), std::nullopt) << "no fonts known";
    // 254 glyphs cover codes 0 to 253, one short of the 255 that decide, so there is no match
    // although all those present agree.
    EXPECT_EQ(known_font_index(std::span(plain).first(254 * 16), 16, known), std::nullopt)
        << "too few glyphs";
    // A known font of 100 bytes cannot hold the deciding glyphs. It must be passed over, even
    // though its bytes agree with the start of the table.
    const std::vector<std::span<const std::uint8_t>> short_font{std::span(plain).first(100)};
    EXPECT_EQ(known_font_index(plain, 16, short_font), std::nullopt);
}

TEST(KnownFont, TheViewNamesTheFontOnlyWhenToldTheFonts) {
    Machine m(MachineProfile{});
    const std::vector<std::span<const std::uint8_t>> known{StandardFont8x16};
    // The same machine is decoded with and without a font list. Index 0 shows that its font RAM
    // holds the standard font, and without a list the font stays unknown.
    EXPECT_EQ(decode_display(m.vga.snapshot(), known).font, 0u);
    EXPECT_EQ(decode_display(m.vga.snapshot()).font, std::nullopt);
}

} // namespace
} // namespace vorlane
