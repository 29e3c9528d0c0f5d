// Interrupt 10h: the mode sets and what they put back, cursor, blink,
// font loads and the display-combination call.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display_view.h"
#include "platform/machine.h"
#include "support/testdata.h"

namespace vorlane {
namespace {

using DacTable = std::vector<std::array<std::uint8_t, 3>>;

// The reference palettes: "## ..." headings, then lines of index and three hex values.
struct ReferencePalettes {
    // Entries are kept as the 6-bit levels the DAC itself holds, in file order, not as 8-bit
    // colours.
    DacTable text_dac;
    DacTable mode13_dac;
    std::vector<int> attribute_map;
};

// Reads line by line and lets the latest heading decide where values go. Nothing is reported for a
// heading that is absent; its table stays empty, and the caller's size checks find that.
ReferencePalettes read_reference_palettes(const std::filesystem::path& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file.good());
    ReferencePalettes p;
    // Points at the table being filled, or is null under headings that are not wanted, whose lines
    // are then skipped.
    DacTable* section = nullptr;
    bool attribute_line_next = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("## ")) {
            section = line.starts_with("## Mode 03h DAC") ? &p.text_dac
                      : line.starts_with("## Mode 13h")   ? &p.mode13_dac
                                                          : nullptr;
            attribute_line_next = line.starts_with("## Mode 03h attribute");
            continue;
        }
        std::istringstream in(line);
        // The attribute map is the single line right after its heading, in decimal. The flag is
        // cleared once that line is read, even if it held no numbers.
        if (attribute_line_next) {
            for (int v; in >> v;) {
                p.attribute_map.push_back(v);
            }
            attribute_line_next = false;
            continue;
        }
        int index = 0;
        std::string r, g, b;
        // The index has to be there for the line to count, but it does not place the entry: values
        // are appended in the order of the file. Lines that do not fit the pattern are passed
        // over.
        if (section != nullptr && in >> index >> r >> g >> b) {
            section->push_back({static_cast<std::uint8_t>(std::stoi(r, nullptr, 16)),
                                static_cast<std::uint8_t>(std::stoi(g, nullptr, 16)),
                                static_cast<std::uint8_t>(std::stoi(b, nullptr, 16))});
        }
    }
    return p;
}

// Returns the registers as the interrupt left them, so tests can read its answers. The data is
// only a view, and what it points to must live until the call is over.
Registers call(Machine& m, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
               std::uint16_t dx = 0, std::span<const std::uint8_t> data = {}) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.es_bp_data = data;
    m.intr(0x10, r);
    return r;
}

std::vector<std::uint8_t> glyph_in_ram(const Machine& m, int code) {
    // Font RAM gives each character 32 bytes, of which a 16-line glyph uses the first 16. Code 41h
    // starts at byte 2080 here, but at 1040 in the ROM font, which is packed 16 bytes apart.
    const auto at = m.vga.font.begin() + code * 32;
    return {at, at + 16};
}

std::vector<std::uint8_t> rom_glyph(int code) {
    const auto at = StandardFont8x16.begin() + code * 16;
    return {at, at + 16};
}

// A font whose every glyph byte differs from the ROM set's.
std::vector<std::uint8_t> inverted_rom_font() {
    std::vector<std::uint8_t> font(StandardFont8x16.begin(), StandardFont8x16.end());
    for (auto& b : font) {
        // A byte never equals its complement, so a glyph that was loaded, or was not, differs from
        // the other font in all its lines.
        b = static_cast<std::uint8_t>(~b);
    }
    return font;
}

void set_8_dot_mode(Machine& m) {
    m.outw(0x3C4, 0x0100);
    m.outw(0x3C4, 0x0301);
    // Only the clock bits differ from the 67h of the standard text mode. Eight dots need the
    // slower dot clock to keep about the same line rate as nine.
    m.out(0x3C2, 0x63);
    m.outw(0x3C4, 0x0300);
    m.outw(0x3D4, 0x4F09);
}

// Tests take the number of trace lines before an action and pass it here, so that earlier lines do
// not count.
std::vector<std::string> trace_since(const Machine& m, std::size_t from) {
    return {m.trace.lines().begin() + static_cast<long>(from), m.trace.lines().end()};
}

