// The renderer: text cells, colours, blink, cursor, smooth scrolling and
// mode 13h, checked against committed PNG fixtures and single pixels.
//
// Fixtures live in tests/fixtures/render/. After a deliberate change to the
// picture, regenerate them with
//     VORLANE_UPDATE_FIXTURES=1 ./vorlane_tests --gtest_filter='RenderFixture*'
// and look at every changed PNG before committing it. A failing comparison
// leaves the rendered picture next to the test's temporary files as
// NAME.actual.png.
#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "support/testdata.h"

namespace vorlane {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

const std::string fixture_dir = VORLANE_SOURCE_DIR "/tests/fixtures/render/";

// Some way into frame `frame`: the frame number drives cursor and blink.
std::uint64_t time_in_frame(std::uint64_t frame) {
    // The 200 microseconds put the time clearly inside the frame instead of on its first instant.
    // A frame lasts about 14268 microseconds, so the result is still far from the next one.
    return vga_timing::time_of_scan_line(frame * vga_timing::lines_per_frame) + 200;
}

// A text cell is two bytes, the character and then its attribute, in rows of 80. Column 3 of row 2
// is cell 163, at byte 326. Neither coordinate is checked here.
void put(Machine& m, int column, int row, std::uint8_t character, std::uint8_t attribute) {
    auto text = m.memory.text_memory();
    const auto at = static_cast<std::size_t>(row * 80 + column) * 2;
    text[at] = character;
    text[at + 1] = attribute;
}

// There is no line handling: a string that runs past column 79 goes on in column 0 of the next
// row, because put() works from one running cell number.
void put_text(Machine& m, int column, int row, std::string_view s, std::uint8_t attribute) {
    for (char c : s) {
        // The cast keeps code page bytes above 7Fh, which are negative where char is signed, at
        // their value of 128 to 255.
        put(m, column++, row, static_cast<std::uint8_t>(c), attribute);
    }
}

// The registers are a local copy, so whatever the interrupt answers is dropped. These tests look
// only at the picture.
void bios(Machine& m, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
          std::uint16_t dx = 0) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    m.intr(0x10, r);
}

void hide_cursor(Machine& m) {
    // Function 01h takes the shape in CX, and bit 5 of CH, the start line, is the cursor-off bit.
    bios(m, 0x0100, 0, 0x2000);
}

void set_8_dot_mode(Machine& m) {
    // A word written to an index port carries the index in its low byte and the value in its high
    // byte. This one puts the sequencer into reset while the cell width and the clock change; the
    // write of 03h to index 0 below starts it again, and without that the screen would stay blank.
    m.outw(0x3C4, 0x0100);
    m.outw(0x3C4, 0x0301);
    m.out(0x3C2, 0x63);
    m.outw(0x3C4, 0x0300);
    m.outw(0x3D4, 0x4F09);
}

RgbaImage render_at(Machine& m, std::uint64_t frame) {
    // Time only moves forward. Asking for a frame earlier than the machine's present one renders
    // the present one, so tests that need several phases go up in frame number or take a new
    // machine.
    m.now_us = std::max(m.now_us, time_in_frame(frame));
    RgbaImage image;
    render_frame(m.vga.snapshot(), image);
    return image;
}

