// The terminal writer, read back through a terminal emulator: whatever
// sequence of pictures it is given, the emulator's screen ends up showing
// each one cell for cell, colours and cursor included, while the writer
// sends only what changed.
#include "frontends/terminal/terminal_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cp437.h"
#include "support/vterm_screen.h"

namespace vorlane {
namespace {

using test::VtermCell;
using test::VtermScreen;

// A picture with a different glyph and colours in (nearly) every cell, so
// that a cell written in the wrong place or with a swapped channel shows.
TerminalFrame varied_frame(int columns, int rows, std::uint32_t seed) {
    // The standard fixes the output of mt19937, so one seed gives the same picture on every run,
    // and two calls with the same size and seed give equal frames.
    std::mt19937 random(seed);
    TerminalFrame frame(columns, rows);
    for (TerminalCell& cell : frame.cells) {
        // Glyphs go through the code page table, so each drawn character is one of the 256 that
        // CP437 has. Repeats are possible and harmless, since the colours differ too.
        cell.glyph = cp437_to_unicode(static_cast<std::uint8_t>(random() % 256));
        // Without this the colours below might not count: `shows` compares channels only for cells
        // that are not plain.
        cell.plain = false;
        // A braced list is evaluated left to right, so red, green and blue take successive random
        // values in a fixed order. The cast keeps the low eight bits of each.
        cell.foreground = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                           static_cast<std::uint8_t>(random())};
        cell.background = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                           static_cast<std::uint8_t>(random())};
    }
    return frame;
}

std::string describe(const TerminalCell& c) {
    std::string s = "U+" + std::to_string(static_cast<std::uint32_t>(c.glyph));
    // A plain cell's stored colours are left out because `shows` does not compare them either.
    if (c.plain) {
        return s + " plain";
    }
    return s + " fg " + std::to_string(c.foreground.r) + "," + std::to_string(c.foreground.g) +
           "," + std::to_string(c.foreground.b) + " bg " + std::to_string(c.background.r) + "," +
           std::to_string(c.background.g) + "," + std::to_string(c.background.b);
}

// Uses the same wording as the overload for the wanted cell, so that the two halves of a failure
// message can be compared by eye.
std::string describe(const VtermCell& c) {
    std::string s = "U+" + std::to_string(static_cast<std::uint32_t>(c.glyph));
    // Only a cell with both colours at their default counts as plain. One with a single default
    // colour falls through and is printed with its channel values.
    if (c.foreground.is_default && c.background.is_default) {
        return s + " plain";
    }
    return s + " fg " + std::to_string(c.foreground.r) + "," + std::to_string(c.foreground.g) +
           "," + std::to_string(c.foreground.b) + " bg " + std::to_string(c.background.r) + "," +
           std::to_string(c.background.g) + "," + std::to_string(c.background.b);
}

// The emulator shows `frame` exactly, in 24-bit colour; the first
// difference is reported.
testing::AssertionResult shows(const VtermScreen& screen, const TerminalFrame& frame) {
    // The loops run over the frame's size, not the emulator's, so the screen has to be at least as
    // large as the frame, and anything outside the frame goes unchecked.
    for (int row = 0; row < frame.rows; ++row) {
        for (int column = 0; column < frame.columns; ++column) {
            const TerminalCell& want = frame.at(column, row);
            const VtermCell got = screen.cell(column, row);
            // A plain cell needs both colours at the terminal's default, and any other cell needs
            // neither at default and all six channels equal. A cell with one default and one
            // explicit colour therefore matches nothing.
            const bool same =
                got.glyph == want.glyph &&
                (want.plain ? got.foreground.is_default && got.background.is_default
                            : !got.foreground.is_default && !got.background.is_default &&
                                  got.foreground.r == want.foreground.r &&
                                  got.foreground.g == want.foreground.g &&
                                  got.foreground.b == want.foreground.b &&
                                  got.background.r == want.background.r &&
                                  got.background.g == want.background.g &&
                                  got.background.b == want.background.b);
            if (!same) {
                return testing::AssertionFailure()
                       << "cell (" << column << ", " << row << "): want " << describe(want)
                       << ", the terminal shows " << describe(got);
            }
        }
    }
    if (screen.cursor_visible() != frame.cursor.visible) {
        return testing::AssertionFailure() << "cursor visible " << screen.cursor_visible();
    }
    // The position matters only while the cursor is shown, so a hidden cursor may rest anywhere.
    // Both sides count rows and columns from 0.
    if (frame.cursor.visible && (screen.cursor_row() != frame.cursor.row ||
                                 screen.cursor_column() != frame.cursor.column)) {
        return testing::AssertionFailure()
               << "cursor at (" << screen.cursor_column() << ", " << screen.cursor_row() << ")";
    }
    return testing::AssertionSuccess();
}

