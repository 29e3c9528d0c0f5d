// The terminal's picture of the VGA, read back through a terminal
// emulator: whatever the magazine does to its page (cells, palette,
// blinking, display start, cursor, mode 13h) the emulator shows the page
// cell for cell in the VGA's colours, centred in a larger terminal, and a
// terminal too small is asked to grow.
#include "frontends/terminal/terminal_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/registers.h"
#include "support/vterm_screen.h"

namespace vorlane {
namespace {

using test::VtermCell;
using test::VtermScreen;

// The VGA's 16 text colours after a mode set, in 8-bit: what the terminal
// must show for each colour number.
constexpr std::array<std::array<int, 3>, 16> StandardColours = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

std::string code_point(char32_t c) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04X", static_cast<unsigned>(c));
    return text.data();
}

std::uint64_t time_in_frame(std::uint64_t frame) {
    return vga_timing::time_of_scan_line(frame * vga_timing::lines_per_frame) + 200;
}

void bios(Machine& m, std::uint16_t ax, std::uint16_t bx = 0) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    m.intr(0x10, r);
}

void crtc(Machine& m, std::uint8_t index, std::uint8_t value) {
    m.out(0x3D4, index);
    m.out(0x3D5, value);
}

// A machine in mode 3 whose page has a different character and attribute
// in nearly every cell.
class TerminalPicture : public ::testing::Test {
  protected:
    TerminalPicture() : machine_(MachineProfile{}) {
        bios(machine_, 0x0003);
        std::mt19937 random(11);
        for (std::size_t i = 0; i < 4000; ++i) {
            machine_.memory.text_memory()[i] = static_cast<std::uint8_t>(random());
        }
    }

    // What the terminal shows after the writer's update for the machine now.
    void show(int columns, int rows) {
        if (screen_.columns() != columns || screen_.rows() != rows) {
            screen_.resize(columns, rows);
        }
        const VideoState state = machine_.vga.snapshot();
        draw_terminal_picture(state, columns, rows, frame_);
        screen_.write(writer_.update(frame_));
    }

    // The page's colour `colour` as the terminal must show it, given the DAC.
    std::array<int, 3> colour(int index) const { return colours_[static_cast<std::size_t>(index)]; }

    // The terminal shows the page at (left, top), blinking cells in the
    // phase given; the first difference is reported.
    testing::AssertionResult shows_page(int left, int top, bool blink, bool blink_shown,
                                        std::size_t start = 0) const {
        const auto text = machine_.memory.text_memory();
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const std::size_t at =
                    (start * 2 + static_cast<std::size_t>(row * 80 + column) * 2) % 0x8000;
                const std::uint8_t character = text[at];
                const std::uint8_t attribute = text[at + 1];
                const auto background = colour(blink ? (attribute >> 4) & 7 : attribute >> 4);
                const bool hidden = blink && (attribute & 0x80) != 0 && !blink_shown;
                const auto foreground = hidden ? background : colour(attribute & 15);
                const VtermCell got = screen_.cell(left + column, top + row);
                const std::array<int, 3> fg{got.foreground.r, got.foreground.g, got.foreground.b};
                const std::array<int, 3> bg{got.background.r, got.background.g, got.background.b};
                if (got.glyph != cp437_to_unicode(character) || fg != foreground ||
                    bg != background) {
                    return testing::AssertionFailure()
                           << "cell (" << column + 1 << ", " << row + 1 << ") of code "
                           << int{character} << " attribute " << int{attribute} << ": glyph U+"
                           << code_point(got.glyph) << " " << fg[0] << "," << fg[1] << "," << fg[2]
                           << " on " << bg[0] << "," << bg[1] << "," << bg[2] << ", not U+"
                           << code_point(cp437_to_unicode(character)) << " " << foreground[0] << ","
                           << foreground[1] << "," << foreground[2] << " on " << background[0]
                           << "," << background[1] << "," << background[2];
                }
            }
        }
        return testing::AssertionSuccess();
    }

    // Cells outside the page are the terminal's own blanks.
    testing::AssertionResult margins_plain(int left, int top) const {
        for (int row = 0; row < screen_.rows(); ++row) {
            for (int column = 0; column < screen_.columns(); ++column) {
                const bool page =
                    row >= top && row < top + 25 && column >= left && column < left + 80;
                const VtermCell c = screen_.cell(column, row);
                if (!page &&
                    (c.glyph != U' ' || !c.foreground.is_default || !c.background.is_default)) {
                    return testing::AssertionFailure() << "(" << column << ", " << row << ")";
                }
            }
        }
        return testing::AssertionSuccess();
    }

    void at_frame(std::uint64_t frame) { machine_.now_us = time_in_frame(frame); }

    Machine machine_;
    std::array<std::array<int, 3>, 16> colours_ = StandardColours;
    VtermScreen screen_{80, 25};
    TerminalWriter writer_{ColourDepth::truecolor, true};
    TerminalFrame frame_;
};

