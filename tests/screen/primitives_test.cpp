/*
 * Runs the screen, keyboard and video BIOS primitives on an emulated PC and judges them by the
 * cells, registers and clock they leave behind. Work in progress is seen through the host: a
 * primitive that waits triggers on_wait, where a test can inspect the half-drawn display, alter
 * the source or type a key. Delays move the machine's own clock, so elapsed time is compared
 * exactly in microseconds. Most tests first fill the display with a known pattern, so that both
 * changed and untouched cells can be recognised.
 */
#include "screen/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "data/font_bank.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "screen/fonts.h"
#include "screen_test_support.h"

namespace vorlane {
namespace {

using testing::attr_at;
using testing::cell_equals;
using testing::char_at;
using testing::column_row_screen;
using testing::fill_display;
using testing::plain_screen;
using testing::WatchingHost;

class Primitives : public ::testing::Test {
  protected:
    // The host is declared after the machine, but this body runs once both members exist, so the
    // pointer refers to a finished object.
    Primitives() { m.host = &host; }

    // A character of 0 makes an extended key, which readkey delivers as two codes: F1, scan 0x3B,
    // gives 0 and then 59.
    KeyEvent press(std::uint8_t scan, std::uint8_t character) {
        KeyEvent e;
        e.kind = KeyEvent::Kind::press;
        e.scan = scan;
        e.character = character;
        return e;
    }

    Machine m{MachineProfile{}};
    MachineScope scope{m};
    WatchingHost host;
};

// ---- reveal transitions ----

using Steps = std::vector<std::vector<int>>;

// Expected steps for one column at a time, in either direction. The end test is one step past the
// last column, so both ends are included: sweep(65, 15) gives 51 steps.
Steps sweep(int first, int last) {
    Steps steps;
    const int step = first <= last ? 1 : -1;
    for (int c = first; c != last + step; c += step) {
        steps.push_back({c});
    }
    return steps;
}

// Mirrored columns add up to 81: 1 goes with 80 and 40 with 41. Starting at 1 with step 1, or at
// 40 with step -1, gives 40 pairs before left leaves 1 to 40.
Steps pairs_from(int first_left, int step) {
    Steps steps;
    for (int left = first_left; left >= 1 && left <= 40; left += step) {
        steps.push_back({left, 81 - left});
    }
    return steps;
}

// Records a transition as two parallel lists with one entry per wait: the request itself, and the
// columns completed since the wait before. A wait that completes no column still adds an empty
// step, so a wasted delay shows up in the comparison.
class Reveal : public Primitives {
  protected:
    // Runs a transition from column_row_screen() over plain_screen() and keeps,
    // at each wait, the columns that have newly come to equal the source.
    void run(const std::function<void(const TextScreen&)>& transition, int first_row,
             int last_row) {
        fill_display(m, plain_screen());
        // Indexed by column from 1, with element 0 unused. A column is reported once, at the first
        // wait where its cells in the chosen rows all match. None can match by chance beforehand:
        // the plain screen's attribute is 0x07, while the source uses 0x40 plus the row.
        std::array<bool, 81> done{};
        host.on_wait = [&](Machine&, WaitRequest request) {
            waits.push_back(request);
            std::vector<int> now;
            for (int column = 1; column <= 80; ++column) {
                bool equal = true;
                for (int row = first_row; row <= last_row; ++row) {
                    equal = equal && cell_equals(m, source, column, row);
                }
                if (equal && !done[static_cast<std::size_t>(column)]) {
                    done[static_cast<std::size_t>(column)] = true;
                    now.push_back(column);
                }
            }
            std::sort(now.begin(), now.end());
            steps.push_back(now);
        };
        // Taken after the display is filled, so that only the transition's own time is counted.
        start_us = m.now_us;
        transition(source);
        // The callback holds a reference to the local done array, so it has to be removed before
        // run returns.
        host.on_wait = nullptr;
    }

    // Every step is followed by exactly one wait of the delay.
    void expect_waits(std::size_t count, unsigned delay_ms) {
        ASSERT_EQ(waits.size(), count);
        for (const WaitRequest& w : waits) {
            EXPECT_EQ(w.kind, WaitKind::delay);
            EXPECT_EQ(w.us, delay_ms * 1000u);
        }
        // The clock must have moved by the delays alone: 80 steps of 5 ms make 400,000 us, which
        // leaves no room for time spent copying cells.
        EXPECT_EQ(m.now_us - start_us, count * delay_ms * 1000u);
    }