TEST(TerminalWriter, TheTerminalShowsEveryPictureOfASequenceOfChanges) {
    VtermScreen screen(80, 25);
    TerminalWriter writer(ColourDepth::truecolor, false);
    TerminalFrame frame = varied_frame(80, 25, 1);
    // Writer and emulator both carry state from one update to the next, so each returned string
    // has to reach the screen, in order. A skipped one would leave the writer believing in a
    // picture the screen never got.
    screen.write(writer.update(frame));
    ASSERT_TRUE(shows(screen, frame));

    std::mt19937 random(7);
    for (int step = 0; step < 60; ++step) {
        // A few cells, a row, or a block change: glyph, colours or both;
        // some become the terminal's own blanks; the cursor comes and goes.
        const int changes = step % 3 == 0 ? 400 : 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i) {
            // Cells are drawn with replacement, so one step can change the same cell several
            // times; the comparison sees only the final state.
            TerminalCell& cell = frame.cells[random() % frame.cells.size()];
            switch (random() % 4) {
            case 0:
                cell.glyph = cp437_to_unicode(static_cast<std::uint8_t>(random() % 256));
                break;
            case 1:
                // The plain flag is left alone here. On a plain cell this alters a colour that is
                // not shown, and the screen must still show the default.
                cell.foreground.g = static_cast<std::uint8_t>(random());
                break;
            case 2:
                cell.background.b = static_cast<std::uint8_t>(random());
                // Clearing the flag turns a blank back into a coloured cell, whose other channels
                // are whatever the cell still stores.
                cell.plain = false;
                break;
            default:
                cell = TerminalCell{};
                break;
            }
        }
        // Hidden on steps 0, 4, 8 and so on. The position below changes even then, so a cursor
        // that reappears is usually somewhere new.
        frame.cursor.visible = step % 4 != 0;
        frame.cursor.row = static_cast<int>(random() % 25);
        frame.cursor.column = static_cast<int>(random() % 80);
        screen.write(writer.update(frame));
        ASSERT_TRUE(shows(screen, frame)) << "after step " << step;
    }
}

// The colours of a cell's top and bottom half as a terminal shows them.
std::pair<Rgb, Rgb> halves(const VtermCell& c) {
    const Rgb fg{c.foreground.r, c.foreground.g, c.foreground.b};
    const Rgb bg{c.background.r, c.background.g, c.background.b};
    if (c.glyph == U'\u2580') {
        return {fg, bg};
    }
    if (c.glyph == U'\u2584') {
        return {bg, fg};
    }
    return {bg, bg}; // a blank
}