Rgb pixel(const RgbaImage& image, int x, int y) {
    // Pixels are four bytes each, row after row. In a picture 720 wide, x 4 and y 24 start at byte
    // (24 * 720 + 4) * 4 = 69136. The coordinates must lie inside the picture.
    const auto at = static_cast<std::size_t>(y * image.width + x) * 4;
    EXPECT_EQ(image.pixels[at + 3], 0xFF) << "opaque at " << x << "," << y;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// The ASSERT macros leave only this helper, not the test that called it, so a test with several
// pictures still goes on to the later ones after a missing or wrongly sized fixture.
void expect_matches_fixture(const RgbaImage& image, const std::string& name) {
    const std::string path = fixture_dir + name + ".png";
    const char* update = std::getenv("VORLANE_UPDATE_FIXTURES");
    // Just the exact value "1" turns on updating. In that mode the fixture is overwritten and
    // nothing is compared, so a passing run says nothing about the picture.
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(fixture_dir);
        ASSERT_TRUE(write_png(path, image)) << path;
        return;
    }
    RgbaImage expected;
    ASSERT_TRUE(read_png(path, expected)) << "missing fixture " << path;
    // The loop below uses one offset for both pixel buffers, so the sizes have to agree before it
    // starts.
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);
    std::size_t differing = 0;
    std::size_t first = 0;
    // Steps by whole pixels and compares all four bytes, so a difference in alpha alone counts
    // too.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        if (!std::equal(image.pixels.begin() + static_cast<long>(i),
                        image.pixels.begin() + static_cast<long>(i + 4),
                        expected.pixels.begin() + static_cast<long>(i))) {
            // Keeps the number of the first differing pixel, not its byte offset. The message
            // splits it by the width: pixel 1445 of a picture 720 wide is x 5, y 2.
            first = differing == 0 ? i / 4 : first;
            ++differing;
        }
    }
    if (differing != 0) {
        const std::string actual = ::testing::TempDir() + name + ".actual.png";
        write_png(actual, image);
        ADD_FAILURE() << name << ": " << differing << " pixels differ, first at x "
                      << first % static_cast<std::size_t>(image.width) << " y "
                      << first / static_cast<std::size_t>(image.width) << "; rendered: " << actual;
    }
}

// Code page 437 in eight rows of 32 at the top of the screen, each row on
// its own background and the foregrounds stepping along it, then a row of
// full blocks in all 16 colours.
void draw_charset(Machine& m) {
    hide_cursor(m);
    for (int code = 0; code < 256; ++code) {
        const int row = code / 32;
        const int column = code % 32;
        // The background is the row, 0 to 7, which leaves attribute bit 7 clear so that no cell
        // blinks; the foreground runs from 9 to 15. Code 41h is in row 2, column 1 of the table,
        // so it gets attribute 2Ah and lands in screen column 3, row 3.
        put(m, 2 + column, 1 + row, static_cast<std::uint8_t>(code),
            static_cast<std::uint8_t>((row << 4) | (9 + column % 7)));
    }
    for (int c = 0; c < 16; ++c) {
        put(m, 2 + c, 10, 0xDB, static_cast<std::uint8_t>(0x70 | c));
    }
    // Frames, junctions, shades and half blocks show whether neighbouring cells join up. A hex
    // escape takes in all hex digits that follow it, so a letter from A to F typed straight after
    // one would change the character.
    put_text(m, 2, 12, "\xC9\xCD\xCD\xCB\xCD\xCD\xBB \xDA\xC4\xC2\xC4\xBF \xB0\xB1\xB2", 0x1E);
    put_text(m, 2, 13, "\xC8\xCD\xCD\xCA\xCD\xCD\xBC \xC0\xC4\xC1\xC4\xD9 \xDC\xDF\xDD\xDE", 0x1E);
}

// A blinking cell of each kind beside steady ones.
void draw_blink_screen(Machine& m) {
    hide_cursor(m);
    put_text(m, 1, 1, "steady", 0x1E);
    // Bit 7 is the blink bit: 9Eh is blinking yellow on blue. With blinking switched off the same
    // bit brightens the background, and the cell becomes yellow on colour 9.
    put_text(m, 1, 2, "blinking", 0x9E);
    put_text(m, 1, 3, "blink red", 0xCF);
    // The lower half block shows foreground and background in one cell, so the hidden phase can be
    // seen to fill the whole cell with the background.
    put_text(m, 1, 4, "\xDC\xDC\xDC", 0xA4);
}