TEST_F(TerminalPicture, TheTerminalShowsThePageThroughASequenceOfChanges) {
    bios(machine_, 0x1003, 0x0000); // attribute bit 7: a bright background
    show(80, 25);
    ASSERT_TRUE(shows_page(0, 0, false, true));
    // The BIOS's cursor after the mode set: an underline at the top left.
    EXPECT_TRUE(screen_.cursor_visible());
    EXPECT_EQ(screen_.cursor_row(), 0);
    EXPECT_EQ(screen_.cursor_column(), 0);

    // A few cells and a whole row change.
    auto text = machine_.memory.text_memory();
    text[0] = 'A';
    text[1] = 0x1E;
    for (std::size_t i = 12 * 160; i < 13 * 160; i += 2) {
        text[i] = 0xDB;
        text[i + 1] = 0x4F;
    }
    show(80, 25);
    ASSERT_TRUE(shows_page(0, 0, false, true));

    // A palette change, as a fade makes it: DAC 1 (blue) becomes orange.
    machine_.out(0x3C8, 1);
    machine_.out(0x3C9, 63);
    machine_.out(0x3C9, 32);
    machine_.out(0x3C9, 0);
    colours_[1] = {255, 130, 0};
    show(80, 25);
    ASSERT_TRUE(shows_page(0, 0, false, true));

    // Blinking on: cells with bit 7 show in one phase and not in the other.
    bios(machine_, 0x1003, 0x0001);
    at_frame(3);
    show(80, 25);
    ASSERT_TRUE(shows_page(0, 0, true, true));
    at_frame(20);
    show(80, 25);
    ASSERT_TRUE(shows_page(0, 0, true, false));

    // The display start three rows down (taken at the next retrace).
    crtc(machine_, 0x0C, 0);
    crtc(machine_, 0x0D, 240);
    at_frame(40);
    show(80, 25);
    ASSERT_TRUE(shows_page(0, 0, true, true, 240));

    // The cursor, as the BIOS shows it, where the CRTC puts it.
    crtc(machine_, 0x0C, 0);
    crtc(machine_, 0x0D, 0);
    Registers r;
    r.ax = 0x0100;
    r.cx = 0x0607;
    machine_.intr(0x10, r);
    r.ax = 0x0200;
    r.bx = 0;
    r.dx = 0x0A14; // row 10, column 20 (0-based)
    machine_.intr(0x10, r);
    at_frame(67);
    show(80, 25);
    ASSERT_TRUE(shows_page(0, 0, true, true));
    EXPECT_TRUE(screen_.cursor_visible());
    EXPECT_EQ(screen_.cursor_row(), 10);
    EXPECT_EQ(screen_.cursor_column(), 20);
}

TEST_F(TerminalPicture, ALargerTerminalShowsThePageCentredASmallerOneAsksForRoom) {
    bios(machine_, 0x1003, 0x0000);
    show(80, 25);
    show(100, 31);
    EXPECT_TRUE(shows_page(10, 3, false, true));
    EXPECT_TRUE(margins_plain(10, 3));

    show(79, 25);
    const std::string message = too_small_message(79, 25);
    EXPECT_NE(screen_.row_text(12).find(message), std::string::npos) << screen_.row_text(12);
    for (int row = 0; row < 25; ++row) {
        if (row != 12) {
            EXPECT_EQ(screen_.row_text(row), std::string(79, ' ')) << row;
        }
    }
    // A message too long for the terminal is cut, never wrapped.
    show(30, 10);
    EXPECT_EQ(screen_.row_text(5), message.substr(0, 30));

    show(81, 26);
    EXPECT_TRUE(shows_page(0, 0, false, true));
    EXPECT_TRUE(margins_plain(0, 0));
}

// A still picture changes only when the blinking turns: when it next does,
// and never without a blinking cell or with bright backgrounds.
TEST_F(TerminalPicture, AStillPictureChangesWhenTheBlinkTurns) {
    bios(machine_, 0x1003, 0x0001);
    at_frame(3);
    const std::optional<std::uint64_t> wait = us_until_blink(machine_.vga.snapshot());
    ASSERT_TRUE(wait.has_value());
    EXPECT_GT(*wait, 0u);
    EXPECT_LE(*wait + machine_.now_us,
              vga_timing::time_of_scan_line(16 * vga_timing::lines_per_frame))
        << "the hidden phase begins at frame 16";
    bios(machine_, 0x1003, 0x0000);
    EXPECT_FALSE(us_until_blink(machine_.vga.snapshot()).has_value());
    bios(machine_, 0x1003, 0x0001);
    auto text = machine_.memory.text_memory();
    for (std::size_t i = 1; i < text.size(); i += 2) {
        text[i] &= 0x7F;
    }
    EXPECT_FALSE(us_until_blink(machine_.vga.snapshot()).has_value());
}

// Mode 13h: half blocks of the DAC's colours, the picture 4:3 in the
// terminal, a lone dot kept however small the terminal's picture.
TEST_F(TerminalPicture, Mode13hInHalfBlocks) {
    bios(machine_, 0x0013);
    auto pixels = machine_.memory.graphics_memory();
    for (std::size_t y = 0; y < 100; ++y) {
        for (std::size_t x = 0; x < 320; ++x) {
            pixels[y * 320 + x] = 4; // red, the top half
        }
    }
    pixels[150 * 320 + 160] = 15; // one white dot in the black bottom half
    show(80, 25);
    // 80x25 cells hold 80x50 pixels: the 4:3 picture is 66x49, from column 7.
    const VtermCell top = screen_.cell(40, 3);
    EXPECT_EQ(top.glyph, U' ');
    EXPECT_EQ(top.background.r, 170);
    EXPECT_EQ(top.background.g, 0);
    const VtermCell margin = screen_.cell(3, 12);
    EXPECT_EQ(margin.background.r, 0);
    EXPECT_FALSE(margin.background.is_default) << "the margins are the screen's black";
    int white = 0;
    for (int row = 13; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const VtermCell c = screen_.cell(column, row);
            const bool half = c.glyph == U'\u2580';
            white += (half && c.foreground.r == 255 && c.foreground.b == 255) ||
                     (c.background.r == 255 && c.background.b == 255);
        }
    }
    EXPECT_EQ(white, 1) << "the dot shows as one half cell";

    // A bigger terminal shows a bigger picture, still centred.
    show(160, 50);
    EXPECT_EQ(screen_.cell(80, 10).background.r, 170);
    EXPECT_EQ(screen_.cell(80, 40).background.r, 0);
}

} // namespace
} // namespace vorlane