// A block picture (the graphics mode in half blocks) may take the other
// form of a cell: the terminal shows the same two colours in every cell,
// never a full block (a font may draw one narrower than its cell), and the
// bytes are fewer than the plain form's.
TEST(TerminalWriter, ABlockPictureShowsTheSameColoursInFewerBytes) {
    std::mt19937 random(11);
    const std::array<Rgb, 4> ramp{Rgb{0, 0, 0}, Rgb{28, 45, 45}, Rgb{45, 65, 65},
                                  Rgb{85, 125, 125}};
    const auto picture = [&] {
        TerminalFrame frame(80, 25);
        for (TerminalCell& cell : frame.cells) {
            cell.plain = false;
            cell.foreground = ramp[random() % ramp.size()];
            cell.background = random() % 3 == 0 ? cell.foreground : ramp[random() % ramp.size()];
            cell.glyph = cell.foreground == cell.background ? U' ' : U'\u2580';
            if (cell.glyph == U' ') {
                cell.foreground = cell.background;
            }
        }
        return frame;
    };
    VtermScreen screen(80, 25);
    TerminalWriter blocks(ColourDepth::truecolor, false);
    blocks.set_block_picture(true);
    TerminalWriter plain(ColourDepth::truecolor, false);
    std::size_t block_bytes = 0;
    std::size_t plain_bytes = 0;
    for (int step = 0; step < 5; ++step) {
        const TerminalFrame frame = picture();
        const std::string written = blocks.update(frame);
        block_bytes += written.size();
        plain_bytes += plain.update(frame).size();
        screen.write(written);
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const TerminalCell& want = frame.at(column, row);
                const VtermCell got = screen.cell(column, row);
                EXPECT_NE(got.glyph, U'\u2588') << column << "," << row;
                const auto [top, bottom] = halves(got);
                ASSERT_TRUE(top == want.foreground && bottom == want.background)
                    << "cell (" << column << ", " << row << ") after step " << step << ": "
                    << describe(got);
            }
        }
    }
    EXPECT_LT(block_bytes, plain_bytes * 9 / 10);
}

TEST(TerminalWriter, AResizedTerminalIsDrawnAnewAtItsSize) {
    VtermScreen screen(80, 25);
    TerminalWriter writer(ColourDepth::truecolor, true);
    // Gives the writer a picture of the old size to remember, so that the next frame is a real
    // change of size and not a first drawing.
    screen.write(writer.update(varied_frame(80, 25, 2)));
    // The sizes go from 80x25 up to 120x40, down to 60x20 and up again to 81x26, so both growing
    // and shrinking are covered.
    for (const auto& [columns, rows] : {std::pair{120, 40}, std::pair{60, 20}, {81, 26}}) {
        // The emulator has to take its new size before the bytes drawn for that size arrive, or
        // rows and columns beyond the old edge would have no place.
        screen.resize(columns, rows);
        // Using the row count as the seed gives each size a different picture, so cells left over
        // from the previous size would show up.
        const TerminalFrame frame = varied_frame(columns, rows, static_cast<std::uint32_t>(rows));
        screen.write(writer.update(frame));
        ASSERT_TRUE(shows(screen, frame)) << columns << "x" << rows;
    }
}

TEST(TerminalWriter, OnlyWhatChangedIsWritten) {
    VtermScreen screen(80, 25);
    TerminalWriter writer(ColourDepth::truecolor, true);
    TerminalFrame frame = varied_frame(80, 25, 3);
    const std::string first = writer.update(frame);
    screen.write(first);
    // 80 x 25 cells at 20 bytes each is 40000 bytes. Nearly every cell needs both colours set
    // anew, so a full drawing has to exceed that.
    EXPECT_GT(first.size(), 2000u * 20);

    // The result is the empty string even with synchronized output on: the begin and end marks are
    // not sent around nothing.
    EXPECT_EQ(writer.update(frame), "") << "an unchanged picture writes nothing";

    // One cell in the middle of the screen: a few dozen bytes, however the
    // cells around it are coloured, synchronized output included.
    frame.at(40, 12).glyph = U'█';
    frame.at(40, 12).foreground = {1, 2, 3};
    const std::string one = writer.update(frame);
    screen.write(one);
    EXPECT_TRUE(shows(screen, frame));
    EXPECT_LT(one.size(), 64u) << one;

    // Two cells apart on a row take one run, not two jumps.
    frame.at(10, 3).glyph = U'a';
    // Column 11 between them is unchanged, and passing over it by writing it again is what keeps
    // this to a single run.
    frame.at(12, 3).glyph = U'b';
    const std::string two = writer.update(frame);
    screen.write(two);
    EXPECT_TRUE(shows(screen, frame));
    // `H` ends the escape sequence that positions the cursor, so one `H` means one jump. The count
    // covers every byte sent: a capital H among the written glyphs or an extra cursor placement
    // would raise it, which matters if the seed or the cells change.
    EXPECT_EQ(std::count(two.begin(), two.end(), 'H'), 1) << two;
}