    void expect_display_is_source_within(int first_column, int last_column, int first_row,
                                         int last_row) {
        // Cells outside the rectangle are compared with the plain screen, so a window transition
        // that spills over its edge fails here.
        const TextScreen before = plain_screen();
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const bool inside = column >= first_column && column <= last_column &&
                                    row >= first_row && row <= last_row;
                EXPECT_TRUE(cell_equals(m, inside ? source : before, column, row))
                    << "column " << column << " row " << row;
            }
        }
    }

    // Flattening loses which columns shared a step, so a caller that needs one column per step has
    // to check the step sizes itself.
    static std::vector<int> order_of(const Steps& steps) {
        std::vector<int> order;
        for (const auto& s : steps) {
            order.insert(order.end(), s.begin(), s.end());
        }
        return order;
    }

    TextScreen source = column_row_screen();
    Steps steps;
    std::vector<WaitRequest> waits;
    std::uint64_t start_us = 0;
};

TEST_F(Reveal, ColumnOrdersRowsAndOneWaitPerStep) {
    struct Case {
        std::string name;
        std::function<void(const TextScreen&)> transition;
        Steps expected;
        int first_column, last_column, first_row, last_row;
    };
    const unsigned delay_ms = 5;
    // The window cases cover columns 15 to 65, which is 51 steps, and rows 5 to 22. The paired
    // cases need only 40 steps for the full width, since each step shows two columns.
    const Case cases[] = {
        {"left to right", [&](const TextScreen& s) { reveal_columns(s, false, delay_ms); },
         sweep(1, 80), 1, 80, 1, 25},
        {"right to left", [&](const TextScreen& s) { reveal_columns(s, true, delay_ms); },
         sweep(80, 1), 1, 80, 1, 25},
        {"window left to right",
         [&](const TextScreen& s) { reveal_columns_window(s, false, delay_ms); }, sweep(15, 65), 15,
         65, 5, 22},
        {"window right to left",
         [&](const TextScreen& s) { reveal_columns_window(s, true, delay_ms); }, sweep(65, 15), 15,
         65, 5, 22},
        {"paired inward", [&](const TextScreen& s) { reveal_columns_paired(s, true, delay_ms); },
         pairs_from(1, 1), 1, 80, 1, 25},
        {"paired outward", [&](const TextScreen& s) { reveal_columns_paired(s, false, delay_ms); },
         pairs_from(40, -1), 1, 80, 1, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // run appends to both lists and does not clear them, so the previous case's entries must
        // go first.
        steps.clear();
        waits.clear();
        run(c.transition, c.first_row, c.last_row);
        EXPECT_EQ(steps, c.expected);
        expect_waits(c.expected.size(), delay_ms);
        expect_display_is_source_within(c.first_column, c.last_column, c.first_row, c.last_row);
    }
}

TEST_F(Reveal, WorksFromAPrivateCopyOfTheSource) {
    TextScreen changing = source;
    fill_display(m, plain_screen());
    // From the first wait on, the caller's screen holds only Z cells. A transition still reading
    // from it would show them in the columns it had yet to reveal.
    host.on_wait = [&](Machine&, WaitRequest) { changing = plain_screen('Z', 0x4E); };
    reveal_columns(changing, false, 10);
    host.on_wait = nullptr;
    expect_display_is_source_within(1, 80, 1, 25);
}

TEST_F(Reveal, RandomOrderStartsAt80AndReseedsFromTheTimeEachCall) {
    const auto random_order = [&] {
        steps.clear();
        waits.clear();
        run([](const TextScreen& s) { reveal_columns_random(s, 10); }, 1, 25);
        expect_waits(80, 10);
        expect_display_is_source_within(1, 80, 1, 25);
        for (const auto& s : steps) {
            EXPECT_EQ(s.size(), 1u); // one column a step
        }
        return order_of(steps);
    };
    std::vector<int> every_column(80);
    std::iota(every_column.begin(), every_column.end(), 1);

    // Each run takes 80 waits of 10 ms, so the first ends at 3,600,800,000 us and the second
    // starts at 3,602,170,000 us, which gives it a different seed.
    m.now_us = 3'600'000'000;
    const std::vector<int> first = random_order();
    m.now_us += 1'370'000; // later in the day
    const std::vector<int> second = random_order();

    for (const std::vector<int>* order : {&first, &second}) {
        ASSERT_EQ(order->size(), 80u);
        EXPECT_EQ(order->front(), 80);
        std::vector<int> sorted = *order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, every_column);
    }
    EXPECT_NE(first, second);

    // The same time of day seeds the same order: the generator is seeded by
    // each call, not carried over from the previous one.
    m.now_us = 3'600'000'000;
    EXPECT_EQ(random_order(), first);
}

