// The screen savers: the sine tables, the dot field, the cartoon's cycle,
// and the text screen each of them gives back.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "idle/savers.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "screen/primitives.h"
#include "settings/settings.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

// Checks the savers' arithmetic by direct calls, then runs the savers themselves inside a machine.
// The entries for those runs put up a marked screen, read it back, start the saver and read the
// display again. They take no arguments and return nothing, so the two screens travel to the test
// body in shown_before and shown_after, which are meaningful only once run_magazine has returned.
TEST(SineTables, HoldTheirKnownValuesAndRanges) {
    const auto a = sine_table_a();
    const auto b = sine_table_b();
    // These are the quarter points of one wave: the centre 50, 49 above it at 75, the centre again
    // at 150 and 49 below it at 225.
    EXPECT_EQ(a[0], 50);
    EXPECT_EQ(a[75], 99);
    EXPECT_EQ(a[225], 1);
    EXPECT_EQ(a[150], 50);
    // This wave swings 39 about the same centre in half as many steps. Its peak and trough fall at
    // 37.5 and 112.5, hence the entries 37 and 112.
    EXPECT_EQ(b[0], 50);
    EXPECT_EQ(b[37], 89);
    EXPECT_EQ(b[75], 50);
    EXPECT_EQ(b[112], 11);
    for (const auto v : a) {
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 99);
    }
    for (const auto v : b) {
        EXPECT_GE(v, 11);
        EXPECT_LE(v, 89);
    }
}

TEST(SineDots, PositionsFollowThePhasesAndStayInTheirBox) {
    const auto a = sine_table_a();
    const auto b = sine_table_b();
    const DotPhases start;
    // Layer 0, dot 0 at the start phases: A[50] + B[130] + 60, B[70] + A[0].
    const DotPosition first = dot_position(a, b, start, 0, 0);
    EXPECT_EQ(first.x, a[50] + b[130] + 60);
    EXPECT_EQ(first.y, b[70] + a[0]);
    // Layer 3, dot 5: the offsets 15k + 2j and 10k + 3j on each table.
    const DotPosition other = dot_position(a, b, start, 3, 5);
    // With k = 3 and j = 5 the offsets are 55 and 45, so x reads a[105] and b[175] while y reads
    // b[125] and a[45]. The remainders keep an index inside its table of 600 or 300 once the
    // phases grow.
    EXPECT_EQ(other.x, a[(45 + 10 + 50) % 600] + b[(30 + 15 + 130) % 300] + 60);
    EXPECT_EQ(other.y, b[(45 + 10 + 70) % 300] + a[(30 + 15 + 0) % 600]);
    DotPhases phases = start;
    // With the steps of 3 and 2 that the last checks pin down, the phases come round together
    // after 300 frames, so 700 frames cover the whole cycle more than twice.
    for (int frame = 0; frame < 700; ++frame) {
        for (int k = 0; k < 10; ++k) {
            for (int j = 0; j < 76; ++j) {
                const DotPosition p = dot_position(a, b, phases, k, j);
                // The box follows from the table ranges: x runs from 1 + 11 + 60 = 72 to 99 + 89 +
                // 60 = 248, and y, without the 60, from 12 to 188.
                ASSERT_GE(p.x, 72);
                ASSERT_LE(p.x, 248);
                ASSERT_GE(p.y, 12);
                ASSERT_LE(p.y, 188);
            }
        }
        phases = next_phases(phases);
    }
    // Each phase wraps at its table's length instead of restarting at 0: 598 + 3 and 599 + 2 pass
    // 600 and 298 + 3 and 299 + 2 pass 300, all landing on 1.
    EXPECT_EQ(next_phases({598, 299, 599, 298}).xa, 1);
    EXPECT_EQ(next_phases({598, 299, 599, 298}).xb, 1);
    EXPECT_EQ(next_phases({598, 299, 599, 298}).ya, 1);
    EXPECT_EQ(next_phases({598, 299, 599, 298}).yb, 1);
}

TEST(AnimationCycle, GoesForwardBouncesAndComesBack) {
    // Image 9 stands for two steps between the two showings of 10, and the last step shows 1, so
    // starting over at 0 carries on the backward run.
    const std::vector<int> expected{0, 1,  2, 3, 4, 5, 6, 7, 8, 9, 10, 9,
                                    9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    for (int step = 1; step <= 23; ++step) {
        EXPECT_EQ(animation_image(step), expected[static_cast<std::size_t>(step - 1)])
            << "step " << step;
    }
}

// A text screen of distinct cells to find again after a saver.
TextScreen marked_screen() {
    TextScreen s{};
    for (std::size_t i = 0; i < s.size(); i += 2) {
        s[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
        // The letters repeat every 26 cells and the attributes every 111. These share no factor,
        // so a pair returns only after 2886 cells, more than the 2000 on the screen. The
        // attributes end at 0x7E, which keeps the top bit clear.
        s[i + 1] = static_cast<std::uint8_t>(0x10 + (i / 2) % 0x6F);
    }
    return s;
}

TextScreen shown_before;
TextScreen shown_after;

void sine_saver_entry() {
    settings.font_number = 1;
    write_display(marked_screen());
    shown_before = read_display();
    delay(5); // the key typed before the saver reaches the keyboard buffer here
    run_sine_dot_saver(true);
    shown_after = read_display();
}

TEST(SineDotSaver, RunsInGraphicsModeAndGivesBackTheTextScreen) {
    testing::ScratchDir dir;
    testing::RunOptions options;
    options.entry = sine_saver_entry;
    // A key typed before the saver starts is flushed; the one at 500 ms ends it.
    options.script = "key a\nwait 200\nstate " + (dir / "during.json").string() +
                     "\nwait 300\nkey x\nwait 100\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(shown_after, shown_before);
    const auto during = dir.read("during.json");
    ASSERT_TRUE(during);
    EXPECT_NE(during->find("\"video_mode\": 19"), std::string::npos) << *during;
    const Machine& m = *run.machine;
    // The cells compared above do not hold these display settings, so a saver that restored only
    // the text would be caught here.
    EXPECT_TRUE(m.vga.sequencer.eight_dot);
    EXPECT_FALSE(m.vga.attribute.blink);
    EXPECT_TRUE(m.vga.crtc.cursor_off);
    // The key that ended the saver must be used up as well, or the caller would act on it.
    EXPECT_FALSE(m.keyboard.key_waiting());
    bool started = false;
    bool ended = false;
    for (const auto& line : run.trace) {
        started = started || line.find("saver sine-dot start") != std::string::npos;
        ended = ended || line.find("saver sine-dot end") != std::string::npos;
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(ended);
}

void hidden_picture_entry() {
    write_display(marked_screen());
    shown_before = read_display();
    show_hidden_picture();
    shown_after = read_display();
}

TEST(HiddenPicture, ShowsUntilAKeyAndBlanksTheClockRow) {
    testing::ScratchDir dir;
    testing::RunOptions options;
    options.entry = hidden_picture_entry;
    options.script = "wait 1500\ntext " + (dir / "shown.txt").string() + "\nkey Space\nwait 2000\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    TextScreen expected = shown_before;
    // The saver gives back everything but the clock's place, columns 1 to 21 of row 25, which must
    // hold blanks in attribute 0x07 and not the marked cells.
    for (int column = 1; column <= 21; ++column) {
        expected[cell_offset(column, 25)] = ' ';
        expected[cell_offset(column, 25) + 1] = 0x07;
    }
    EXPECT_EQ(shown_after, expected);
}

} // namespace
} // namespace vorlane