TEST(TerminalWriter, SynchronizedOutputWrapsEachUpdate) {
    TerminalWriter writer(ColourDepth::truecolor, true);
    const std::string out = writer.update(varied_frame(80, 25, 4));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // without scanning the whole string.
    EXPECT_EQ(out.rfind(terminal_codes::synchronized_begin, 0), 0u);
    EXPECT_EQ(out.substr(out.size() - terminal_codes::synchronized_end.size()),
              terminal_codes::synchronized_end);
    TerminalWriter plain(ColourDepth::truecolor, false);
    // The same seed gives the same picture, so only the constructor flag differs. 2026 is the
    // number of the synchronized output mode; a colour channel has at most three digits and cannot
    // spell it.
    EXPECT_EQ(plain.update(varied_frame(80, 25, 4)).find("2026"), std::string::npos);
}

TEST(TerminalWriter, AForgottenTerminalIsDrawnWhole) {
    VtermScreen screen(80, 25);
    TerminalWriter writer(ColourDepth::truecolor, false);
    const TerminalFrame frame = varied_frame(80, 25, 5);
    screen.write(writer.update(frame));
    // The screen is changed behind the writer's back. Attributes are reset first so that the erase
    // leaves default colours and not the last cell's background.
    screen.write("\x1b[0m\x1b[2J"); // someone else cleared it
    // Without this the writer would still hold the frame as shown, and the next update, being
    // unchanged, would write nothing and leave the screen blank.
    writer.forget();
    screen.write(writer.update(frame));
    EXPECT_TRUE(shows(screen, frame));
}

// Without 24-bit colour each colour becomes its palette's nearest, and the
// palette index is what the terminal receives.
TEST(TerminalWriter, FewerColoursGiveThePalettesNearest) {
    TerminalFrame frame(80, 25);
    // The first three are exact VGA colours. The last is 5 per channel below the VGA's dark grey
    // of 85, so it matches only by a search for the nearest.
    const std::array<Rgb, 4> colours = {{{0, 0, 170}, {170, 85, 0}, {255, 255, 85}, {80, 80, 80}}};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        TerminalCell& cell = frame.at(static_cast<int>(i), 0);
        // The background is the next colour in the ring, with cell 3 wrapping round to colour 0,
        // so each colour is tested once as foreground and once as background.
        cell = {U'x', colours[i], colours[(i + 1) % colours.size()], false};
    }
    {
        VtermScreen screen(80, 25);
        TerminalWriter writer(ColourDepth::palette256, false);
        screen.write(writer.update(frame));
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const VtermCell got = screen.cell(static_cast<int>(i), 0);
            EXPECT_TRUE(got.foreground.indexed);
            // The expected index comes from the same function whose results are pinned to fixed
            // numbers in `NearestOfThePalettes`; what is tested here is that the writer sends that
            // index.
            EXPECT_EQ(got.foreground.index, nearest_palette256(colours[i])) << i;
            EXPECT_EQ(got.background.index, nearest_palette256(colours[(i + 1) % colours.size()]));
        }
    }
    {
        VtermScreen screen(80, 25);
        TerminalWriter writer(ColourDepth::palette16, false);
        screen.write(writer.update(frame));
        // The PC's blue 1, brown 6, yellow 14 and dark grey 8 are ANSI's 4, 3, 11 and 8.
        const std::array<int, 4> ansi{4, 3, 11, 8};
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const VtermCell got = screen.cell(static_cast<int>(i), 0);
            EXPECT_TRUE(got.foreground.indexed);
            EXPECT_EQ(got.foreground.index, ansi[i]) << i;
            EXPECT_EQ(got.background.index, ansi[(i + 1) % ansi.size()]) << i;
        }
    }
    // Colours the palette shows alike need no new write.
    TerminalWriter writer(ColourDepth::palette16, false);
    // The output is dropped because no screen is involved; the call only gives the writer a
    // picture to compare with.
    writer.update(frame);
    // Blue 170 and 171 both become the same palette entry, so the writer has to compare the
    // reduced colours: comparing the RGB values would send a needless write.
    frame.at(0, 0).foreground = {0, 0, 171};
    EXPECT_EQ(writer.update(frame), "");
}