TEST(RenderFixture, CharacterSetIn9DotCells) {
    Machine m(MachineProfile{});
    draw_charset(m);
    const RgbaImage image = render_at(m, 0);
    // 80 columns of 9 dots and 25 rows of 16 lines. The 8-dot test below expects 80 * 8 = 640 from
    // the same text.
    EXPECT_EQ(image.width, 720);
    EXPECT_EQ(image.height, 400);
    expect_matches_fixture(image, "charset_9dot");
}

TEST(RenderFixture, CharacterSetIn8DotCells) {
    Machine m(MachineProfile{});
    draw_charset(m);
    set_8_dot_mode(m);
    const RgbaImage image = render_at(m, 0);
    EXPECT_EQ(image.width, 640);
    expect_matches_fixture(image, "charset_8dot");
}

TEST(RenderFixture, BlinkingCellsShownHiddenAndAsBrightBackgrounds) {
    Machine m(MachineProfile{});
    draw_blink_screen(m);
    expect_matches_fixture(render_at(m, 0), "blink_shown");
    // Blinking characters show in frames 0 to 15 and are hidden in 16 to 31, so frame 16 is the
    // first hidden one.
    expect_matches_fixture(render_at(m, 16), "blink_hidden");
    // Function 1003h with BL 0 turns blinking off. The picture is taken in frame 16 again, where a
    // character that still blinked would be missing.
    bios(m, 0x1003, 0x0000);
    expect_matches_fixture(render_at(m, 16), "bright_background");
}

TEST(RenderFixture, CursorLinesInTheForegroundColour) {
    Machine m(MachineProfile{});
    put_text(m, 0, 0, "cursor here:", 0x07);
    put_text(m, 12, 0, "X", 0x4E);
    bios(m, 0x0100, 0, 0x020D); // lines 2-13
    // DH is the row and DL the column, so the cursor goes to column 12, on the X. That cell has
    // its own colours, yellow on red, which tells its foreground from that of the text before it.
    // Frame 3 is in the cursor's lit phase.
    bios(m, 0x0200, 0, 0, 0x000C);
    expect_matches_fixture(render_at(m, 3), "cursor");
}

// Thirty rows of distinct colours; the display starts at row 1 with 5 scan
// lines of it scrolled away, so row 26 comes in at the bottom.
TEST(RenderFixture, SmoothScrollOffsetOf5ScanLines) {
    Machine m(MachineProfile{});
    hide_cursor(m);
    for (int row = 0; row < 30; ++row) {
        // Backgrounds run from 1 to 7 and foregrounds from 15 down to 8, with different periods,
        // so nearby rows cannot be mistaken for each other. Row 10 gets (3 + 1) << 4 | (15 - 2) =
        // 4Dh. Bit 7 stays clear, so nothing blinks.
        const auto attribute = static_cast<std::uint8_t>(((row % 7) + 1) << 4 | (15 - row % 8));
        for (int column = 0; column < 80; ++column) {
            // The alphabet moves on by one letter per row, which makes a sideways shift visible as
            // well.
            put(m, column, row, static_cast<std::uint8_t>('A' + (row + column) % 26), attribute);
        }
        put_text(m, 0, row, "row " + std::to_string(row), 0x0F);
    }
    // Registers 0Ch and 0Dh are the high and low byte of the start address, counted in cells:
    // 0050h is 80, the beginning of row 1.
    m.outw(0x3D4, 0x000C);
    m.outw(0x3D4, 0x500D); // start at cell 80
    // Register 08h is the preset row scan. With 5 lines gone, row 1 shows 11 lines and rows 2 to
    // 25 show 384, which leaves 5 of the 400 lines for row 26.
    m.outw(0x3D4, 0x0508);
    expect_matches_fixture(render_at(m, 2), "smooth_scroll");
}