// A machine on which everything a mode set restores has been changed.
class DisturbedMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        // Loads all 256 glyphs, 16 bytes each, into block 0. SetUp runs after the members are
        // built, so the font is ready by then.
        call(m, 0x1100, 0x1000, 256, 0, inverted);
        set_8_dot_mode(m);
        for (int i = 0; i < 256; ++i) {
            m.out(0x3C8, static_cast<std::uint8_t>(i));
            m.out(0x3C9, 0x11);
            m.out(0x3C9, 0x22);
            m.out(0x3C9, 0x33);
        }
        m.out(0x3C6, 0x0F);
        call(m, 0x1003, 0x0000);
        call(m, 0x0100, 0, 0x2000);
        // Puts the cursor at row 10, column 20, so that its location in the CRTC is no longer 0.
        call(m, 0x0200, 0, 0, 0x0A14);
        // Gives the start address a high byte of 12h, and the next write sets a preset row scan of
        // 7; a mode set has to clear both.
        m.outw(0x3D4, 0x120C);
        m.outw(0x3D4, 0x0708);
        // Bit 5 turns the screen off. Bit 0 is written again because the whole register is
        // replaced, and without it the cells would go back to 9 dots.
        m.outw(0x3C4, 0x2101);
        std::ranges::fill(m.memory.text_memory(), std::uint8_t{0xAB});
        std::ranges::fill(m.memory.graphics_memory(), std::uint8_t{0xCD});
        // The data area is overwritten directly with 55h, a value none of the mode sets tested
        // here stores there, and after the BIOS calls, so that these cannot put proper values
        // back.
        m.memory.write8(bda::segment, bda::video_mode, 0x55);
        m.memory.write16(bda::segment, bda::video_columns, 0x55);
        m.memory.write16(bda::segment, bda::page_size, 0x55);
        m.memory.write8(bda::segment, bda::rows_minus_one, 0x55);
        m.memory.write16(bda::segment, bda::char_height, 0x55);
        // Taken last, so that the lines the setup itself adds to the trace are not counted in the
        // tests.
        trace_start = m.trace.lines().size();
    }

    Machine m{MachineProfile{}};
    std::vector<std::uint8_t> inverted = inverted_rom_font();
    std::size_t trace_start = 0;
};

TEST_F(DisturbedMachine, Mode03hPutsBackTheStandardTextMode) {
    call(m, 0x0003);
    const Vga& v = m.vga;
    const auto text = m.memory.text_memory();
    // Checks the whole of text memory, not just the 2000 visible cells: each one must be a space
    // in grey on black.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        ASSERT_EQ(text[i], 0x20) << i;
        ASSERT_EQ(text[i + 1], 0x07) << i;
    }
    for (int c = 0; c < 256; ++c) {
        // ASSERT stops at the first wrong glyph; otherwise a missing font load could print 256
        // failures.
        ASSERT_EQ(glyph_in_ram(m, c), rom_glyph(c)) << "glyph " << c;
    }
    EXPECT_FALSE(v.sequencer.eight_dot);
    EXPECT_FALSE(v.sequencer.screen_off);
    EXPECT_TRUE(v.sequencer.running());
    EXPECT_EQ(v.misc.value, 0x67);
    EXPECT_EQ(v.crtc.read(crtc_register::max_scan_line), 0x4F);
    // The underline 0607h as the cursor emulation places it in a 16-line cell.
    EXPECT_EQ(v.crtc.read(crtc_register::cursor_start), 0x0D);
    EXPECT_EQ(v.crtc.read(crtc_register::cursor_end), 0x0E);
    EXPECT_EQ(v.crtc.start_address, 0);
    EXPECT_EQ(v.crtc.read(crtc_register::preset_row_scan), 0);
    EXPECT_EQ(v.crtc.cursor_location, 0);
    // The offset is counted in words of two cells, so 28h = 40 stands for rows of 80 cells.
    EXPECT_EQ(v.crtc.read(crtc_register::offset), 0x28);
    EXPECT_TRUE(v.attribute.blink);
    EXPECT_TRUE(v.attribute.line_graphics);
    EXPECT_FALSE(v.attribute.graphics);
    EXPECT_EQ(v.dac.pel_mask, 0xFF);
    EXPECT_EQ(m.memory.read8(bda::segment, bda::video_mode), 0x03);
    EXPECT_EQ(m.memory.read16(bda::segment, bda::video_columns), 80);
    // A page of 80 * 25 cells takes 4000 bytes, and the data area holds it rounded up to 4096.
    EXPECT_EQ(m.memory.read16(bda::segment, bda::page_size), 4096);
    // The data area keeps the shape as requested, 0607h, while the CRTC registers checked above
    // hold the lines it was moved to.
    EXPECT_EQ(m.memory.read16(bda::segment, bda::cursor_shape), 0x0607);
    EXPECT_EQ(m.memory.read16(bda::segment, bda::cursor_position), 0);
    EXPECT_EQ(m.memory.read8(bda::segment, bda::rows_minus_one), 24);
    EXPECT_EQ(m.memory.read16(bda::segment, bda::char_height), 16);
    // The mode set is one line in the trace. The font it reloads and the cell width it changes
    // back must not add lines of their own.
    EXPECT_EQ(trace_since(m, trace_start), (std::vector<std::string>{"0 video mode 03h"}));
}