// ---- boxes ----

TEST_F(Primitives, DrawBoxFramesTheCellsInItsAttribute) {
    fill_display(m, plain_screen());
    m.keyboard.apply(press(0x10, 'q'));
    draw_box(3, 8, 2, 5, 0x0E, 0x01);

    // The loops go one cell beyond the box on each side, so drawing outside columns 3 to 8 or rows
    // 2 to 5 is noticed.
    for (int row = 1; row <= 6; ++row) {
        for (int column = 2; column <= 9; ++column) {
            const bool left = column == 3, right = column == 8;
            const bool top = row == 2, bottom = row == 5;
            std::uint8_t expected = 0xB1;
            if (column < 3 || column > 8 || row < 2 || row > 5) {
                EXPECT_EQ(attr_at(m, column, row), 0x07);
            } else {
                // Corners are tested before edges because a corner cell is also on an edge; the
                // other way round, the top left cell would be expected to hold 0xC4.
                expected = top && left       ? 0xDA
                           : top && right    ? 0xBF
                           : bottom && left  ? 0xC0
                           : bottom && right ? 0xD9
                           : top || bottom   ? 0xC4
                           : left || right   ? 0xB3
                                             : ' ';
                // The foreground fills the low four bits and the background the bits above: 0x0E
                // on 0x01 gives 0x1E.
                EXPECT_EQ(attr_at(m, column, row), 0x1E);
            }
            EXPECT_EQ(char_at(m, column, row), expected) << column << "," << row;
        }
    }
    EXPECT_FALSE(keypressed()); // keys typed while a box is drawn are dropped
}

TEST_F(Primitives, DrawBoxLetsNoTimePass) {
    // Keys are dropped after every cell without waiting for them: a large
    // box costs no machine time, so open_box keeps the pace of its delay.
    const std::uint64_t start = m.now_us;
    draw_box(15, 65, 5, 22, 0x0F, 0x01);
    EXPECT_EQ(m.now_us, start);
}

TEST_F(Primitives, OpenBoxGrowsFromTheCentreOneWaitAStep) {
    struct Extent {
        int left, right;
        bool operator==(const Extent&) const = default;
    };
    // The number of waits is half of right minus left, rounded down. For 10 to 15 the centre is
    // 12, so the two waits see 11-13 and 10-14, and column 15 is reached only after them. For 10
    // to 16 the centre is 13 and the third wait already sees 10-16.
    struct Case {
        int left, right, top, bottom;
        std::size_t steps;
        Extent first, last; // the outermost box at the first and last wait
    };
    const Case cases[] = {
        {10, 15, 3, 6, 2, {11, 13}, {10, 14}}, // odd: the full box comes after the last wait
        {10, 16, 3, 6, 3, {12, 14}, {10, 16}}, // even: the last step is the full box
        {15, 65, 5, 22, 25, {39, 41}, {15, 65}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "-" + std::to_string(c.right));
        fill_display(m, plain_screen());
        std::vector<Extent> extents;
        host.on_wait = [&](Machine& machine, WaitRequest request) {
            EXPECT_EQ(request.kind, WaitKind::delay);
            EXPECT_EQ(request.us, 4000u);
            machine.key_queue.push(press(0x1E, 'a')); // typed while the box opens
            // Starts as an inverted, empty extent, so the first box cell found sets both ends. If
            // no cell is found it stays 81 and 0, which matches no expected extent. Reading the
            // final top row also shows that the box has its full height there from the first step
            // and widens sideways.
            Extent e{81, 0};
            for (int column = 1; column <= 80; ++column) {
                if (char_at(m, column, c.top) != 0xB1) {
                    e.left = std::min(e.left, column);
                    e.right = std::max(e.right, column);
                }
            }
            extents.push_back(e);
        };
        const std::uint64_t start = m.now_us;
        open_box(c.left, c.right, c.top, c.bottom, 0x0F, 0x01, 4);
        host.on_wait = nullptr;

        ASSERT_EQ(extents.size(), c.steps);
        EXPECT_TRUE(extents.front() == c.first);
        EXPECT_TRUE(extents.back() == c.last);
        EXPECT_EQ(m.now_us - start, c.steps * 4000u);
        EXPECT_FALSE(keypressed());
        EXPECT_EQ(char_at(m, c.left, c.top), 0xDA);
        EXPECT_EQ(char_at(m, c.right, c.top), 0xBF);
        EXPECT_EQ(char_at(m, c.left, c.bottom), 0xC0);
        EXPECT_EQ(char_at(m, c.right, c.bottom), 0xD9);
        EXPECT_EQ(char_at(m, c.right - 1, c.bottom - 1), ' ');
        // The cells just beyond both top corners must keep the fill character, so the last step
        // may not overshoot the requested width.
        EXPECT_EQ(char_at(m, c.left - 1, c.top), 0xB1);
        EXPECT_EQ(char_at(m, c.right + 1, c.top), 0xB1);
    }
}