TEST(TerminalColours, NearestOfThePalettes) {
    // The cube's and the grey ramp's own colours are themselves.
    EXPECT_EQ(nearest_palette256({0, 0, 0}), 16);
    EXPECT_EQ(nearest_palette256({255, 255, 255}), 231);
    // The cube's levels are 0, 95, 135, 175, 215 and 255, so these channels are levels 1, 2 and 3,
    // giving entry 67.
    EXPECT_EQ(nearest_palette256({95, 135, 175}), 16 + 36 * 1 + 6 * 2 + 3);
    // The grey ramp starts at 232 with level 8 and rises by 10, so 128 is twelve steps up: 232 +
    // 12 = 244.
    EXPECT_EQ(nearest_palette256({128, 128, 128}), 244);
    EXPECT_EQ(nearest_palette256({8, 8, 8}), 232);
    // The VGA's light grey lies between cube and ramp: the ramp is nearer.
    EXPECT_EQ(nearest_palette256({170, 170, 170}), 248);
    // The round trip works only if all sixteen colours are distinct and each is nearest to itself.
    for (std::uint8_t i = 0; i < 16; ++i) {
        EXPECT_EQ(nearest_standard16(standard16_colour(i)), i);
    }
    // Indices here follow the PC's order, where red is 4 and not ANSI's 1. The colour is off by
    // 30, 10 and 10 from red (170, 0, 0), but by 55, 75 and 75 from light red (255, 85, 85).
    EXPECT_EQ(nearest_standard16({200, 10, 10}), 4);
}

// A null pointer stands for a variable that is not set.
struct DepthCase {
    const char* colorterm;
    const char* term;
    ColourDepth depth;
};

TEST(TerminalColours, DepthFromTheEnvironment) {
    // The first two rows show that COLORTERM decides before TERM: `xterm` alone gives 16 colours
    // further down. With neither variable set the result is the 16-colour palette.
    const std::vector<DepthCase> cases = {
        {"truecolor", "xterm", ColourDepth::truecolor},
        {"24bit", "screen", ColourDepth::truecolor},
        {nullptr, "xterm-direct", ColourDepth::truecolor},
        {nullptr, "tmux-256color", ColourDepth::palette256},
        {"", "xterm-256color", ColourDepth::palette256},
        {nullptr, "xterm", ColourDepth::palette16},
        {nullptr, "linux", ColourDepth::palette16},
        {nullptr, nullptr, ColourDepth::palette16},
    };
    for (const DepthCase& c : cases) {
        // A string_view must not be built from a null pointer, so null becomes an absent value
        // here.
        const auto optional = [](const char* s) {
            return s != nullptr ? std::optional<std::string_view>(s) : std::nullopt;
        };
        EXPECT_EQ(colour_depth(optional(c.colorterm), optional(c.term)), c.depth)
            << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-");
    }
}

} // namespace
} // namespace vorlane