TEST_F(DisturbedMachine, Mode13hClearsGraphicsMemoryAndSetsTheGraphicsRegisters) {
    call(m, 0x0013);
    const Vga& v = m.vga;
    const auto graphics = m.memory.graphics_memory();
    EXPECT_TRUE(std::ranges::all_of(graphics, [](std::uint8_t b) { return b == 0; }));
    for (int c = 0; c < 256; ++c) {
        // The ROM font comes back in the graphics mode too, although no text cells are shown
        // there.
        ASSERT_EQ(glyph_in_ram(m, c), rom_glyph(c)) << "glyph " << c;
    }
    EXPECT_TRUE(v.attribute.graphics);
    EXPECT_TRUE(v.attribute.pixel_double);
    for (std::uint8_t i = 0; i < 16; ++i) {
        // The palette maps each of its 16 entries to itself here, unlike the text mode's map,
        // which the palette test compares with the reference.
        EXPECT_EQ(v.attribute.palette[i], i);
    }
    EXPECT_FALSE(v.sequencer.screen_off);
    EXPECT_EQ(v.dac.pel_mask, 0xFF);
    EXPECT_EQ(v.crtc.start_address, 0);
    EXPECT_EQ(m.memory.read8(bda::segment, bda::video_mode), 0x13);
    EXPECT_EQ(m.memory.read16(bda::segment, bda::video_columns), 40);
    EXPECT_EQ(trace_since(m, trace_start), (std::vector<std::string>{"0 video mode 13h"}));
}

TEST_F(DisturbedMachine, KeepMemoryBitLeavesTextMemoryAsItWas) {
    // Bit 7 of AL asks for the memory to be kept: 83h is mode 03h with that bit. The mode number
    // is stored without it, and the registers are set as usual.
    call(m, 0x0083);
    EXPECT_EQ(m.memory.text_memory()[0], 0xAB);
    EXPECT_EQ(m.memory.read8(bda::segment, bda::video_mode), 0x03);
    EXPECT_FALSE(m.vga.sequencer.eight_dot);
}

TEST_F(DisturbedMachine, AnUnsupportedModeChangesNothing) {
    // Checks one value each from the data area, text memory and the sequencer, all still as the
    // setup left them, and that the refused call adds no trace line.
    call(m, 0x0012);
    EXPECT_EQ(m.memory.read8(bda::segment, bda::video_mode), 0x55);
    EXPECT_EQ(m.memory.text_memory()[0], 0xAB);
    EXPECT_TRUE(m.vga.sequencer.eight_dot);
    EXPECT_EQ(trace_since(m, trace_start).size(), 0u);
}

TEST(VideoBiosPalettes, ModeSetsLoadTheReferenceDacAndAttributeMap) {
    const auto table = testing::testdata("vga/vga_palettes.txt");
    if (!table) {
        VORLANE_TESTDATA_MISSING("vga/vga_palettes.txt");
    }
    const ReferencePalettes ref = read_reference_palettes(*table);
    // The sizes must be right before the loops below index these tables.
    ASSERT_EQ(ref.text_dac.size(), 64u);
    ASSERT_EQ(ref.mode13_dac.size(), 256u);
    ASSERT_EQ(ref.attribute_map.size(), 16u);
    // A new machine is already in mode 03h, so the text palette can be compared before any mode
    // set is called.
    Machine m(MachineProfile{});
    for (std::size_t i = 0; i < 256; ++i) {
        // The text mode defines 64 entries, and the other 192 are expected to be black.
        const std::array<std::uint8_t, 3> expected =
            i < 64 ? ref.text_dac[i] : std::array<std::uint8_t, 3>{};
        ASSERT_EQ(m.vga.dac.entries[i], expected) << "mode 03h entry " << i;
    }
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(m.vga.attribute.palette[i], ref.attribute_map[i]) << "colour " << i;
    }
    call(m, 0x0013);
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(m.vga.dac.entries[i], ref.mode13_dac[i]) << "mode 13h entry " << i;
    }
    // The ports give the same values back.
    m.out(0x3C7, 0x20);
    // Each read gives the next component of the chosen entry, so the order of these three lines
    // matters: red, green, blue.
    EXPECT_EQ(m.in(0x3C9), ref.mode13_dac[0x20][0]);
    EXPECT_EQ(m.in(0x3C9), ref.mode13_dac[0x20][1]);
    EXPECT_EQ(m.in(0x3C9), ref.mode13_dac[0x20][2]);
}