// ---- keyboard ----

TEST_F(Primitives, DiscardKeysTakesBothCodesOfAnExtendedKeyAndWhatFollows) {
    m.keyboard.apply(press(0x48, 0x00)); // Up
    m.keyboard.apply(press(0x1E, 'a'));
    discard_keys();
    EXPECT_FALSE(keypressed());
    m.keyboard.apply(press(0x30, 'b'));
    EXPECT_EQ(readkey(), 'b'); // no second code of Up left over
}

// A first code read on its own (as the decoder reads one code a block)
// leaves the second with the console: discard_keys drops it too, and the
// key-waiting test then agrees that nothing waits.
TEST_F(Primitives, DiscardKeysDropsASecondCodeTheConsoleStillHolds) {
    m.keyboard.apply(press(0x3B, 0x00)); // F1
    ASSERT_EQ(readkey(), 0);
    ASSERT_TRUE(keypressed());
    discard_keys();
    EXPECT_FALSE(keypressed());
    m.keyboard.apply(press(0x30, 'b'));
    EXPECT_EQ(readkey(), 'b'); // not 59, F1's second code
}

TEST_F(Primitives, FlushBiosKeyboardEmptiesTheBufferAtItsHead) {
    m.keyboard.apply(press(0x1E, 'a'));
    m.keyboard.apply(press(0x30, 'b'));
    // The BIOS buffer is a ring that is empty when head and tail are equal. The flush must get
    // there by moving the tail back to the head, so the head is noted first and must not have
    // moved.
    const std::uint16_t head = peek16(bda::segment, bda::keyboard_head);
    flush_bios_keyboard();
    EXPECT_EQ(peek16(bda::segment, bda::keyboard_head), head);
    EXPECT_EQ(peek16(bda::segment, bda::keyboard_tail), head);
    EXPECT_FALSE(keypressed());
}

TEST_F(Primitives, ShiftFlagsAndCtrl) {
    struct Case {
        std::uint8_t scan;
        std::uint8_t flags;
        bool ctrl;
    };
    const Case cases[] = {
        {0x1D, shift::ctrl, true},
        {0x38, shift::alt, false},
        {0x2A, shift::left_shift, false},
    };
    for (const Case& c : cases) {
        // Clears the modifier held by the previous case; otherwise the flags would add up and the
        // zero check below would fail.
        m.keyboard.reset();
        EXPECT_EQ(read_shift_flags(), 0);
        KeyEvent make;
        make.kind = KeyEvent::Kind::make;
        make.scan = c.scan;
        make.shift_flags_set = c.flags;
        m.keyboard.apply(make);
        EXPECT_EQ(read_shift_flags(), c.flags);
        // Alt and left Shift also give nonzero flags, yet must not count as Ctrl, so ctrl_held has
        // to look at its own bit.
        EXPECT_EQ(ctrl_held(), c.ctrl);
    }
}

// ---- video BIOS and hardware ----

std::uint16_t bios_cursor_shape() {
    Registers r;
    r.ax = 0x0300;
    intr(0x10, r);
    return r.cx;
}

void set_bios_cursor_shape(std::uint16_t shape) {
    Registers r;
    r.ax = 0x0100;
    r.cx = shape;
    intr(0x10, r);
}