// 16x16 blocks of the 256 colours, a white diagonal and two marked corners,
// so that a flipped, shifted or halved picture shows.
TEST(RenderFixture, Mode13hPattern) {
    Machine m(MachineProfile{});
    bios(m, 0x0013);
    auto graphics = m.memory.graphics_memory();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // The top four bits of the colour come from y and the low four from x, in blocks 20
            // pixels wide and 12 or 13 lines high. At x 100, y 50 the colour is 4 * 16 + 5 = 69.
            graphics[static_cast<std::size_t>(y * 320 + x)] =
                static_cast<std::uint8_t>((y * 16 / 200) * 16 + x / 20);
        }
        // Written after its row is filled, or the block colours would cover it. y stays below 200,
        // so the diagonal never leaves its row.
        graphics[static_cast<std::size_t>(y * 320 + y)] = 15;
    }
    graphics[319] = 40;       // top right: red
    graphics[199 * 320] = 32; // bottom left: blue
    const RgbaImage image = render_at(m, 0);
    EXPECT_EQ(image.width, 640);
    expect_matches_fixture(image, "mode13");
    // Each of the 320 by 200 pixels covers two by two in the picture, so the marked corners reach
    // the outermost pixels, x 639 and y 399.
    EXPECT_EQ(pixel(image, 639, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(image, 0, 399), (Rgb{0, 0, 255}));
}

// "#RRGGBB" of the 16 text colours from the reference palette file.
std::vector<Rgb> reference_text_colours(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::vector<Rgb> colours;
    bool in_section = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("## ")) {
            in_section = line.starts_with("## The 16 text colours");
            // Headings contain '#' themselves and must not reach the search for a colour below.
            continue;
        }
        const auto hash = line.find('#');
        if (in_section && hash != std::string::npos) {
            // Takes six digits after the line's first '#'. AA5500 becomes the bytes AAh, 55h and
            // 00h; text that is not hexadecimal makes stoul throw.
            const unsigned long v = std::stoul(line.substr(hash + 1, 6), nullptr, 16);
            colours.push_back({static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 8 & 0xFF),
                               static_cast<std::uint8_t>(v & 0xFF)});
        }
    }
    return colours;
}

TEST(RenderColours, TheSixteenTextColoursAsForegroundsAndBrightBackgrounds) {
    const auto table = testing::testdata("vga/vga_palettes.txt");
    if (!table) {
        VORLANE_TESTDATA_MISSING("vga/vga_palettes.txt");
    }
    const std::vector<Rgb> expected = reference_text_colours(*table);
    ASSERT_EQ(expected.size(), 16u);
    Machine m(MachineProfile{});
    hide_cursor(m);
    // With blinking on, bit 7 of the attribute would not reach the background, and colours 8 to 15
    // in the second row would come out as 0 to 7.
    bios(m, 0x1003, 0x0000);
    for (int c = 0; c < 16; ++c) {
        put(m, c, 0, 0xDB, static_cast<std::uint8_t>(c));          // foreground c
        put(m, c, 1, ' ', static_cast<std::uint8_t>(c << 4 | 15)); // background c
    }
    const RgbaImage image = render_at(m, 0);
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(pixel(image, c * 9 + 4, 8), expected[static_cast<std::size_t>(c)]);
        EXPECT_EQ(pixel(image, c * 9 + 4, 16 + 8), expected[static_cast<std::size_t>(c)]);
    }
}

TEST(RenderColours, SixBitDacValuesRoundToTheNearest8BitValue) {
    for (int v = 0; v < 64; ++v) {
        // The exact value is v * 85 / 21, and with an odd divisor no result lies halfway, so the
        // nearest value is never in doubt. For v = 32 it is 129.52, which gives 130.
        const auto nearest = static_cast<int>(std::lround(v * 255.0 / 63.0));
        EXPECT_EQ(dac_to_8bit(static_cast<std::uint8_t>(v)), nearest) << v;
    }
    EXPECT_EQ(dac_to_8bit(0x15), 0x55);
    EXPECT_EQ(dac_to_8bit(0x2A), 0xAA);
    EXPECT_EQ(dac_to_8bit(0x3F), 0xFF);
}