TEST(VideoBiosFont, EightDotPortWritesGiveEightDotCellsOf16Lines) {
    Machine m(MachineProfile{});
    const std::size_t before = m.trace.lines().size();
    set_8_dot_mode(m);
    EXPECT_TRUE(m.vga.sequencer.eight_dot);
    EXPECT_TRUE(m.vga.sequencer.running());
    EXPECT_EQ(m.vga.misc.value, 0x63);
    EXPECT_EQ(m.vga.crtc.read(crtc_register::max_scan_line), 0x4F);
    // Five port writes make one trace line, for the change of width they add up to.
    EXPECT_EQ(trace_since(m, before), (std::vector<std::string>{"0 cell width 8"}));
}

TEST(VideoBiosFont, LoadsHonourCountFirstCodeAndBytesPerGlyph) {
    const std::vector<std::uint8_t> inverted = inverted_rom_font();
    const std::vector<std::uint8_t> tiny{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    std::vector<std::uint8_t> two_eight_line_glyphs = tiny;
    two_eight_line_glyphs.insert(two_eight_line_glyphs.end(), tiny.rbegin(), tiny.rend());
    struct Case {
        const char* name;
        std::uint16_t bx, cx, dx;
        // Only a view of the fonts declared above, which therefore have to outlive the cases.
        std::span<const std::uint8_t> data;
        std::vector<int> replaced; // codes that take new glyphs
        std::string trace;
    };
    // A load stops at the smallest of three limits: the count in CX, the glyphs the data holds (48
    // bytes of 16 each are 3), and code 255 (10 glyphs from FEh leave 2). The trace gives the
    // number loaded, not the number asked for.
    const std::vector<Case> cases{
        {"255 glyphs leave code 255",
         0x1000,
         255,
         0,
         inverted,
         {0, 1, 0x41, 254},
         "font load 255 glyphs"},
        {"first code and count",
         0x1000,
         2,
         0x41,
         std::span(inverted).subspan(0x41 * 16),
         {0x41, 0x42},
         "font load 2 glyphs"},
        {"clipped to the data given",
         0x1000,
         10,
         0x30,
         std::span(inverted).first(3 * 16),
         {0x30, 0x31, 0x32},
         "font load 3 glyphs"},
        {"clipped at code 255", 0x1000, 10, 0xFE, inverted, {0xFE, 0xFF}, "font load 2 glyphs"},
        {"8 bytes a glyph",
         0x0800,
         2,
         0x61,
         two_eight_line_glyphs,
         {0x61, 0x62},
         "font load 2 glyphs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m(MachineProfile{});
        const std::size_t before = m.trace.lines().size();
        call(m, 0x1100, c.bx, c.cx, c.dx, c.data);
        // BH is the number of bytes per glyph: 1000h gives 16 and 0800h gives 8.
        const std::size_t bytes = c.bx >> 8;
        for (int code = 0; code < 256; ++code) {
            // The first case lists just a few of its codes, so the second condition adds all those
            // below 255.
            const bool replaced = std::ranges::find(c.replaced, code) != c.replaced.end() ||
                                  (c.cx == 255 && code < 255);
            std::vector<std::uint8_t> expected = rom_glyph(code);
            if (replaced) {
                // The data begins with the glyph for the first code in DX, not with code 0. For
                // code 42h with DX 41h the glyph starts at byte 16.
                const auto from = c.data.begin() + static_cast<long>((code - c.dx) * bytes);
                std::copy(from, from + static_cast<long>(bytes), expected.begin());
            }
            ASSERT_EQ(glyph_in_ram(m, code), expected) << "code " << code;
        }
        EXPECT_EQ(trace_since(m, before), (std::vector<std::string>{"0 " + c.trace}));
    }
}

// The trace names the font the data is, the decoded view the font the font
// RAM holds: glyphs 0-254 decide for both.
TEST(VideoBiosFont, TraceAndViewNameTheKnownFontByItsGlyphs0To254) {
    Machine m(MachineProfile{});
    const std::vector<std::uint8_t> inverted = inverted_rom_font();
    const std::vector<std::uint8_t> copy_of_rom(StandardFont8x16.begin(), StandardFont8x16.end());
    std::vector<std::uint8_t> other_255 = copy_of_rom;
    // Changes one line of glyph 255 and nothing else, so this font must still be recognised as the
    // ROM's.
    other_255[255 * 16 + 3] = 0x7E;
    // The position in this list is the entry number that the trace and the decoded view report: 0
    // for the ROM font, 1 for the inverted one.
    m.known_fonts = {StandardFont8x16, inverted};
    const auto font_shown = [&] { return decode_display(m.vga.snapshot(), m.known_fonts).font; };
    const std::size_t before = m.trace.lines().size();
    call(m, 0x1100, 0x1000, 255, 0, inverted);
    EXPECT_EQ(font_shown(), 1u) << "code 255 is still the ROM's, and does not count";
    // Glyph 255 does not decide which font it is, so this load is traced without an entry, and the
    // view goes on naming entry 1.
    call(m, 0x1100, 0x1000, 1, 255, std::span(inverted).subspan(255 * 16));
    EXPECT_EQ(font_shown(), 1u);
    call(m, 0x1110, 0x1000, 256, 0, other_255);
    EXPECT_EQ(font_shown(), 0u);
    // A part of a font is enough for the trace to name it: these ten glyphs match entry 0.
    call(m, 0x1100, 0x1000, 10, 0, copy_of_rom);
    EXPECT_EQ(trace_since(m, before),
              (std::vector<std::string>{"0 font load entry 1, 255 glyphs", "0 font load 1 glyphs",
                                        "0 font load entry 0, 256 glyphs",
                                        "0 font load entry 0, 10 glyphs"}));
}

TEST(VideoBiosFont, LoadsToOtherBlocksOrWithBadSizesDoNothing) {
    const std::vector<std::uint8_t> inverted = inverted_rom_font();
    // The three values are block 1 instead of 0, a glyph size of 0 bytes, and a size of 33, one
    // more than the 32 bytes a character has in font RAM.
    for (int bx : {0x1001, 0x0000, 0x2100}) {
        SCOPED_TRACE(bx);
        Machine m(MachineProfile{});
        const std::size_t before = m.trace.lines().size();
        call(m, 0x1100, static_cast<std::uint16_t>(bx), 255, 0, inverted);
        EXPECT_EQ(glyph_in_ram(m, 0x41), rom_glyph(0x41));
        EXPECT_EQ(trace_since(m, before).size(), 0u);
    }
}

TEST(VideoBiosFont, Function1110hAlsoSetsTheCellHeight) {
    Machine m(MachineProfile{});
    const std::vector<std::uint8_t> eight_line(256 * 8, 0x18);
    call(m, 0x1110, 0x0800, 256, 0, eight_line);
    // The low five bits hold the cell height less one, so 47h means 8 lines. Bit 6 is the same as
    // in the 4Fh of 16-line cells.
    EXPECT_EQ(m.vga.crtc.read(crtc_register::max_scan_line), 0x47);
    EXPECT_EQ(m.memory.read16(bda::segment, bda::char_height), 8);
    // 400 lines make 50 rows of 8, stored as one less.
    EXPECT_EQ(m.memory.read8(bda::segment, bda::rows_minus_one), 49);
}

TEST(VideoBiosCursor, ShapeGoesToTheCrtcAndTheDataAreaAndReadsBack) {
    struct Case {
        std::uint16_t cx;
        std::uint8_t crtc_start;
        std::uint8_t crtc_end;
    };
    // Lines 4-7 of a CGA-style shape move down with the 16-line cell's bottom.
    for (const Case& c : std::vector<Case>{{0x0607, 0x0D, 0x0E},
                                           {0x2607, 0x2D, 0x0E},
                                           {0x0007, 0x00, 0x0E},
                                           {0x0103, 0x01, 0x03},
                                           {0x000F, 0x00, 0x0F},
                                           {0x0D0E, 0x0D, 0x0E}}) {
        SCOPED_TRACE(c.cx);
        Machine m(MachineProfile{});
        call(m, 0x0100, 0, c.cx);
        // For 0607h the lines become 6 + 7 = 13 and 7 + 7 = 14. For 2607h the off bit stays in the
        // start register, which gives 2Dh, and in 0007h only the end line moves.
        EXPECT_EQ(m.vga.crtc.read(crtc_register::cursor_start), c.crtc_start);
        EXPECT_EQ(m.vga.crtc.read(crtc_register::cursor_end), c.crtc_end);
        // The BIOS keeps and returns the shape it was given, not the moved lines; a program that
        // reads and sets it again would otherwise move it twice.
        EXPECT_EQ(m.memory.read16(bda::segment, bda::cursor_shape), c.cx);
        EXPECT_EQ(call(m, 0x0300).cx, c.cx);
    }
}

TEST(VideoBiosCursor, HidingAndShowingGivesBackTheShape) {
    Machine m(MachineProfile{});
    call(m, 0x0100, 0, 0x0B0D);
    const std::uint16_t shape = call(m, 0x0300).cx;
    // Programs hide the cursor by reading the shape and adding the off bit, here 2B0Dh. This works
    // only if function 03h returns that bit as well, and masking with 1FFFh then gives 0B0Dh
    // again.
    call(m, 0x0100, 0, static_cast<std::uint16_t>(shape | 0x2000));
    EXPECT_TRUE(m.vga.crtc.cursor_off);
    const std::uint16_t hidden = call(m, 0x0300).cx;
    call(m, 0x0100, 0, static_cast<std::uint16_t>(hidden & 0x1FFF));
    EXPECT_EQ(call(m, 0x0300).cx, 0x0B0D);
    EXPECT_EQ(m.vga.crtc.read(crtc_register::cursor_start), 0x0B);
}

TEST(VideoBiosCursor, PositionSetsTheDataAreaAndTheCrtcLocation) {
    Machine m(MachineProfile{});
    call(m, 0x0200, 0x0000, 0, 0x1842); // row 24, column 66
    EXPECT_EQ(m.memory.read16(bda::segment, bda::cursor_position), 0x1842);
    EXPECT_EQ(m.vga.crtc.cursor_location, 24 * 80 + 66);
    EXPECT_EQ(call(m, 0x0300).dx, 0x1842);
    // Each page has its own two-byte position in the data area, so that of page 1 is 2 bytes
    // further on. Page 0 is the one shown, and the CRTC cursor must stay where it was.
    call(m, 0x0200, 0x0100, 0, 0x0101); // page 1: the data area only
    EXPECT_EQ(m.memory.read16(bda::segment, bda::cursor_position + 2), 0x0101);
    EXPECT_EQ(m.vga.crtc.cursor_location, 24 * 80 + 66);
}

TEST(VideoBios, GetModeReportsModeColumnsAndPage) {
    Machine m(MachineProfile{});
    // BX goes in as FFFFh, so a page of 0 in BH can only come from the call.
    const Registers text = call(m, 0x0F00, 0xFFFF);
    EXPECT_EQ(text.al(), 0x03);
    EXPECT_EQ(text.ah(), 80);
    EXPECT_EQ(text.bh(), 0);
    call(m, 0x0013);
    const Registers graphics = call(m, 0x0F00);
    EXPECT_EQ(graphics.al(), 0x13);
    EXPECT_EQ(graphics.ah(), 40);
}

TEST(VideoBios, BlinkSwitch) {
    Machine m(MachineProfile{});
    call(m, 0x1003, 0x0000);
    EXPECT_FALSE(m.vga.attribute.blink);
    // Blinking is off at this point, so a switch that took any value but 0 as "on" would fail
    // here.
    call(m, 0x1003, 0x0002);
    EXPECT_FALSE(m.vga.attribute.blink) << "BL other than 0 or 1 changes nothing";
    call(m, 0x1003, 0x0001);
    EXPECT_TRUE(m.vga.attribute.blink);
}

TEST(VideoBios, DisplayCombinationAnswersOnlyOnAVga) {
    MachineProfile no_vga;
    no_vga.vga = false;
    // On a VGA, AL 1Ah says the function exists and BL 08h names a VGA with a colour display.
    // Without one, AL and BL come back as they went in, 00h and 34h, which is how a program tells
    // that the call is not supported.
    for (const auto& [profile, al, bl] :
         std::vector<std::tuple<MachineProfile, std::uint8_t, std::uint8_t>>{
             {MachineProfile{}, 0x1A, 0x08}, {no_vga, 0x00, 0x34}}) {
        SCOPED_TRACE(profile.vga);
        Machine m(profile);
        const Registers r = call(m, 0x1A00, 0x1234);
        EXPECT_EQ(r.al(), al);
        EXPECT_EQ(r.bl(), bl);
    }
}

} // namespace
} // namespace vorlane