TEST_F(Primitives, HideAndShowCursorKeepTheShape) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        // shape set before, shape after hide and show
        {0x0607, 0x0607},
        {0x000F, 0x000F},
        {0x0D0E, 0x0D0E},
        {0xE607, 0x0607}, // bits 5-7 of the start line are cleared by show
    };
    for (const auto& [before, after] : cases) {
        set_bios_cursor_shape(before);
        hide_cursor();
        // Bit 5 of the start line turns the cursor off, so hiding only sets that bit and keeps the
        // line numbers: 0x0607 becomes 0x2607. For 0xE607 the bit is already set and nothing
        // changes until show_cursor.
        EXPECT_EQ(bios_cursor_shape(), before | 0x2000) << std::hex << before;
        show_cursor();
        EXPECT_EQ(bios_cursor_shape(), after) << std::hex << before;
    }
}

TEST_F(Primitives, SetBlinkingSwitchesAttributeBit7) {
    // Going off, on and off again makes both changes happen whatever state the machine starts in.
    for (const bool enabled : {false, true, false}) {
        set_blinking(enabled);
        EXPECT_EQ(m.vga.attribute.blink, enabled);
    }
}

TEST_F(Primitives, ResetTextModeClearsAndBringsBackTheStandardFontAndCells) {
    fill_display(m, column_row_screen());
    // Another font and 8-dot cells are set first, so the reset has something to undo.
    load_font(2);
    set_8_dot_mode();
    reset_text_mode();
    EXPECT_FALSE(m.vga.sequencer.eight_dot);
    EXPECT_EQ(char_at(m, 40, 12), ' ');
    EXPECT_EQ(attr_at(m, 40, 12), 0x07);
    // Runs to 256 because a mode set also restores glyph 255, the one load_font leaves alone.
    for (std::size_t code = 0; code < 256; ++code) {
        EXPECT_TRUE(std::equal(StandardFont8x16.begin() + code * 16,
                               StandardFont8x16.begin() + code * 16 + 16,
                               m.vga.font.begin() + code * 32))
            << code;
    }
}

TEST_F(Primitives, WaitVerticalRetraceReturnsAtTheStartOfTheNextRetrace) {
    wait_vertical_retrace();
    // Bit 3 of the VGA input status is set during vertical retrace.
    EXPECT_NE(m.vga.input_status(m.now_us) & 0x08, 0);
    // Already in a retrace: the next one is a whole frame (1/70.086 s) away.
    const std::uint64_t start = m.now_us;
    wait_vertical_retrace();
    EXPECT_NE(m.vga.input_status(m.now_us) & 0x08, 0);
    // A frame lasts about 14,268 us. Returning at once because a retrace is already under way
    // would give a difference near 0, far outside the 50 us tolerance.
    EXPECT_NEAR(static_cast<double>(m.now_us - start), 1e6 / 70.086, 50.0);
}

// ---- cells ----

TEST_F(Primitives, SetCellAttributeKeepsTheCharacterAndIgnoresCellsOffTheScreen) {
    fill_display(m, column_row_screen());
    const std::pair<int, int> on[] = {{1, 1}, {80, 25}, {40, 13}};
    for (const auto& [column, row] : on) {
        set_cell_attribute(column, row, 0xCE);
        EXPECT_EQ(attr_at(m, column, row), 0xCE);
        EXPECT_EQ(char_at(m, column, row), 0x20 + column);
    }
    const TextScreen before = read_display();
    // One cell past each edge. Rows follow each other in text memory, so column 81 of row 1 would
    // land on column 1 of row 2; comparing the whole display catches such a wrapped write.
    const std::pair<int, int> off[] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}};
    for (const auto& [column, row] : off) {
        set_cell_attribute(column, row, 0x99);
    }
    EXPECT_EQ(read_display(), before);
}

TEST_F(Primitives, DisplayCopiesAreTheCellsAtB800) {
    const TextScreen screen = column_row_screen();
    write_display(screen);
    // Reads the bytes directly, since an offset mistake shared by write_display and read_display
    // would cancel out in the round trip. Column 7 of row 3 is 2 * 80 + 6 = 166 cells in, at byte
    // 332, with the character first and the attribute after it.
    EXPECT_EQ(peek8(text_segment, static_cast<std::uint16_t>(cell_offset(7, 3))), 0x20 + 7);
    EXPECT_EQ(peek8(text_segment, static_cast<std::uint16_t>(cell_offset(7, 3) + 1)), 0x40 + 3);
    EXPECT_EQ(read_display(), screen);
}

} // namespace
} // namespace vorlane