TEST(RenderColours, PelMaskAndDacReachMode13hPixels) {
    Machine m(MachineProfile{});
    bios(m, 0x0013);
    m.memory.graphics_memory()[0] = 0x2F;
    // Port 3C8h selects the entry and three writes to 3C9h fill its red, green and blue. Entry 0Fh
    // changes, but the pixel holds 2Fh and does not use it yet.
    m.out(0x3C8, 0x0F);
    for (std::uint8_t v : {std::uint8_t{0x3F}, std::uint8_t{0x00}, std::uint8_t{0x15}}) {
        m.out(0x3C9, v);
    }
    EXPECT_EQ(pixel(render_at(m, 0), 1, 1), (Rgb{0x41, 0xFF, 0x00})) << "entry 2Fh, unmasked";
    // The mask is ANDed with the pixel value on its way to the DAC: 2Fh & 0Fh = 0Fh. Graphics
    // memory is left alone, and the pixel now takes the entry written above.
    m.out(0x3C6, 0x0F);
    EXPECT_EQ(pixel(render_at(m, 0), 1, 1), (Rgb{0xFF, 0x00, 0x55}))
        << "entry 0Fh through the mask";
}

TEST(RenderTiming, FramesAt70086MillihertzFromMachineTime) {
    EXPECT_EQ(frame_at(0), 0u);
    // One frame is 1000000 / 70.086 = 14268.18 microseconds and the number is rounded down, so
    // 14269 is the first whole microsecond of frame 1.
    EXPECT_EQ(frame_at(14268), 0u);
    EXPECT_EQ(frame_at(14269), 1u);
    EXPECT_EQ(frame_at(1'000'000), 70u);
    EXPECT_EQ(frame_at(1'000'000'000), 70086u);
    EXPECT_EQ(frame_at(86'400'000'000ull), 6'055'430u) << "a day";
}

// The pixel in the middle of the top text row's lines 8-9 of cell (column, 0).
Rgb cell_pixel(const RgbaImage& image, int column, int line = 8) {
    // Assumes 9-dot cells, as the factor shows. Dot 3 is inside the eight glyph columns, away from
    // the special ninth one.
    return pixel(image, column * 9 + 3, line);
}

TEST(RenderBlink, CursorAndAttributeBlinkPhases) {
    struct Case {
        std::uint64_t frame;
        bool cursor;
        bool character;
    };
    // The cursor is lit for 8 frames and dark for 8; characters show for 16 and hide for 16. The
    // cases sit on both sides of these changes, and frame 32 begins the pattern again.
    const std::vector<Case> cases{{0, true, true},    {7, true, true},   {8, false, true},
                                  {15, false, true},  {16, true, false}, {24, false, false},
                                  {31, false, false}, {32, true, true}};
    const Rgb white{255, 255, 255};
    const Rgb blue{0, 0, 0xAA};
    const Rgb red{0xAA, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Machine m(MachineProfile{});
        put(m, 0, 0, 0xDB, 0x9F); // blinking white block on blue
        put(m, 1, 0, ' ', 0x4F);  // the cursor cell, on red
        bios(m, 0x0100, 0, 0x000F);
        bios(m, 0x0200, 0, 0, 0x0001);
        const RgbaImage image = render_at(m, c.frame);
        EXPECT_EQ(cell_pixel(image, 0), c.character ? white : blue);
        EXPECT_EQ(cell_pixel(image, 1), c.cursor ? white : red);
    }
}

// A frame that differs from the one drawn only in the cursor's blink needs
// only the cursor's row drawn again, with the display scrolled too.
TEST(RenderBlink, TheCursorRowAloneRedrawnGivesTheWholeFrame) {
    for (const int preset : {0, 5}) {
        SCOPED_TRACE(preset);
        Machine m(MachineProfile{});
        for (int row = 0; row < 25; ++row) {
            // Attributes 1 to 25 leave bit 7 clear, so no character blinks and the cursor is the
            // one thing that changes between the two frames.
            put_text(m, 0, row, "row " + std::to_string(row), static_cast<std::uint8_t>(row + 1));
        }
        bios(m, 0x0200, 0, 0, 0x0C07); // the cursor at row 12, column 7
        m.outw(0x3D4, static_cast<std::uint16_t>(preset << 8 | 0x08));
        m.now_us = time_in_frame(16); // the preset row scan has taken effect
        VideoState lit = m.vga.snapshot();
        VideoState dark = lit;
        // Both states come from one snapshot and differ in time alone. Frame 16 begins a lit phase
        // of the cursor and frame 24 the dark one after it.
        dark.machine_us = time_in_frame(24);
        RgbaImage image;
        render_frame(lit, image);
        const DisplayView view = decode_display(dark);
        ASSERT_EQ(view.preset_row_scan, preset);
        ASSERT_TRUE(decode_display(lit).cursor.lit);
        ASSERT_FALSE(view.cursor.lit);
        const auto [first, last] = cursor_lines(view);
        EXPECT_EQ(first, 12 * 16 - preset);
        EXPECT_EQ(last, 13 * 16 - 1 - preset);
        // Draws into the picture of the lit state. The lines outside the range are kept from
        // there, so a range that is too small leaves part of the cursor behind and the comparison
        // fails.
        render_lines(dark, image, first, last);
        RgbaImage whole;
        render_frame(dark, whole);
        EXPECT_EQ(image.pixels, whole.pixels);
    }
}

TEST(RenderBlink, CursorOffBitStartAfterEndAndLinesBeyondTheCell) {
    struct Case {
        std::uint16_t shape;
        int line;
        bool shown;
    };
    for (const Case& c : std::vector<Case>{{0x000F, 0, true},
                                           {0x200F, 8, false},
                                           {0x0A05, 8, false},
                                           {0x0E1F, 15, true},
                                           {0x0E1F, 13, false},
                                           {0x0606, 13, true},
                                           {0x0606, 12, false}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.shape << " line " << c.line);
        Machine m(MachineProfile{});
        put(m, 0, 0, ' ', 0x1E);
        bios(m, 0x0100, 0, c.shape);
        const Rgb expected = c.shown ? Rgb{0xFF, 0xFF, 0x55} : Rgb{0, 0, 0xAA};
        EXPECT_EQ(cell_pixel(render_at(m, 0), 0, c.line), expected);
    }
}

TEST(RenderText, NinthColumnRepeatsTheEighthOnlyForLineGraphics) {
    struct Case {
        std::uint8_t code;
        bool line_graphics;
        bool repeated;
    };
    // The codes lie on both sides of the range C0h to DFh, where the ninth column repeats the
    // eighth. The last case has line graphics off, and then C0h is treated like the others.
    for (const Case& c : std::vector<Case>{{0x41, true, false},
                                           {0xBF, true, false},
                                           {0xC0, true, true},
                                           {0xDF, true, true},
                                           {0xE0, true, false},
                                           {0xC0, false, false}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.code) << " " << c.line_graphics);
        Machine m(MachineProfile{});
        hide_cursor(m);
        // With all dots lit, column 7 is foreground in each case, so column 8 shows by itself
        // whether it was repeated.
        const std::vector<std::uint8_t> solid(16, 0xFF);
        Registers r;
        r.ax = 0x1100;
        r.bx = 0x1000;
        r.cx = 1;
        r.dx = c.code;
        r.es_bp_data = solid;
        m.intr(0x10, r);
        // Port 3C0h takes index and value in turn. Reading 3DAh makes the next write an index.
        m.in(0x3DA);
        // Index 10h with bit 5 set. That bit keeps the palette connected to the display; an index
        // without it blanks the screen.
        m.out(0x3C0, 0x30);
        // Bit 2 of the mode register is line graphics. Bit 3, blinking, stays on in both values.
        m.out(0x3C0, c.line_graphics ? 0x0C : 0x08);
        put(m, 0, 0, c.code, 0x1E);
        const RgbaImage image = render_at(m, 0);
        EXPECT_EQ(pixel(image, 7, 5), (Rgb{0xFF, 0xFF, 0x55}));
        const Rgb yellow{0xFF, 0xFF, 0x55};
        const Rgb blue{0, 0, 0xAA};
        EXPECT_EQ(pixel(image, 8, 5), c.repeated ? yellow : blue);
    }
}

TEST(RenderText, DisplayStartWrapsWithinTextMemory) {
    Machine m(MachineProfile{});
    hide_cursor(m);
    put(m, 0, 0, 0xDB, 0x0C);                 // cell 0: light red block
    m.memory.text_memory()[16383 * 2] = 0xDB; // the last cell: yellow block
    m.memory.text_memory()[16383 * 2 + 1] = 0x0E;
    m.outw(0x3D4, 0x3F0C);
    // 3FFCh is 16380, so columns 0 to 3 show cells 16380 to 16383, and column 4 goes on with cell
    // 0, not with memory past the end of the 32 KB.
    m.outw(0x3D4, 0xFC0D); // start at cell 16380
    const RgbaImage image = render_at(m, 2);
    EXPECT_EQ(cell_pixel(image, 3), (Rgb{0xFF, 0xFF, 0x55}));
    EXPECT_EQ(cell_pixel(image, 4), (Rgb{0xFF, 0x55, 0x55}));
}

TEST(RenderText, BlankWhenTheScreenIsOffHaltedOrThePaletteIsHandedOver) {
    const std::vector<std::pair<const char*, std::function<void(Machine&)>>> cases{
        {"screen off", [](Machine& m) { m.outw(0x3C4, 0x2001); }},
        {"sequencer reset", [](Machine& m) { m.outw(0x3C4, 0x0100); }},
        {"palette address source clear",
         [](Machine& m) {
             // Readies port 3C0h for an index, then writes one with bit 5 clear, which takes the
             // palette away from the display.
             m.in(0x3DA);
             m.out(0x3C0, 0x00);
         }},
    };
    for (const auto& [name, blank] : cases) {
        SCOPED_TRACE(name);
        Machine m(MachineProfile{});
        for (int i = 0; i < 2000; ++i) {
            // Full blocks of white on grey over all 2000 cells: neither colour is black, so a
            // screen that was not blanked cannot pass.
            put(m, i % 80, i / 80, 0xDB, 0x7F);
        }
        blank(m);
        const RgbaImage image = render_at(m, 0);
        EXPECT_EQ(image.width, 720);
        bool all_black = true;
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            all_black = all_black && image.pixels[i] == 0 && image.pixels[i + 1] == 0 &&
                        image.pixels[i + 2] == 0 && image.pixels[i + 3] == 0xFF;
        }
        EXPECT_TRUE(all_black);
    }
}

TEST(RenderPng, WritesAndReadsBackEveryChannel) {
    RgbaImage image;
    image.width = 3;
    image.height = 2;
    // The alpha values vary, and one pixel has colour under an alpha of 0, which a writer that
    // multiplied colour by alpha would lose.
    image.pixels = {1, 2, 3, 255, 40, 50, 60, 128, 255, 0,  0,  0,
                    7, 8, 9, 10,  0,  0,  0,  255, 11,  12, 13, 14};
    const std::string path = ::testing::TempDir() + "render_png_round_trip.png";
    ASSERT_TRUE(write_png(path, image));
    RgbaImage back;
    ASSERT_TRUE(read_png(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_FALSE(read_png(::testing::TempDir() + "no_such_file.png", back));
    // Leaves 23 bytes where 3 * 2 * 4 = 24 are needed, and write_png has to refuse them.
    image.pixels.pop_back();
    EXPECT_FALSE(write_png(path, image)) << "pixel count does not match the size";
    std::remove(path.c_str());
}

} // namespace
} // namespace vorlane
