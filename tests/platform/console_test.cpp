/*
 * Checks the text console of an emulated machine by calling it and comparing the resulting text
 * memory, cursor and clock with expected values. The shared fixture fills the screen with a
 * pattern in which a misplaced cell shows, so a test starts from the pattern, applies the change
 * it expects and compares whole screens. A scripted host stands in for the front end: it advances
 * the clock and hands over queued key events when the machine waits. Some tests remove that host,
 * or put keys straight into the machine's queues, to control when input is seen. The random number
 * tests need no screen and build their own machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/memory.h"

namespace vorlane {
namespace {

constexpr int columns = 80;
constexpr int rows = 25;
constexpr std::uint8_t current_attr = 0x1E; // never used by the background pattern

// A front end for tests: time passes by the request, queued key events
// arrive one per wait, and a key wait with nothing left switches off.
class ScriptedHost : public Host {
  public:
    // Records the kind of wait first, then moves the clock, then delivers at most one event, so a
    // test can tell how many waits a call needed. A timed wait with no events left just lets its
    // time pass.
    void wait(Machine& m, WaitRequest request) override {
        waits.push_back(request.kind);
        m.now_us += request.us;
        if (!events.empty()) {
            m.key_queue.push(events.front());
            events.pop_front();
        } else if (request.kind == WaitKind::for_key) {
            // Without this throw a key read with no events left would ask for a key again and
            // again, and the test would hang.
            throw PowerOff{124};
        }
    }
    void bell(Machine&, BellSource) override { ++bells; }

    std::deque<KeyEvent> events;
    std::vector<WaitKind> waits;
    int bells = 0;
};

struct Cell {
    std::uint8_t character;
    std::uint8_t attribute;
    bool operator==(const Cell&) const = default;
};

using Screen = std::array<Cell, columns * rows>;

// Turns 1-based screen coordinates into a 0-based cell index: (1, 1) gives 0 and (80, 25) gives 24
// * 80 + 79 = 1999. It does no range check, so callers must stay on the screen.
std::size_t index_of(int column, int row) {
    return static_cast<std::size_t>((row - 1) * columns + (column - 1));
}

// Every row its own letter, every column its own attribute, so a moved row
// or a shifted cell shows.
Cell pattern_cell(int column, int row) {
    // With 25 rows the letters run from a to y without repeating. Attributes run from 81h to D0h,
    // all with bit 7 set, so 1Eh in a cell shows that the console wrote it.
    return {static_cast<std::uint8_t>('a' + (row - 1) % 26),
            static_cast<std::uint8_t>(0x80 | column)};
}

// Holds a machine whose host is the scripted one and whose screen is the pattern. The machine is
// declared before the scope because the scope is built from it.
class ConsoleTest : public ::testing::Test {
  protected:
    ConsoleTest() : scope(m) {
        m.host = &host;
        m.console.text_attr = current_attr;
        fill_pattern();
    }

    // Writes text memory directly rather than through the console, so the starting screen does not
    // depend on the code under test and the cursor stays where it was.
    void fill_pattern() {
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= columns; ++column) {
                set_cell(column, row, pattern_cell(column, row));
            }
        }
    }

    void set_cell(int column, int row, Cell cell) {
        auto text = m.memory.text_memory();
        // A cell takes two bytes, the character at the even offset and the attribute at the odd
        // one. Cell (2, 1) has index 1 and so uses bytes 2 and 3.
        text[index_of(column, row) * 2] = cell.character;
        text[index_of(column, row) * 2 + 1] = cell.attribute;
    }

    Cell cell(int column, int row) const {
        const auto text = m.memory.text_memory();
        return {text[index_of(column, row) * 2], text[index_of(column, row) * 2 + 1]};
    }

    // Takes a copy of all 2000 cells, which lets a test compare the whole screen at once and
    // notice a change outside the area it expected.
    Screen screen() const {
        Screen s{};
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= columns; ++column) {
                s[index_of(column, row)] = cell(column, row);
            }
        }
        return s;
    }

    // Computes the pattern afresh without reading the machine, so it still gives the starting
    // screen after the console has changed memory.
    static Screen pattern() {
        Screen s{};
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= columns; ++column) {
                s[index_of(column, row)] = pattern_cell(column, row);
            }
        }
        return s;
    }

    std::pair<int, int> cursor() const { return {m.console.wherex(), m.console.wherey()}; }

    std::string row_text(int row, int first, int last) const {
        std::string s;
        for (int column = first; column <= last; ++column) {
            s += static_cast<char>(cell(column, row).character);
        }
        return s;
    }

    Machine m{MachineProfile{}};
    MachineScope scope;
    ScriptedHost host;
};

// The pattern scrolled up one row, the new bottom row blank in the current attribute.
Screen scrolled(Screen s) {
    // Going from the top down, each row is read before it is overwritten. From the bottom up, row
    // 25 would be copied into all the rows above it.
    for (int row = 1; row < rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            s[index_of(column, row)] = s[index_of(column, row + 1)];
        }
    }
    for (int column = 1; column <= columns; ++column) {
        s[index_of(column, rows)] = {' ', current_attr};
    }
    return s;
}

// One write and its outcome. The cells in written are where characters land before any scroll, and
// the test applies the scroll afterwards.
struct WriteCase {
    const char* name;
    int column, row; // cursor before
    std::string text;
    int end_column, end_row;
    bool scrolls;
    std::vector<std::pair<int, int>> written; // cells holding the text's shown characters, in order
    int bells;
};

class ConsoleWrite : public ConsoleTest, public ::testing::WithParamInterface<WriteCase> {};

// Builds the expected screen from the pattern, the listed cells and an optional scroll, then
// compares it all, so a stray write anywhere fails the case.
TEST_P(ConsoleWrite, MovesTheCursorAndChangesOnlyWhatItShows) {
    const WriteCase& c = GetParam();
    m.console.gotoxy(c.column, c.row);
    m.console.write(c.text);

    EXPECT_EQ(cursor(), std::make_pair(c.end_column, c.end_row));
    Screen expected = pattern();
    std::size_t next = 0;
    for (const char ch : c.text) {
        // Bell, backspace, line feed and carriage return put nothing on the screen, so they use up
        // no entry of written.
        if (ch == 7 || ch == 8 || ch == 10 || ch == 13) {
            continue;
        }
        // If the case lists too few cells, at() throws instead of reading past the end. Too many
        // are caught by the size check after the loop.
        const auto [column, row] = c.written.at(next++);
        expected[index_of(column, row)] = {static_cast<std::uint8_t>(ch), current_attr};
    }
    // The scroll comes after the characters are placed: Q written at (80, 25) is expected at (80,
    // 24), above a blank row 25. This order fits cases whose scroll is the last effect of the
    // text.
    if (c.scrolls) {
        expected = scrolled(expected);
    }
    EXPECT_EQ(next, c.written.size());
    EXPECT_TRUE(screen() == expected);
    EXPECT_EQ(host.bells, c.bells);
}

// Wrapping, traced: from (79, 3), X and Y fill columns 79 and 80, Z lands at (1, 4), and the
// cursor ends at (2, 4). The last two cases fix when the scroll happens: filling column 80 of row
// 25 scrolls at once, filling column 79 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleWrite,
    ::testing::Values(
        WriteCase{"plain", 5, 3, "Hi", 7, 3, false, {{5, 3}, {6, 3}}, 0},
        WriteCase{"bell", 5, 3, "\a", 5, 3, false, {}, 1},
        WriteCase{"backspace_moves_left_without_erasing", 5, 3, "\b", 4, 3, false, {}, 0},
        WriteCase{"backspace_at_column_1_stays", 1, 3, "\b", 1, 3, false, {}, 0},
        WriteCase{"line_feed_keeps_the_column", 5, 3, "\n", 5, 4, false, {}, 0},
        WriteCase{"carriage_return", 5, 3, "\r", 1, 3, false, {}, 0},
        WriteCase{"line_end", 5, 3, "A\r\nB", 2, 4, false, {{5, 3}, {1, 4}}, 0},
        WriteCase{"wrap_after_column_80", 79, 3, "XYZ", 2, 4, false, {{79, 3}, {80, 3}, {1, 4}}, 0},
        WriteCase{"line_feed_on_row_25_scrolls", 5, 25, "\n", 5, 25, true, {}, 0},
        // The character lands on row 25 before the scroll moves it to row 24.
        WriteCase{"last_cell_scrolls", 80, 25, "Q", 1, 25, true, {{80, 25}}, 0},
        WriteCase{"no_scroll_before_the_last_cell", 79, 25, "Q", 80, 25, false, {{79, 25}}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, KeepsTheCursorWhereTheBiosKeepsIt) {
    m.console.gotoxy(10, 5);
    // Row 4 and column 9, counted from 0.
    EXPECT_EQ(m.memory.read16(bda::segment, bda::cursor_position), 0x0409);
    // Cell 4 * 80 + 9 = 329, the same position as the BIOS word but as a linear cell number.
    EXPECT_EQ(m.vga.crtc.cursor_location, 4 * 80 + 9); // the hardware cursor follows
    m.console.write("ab\r\n");
    // After ab the line end goes to column 1 of row 6, which is cell 400.
    EXPECT_EQ(m.vga.crtc.cursor_location, 5 * 80);
    // A cursor moved through the BIOS is where the console writes next.
    m.memory.write16(bda::segment, bda::cursor_position, 0x0A05);
    // The high byte 0Ah is row 10 and the low byte 05h is column 5, both counted from 0, so the
    // console reports column 6, row 11. It must therefore read the BIOS word and not a copy of its
    // own.
    EXPECT_EQ(cursor(), std::make_pair(6, 11));
    m.console.write('!');
    EXPECT_EQ(cell(6, 11), (Cell{'!', current_attr}));
}

TEST_F(ConsoleTest, GotoxyIgnoresCellsOffTheScreen) {
    // Each pair has at least one coordinate outside its range, just past an edge or far beyond it.
    // A clamping gotoxy would fail here, because the cursor must stay at (12, 7).
    const std::array<std::pair<int, int>, 7> off_screen = {
        {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-1, 5}, {200, 200}, {0, 0}}};
    m.console.gotoxy(12, 7);
    for (const auto& [column, row] : off_screen) {
        m.console.gotoxy(column, row);
        EXPECT_EQ(cursor(), std::make_pair(12, 7)) << column << "," << row;
    }
    // The two extreme corners are valid, so the limits are inclusive.
    m.console.gotoxy(80, 25);
    EXPECT_EQ(cursor(), std::make_pair(80, 25));
    m.console.gotoxy(1, 1);
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(ConsoleTest, ClrscrBlanksInTheCurrentAttributeAndHomes) {
    m.console.gotoxy(40, 12);
    m.console.clrscr();
    Screen blank;
    blank.fill({' ', current_attr});
    EXPECT_TRUE(screen() == blank);
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(ConsoleTest, ClreolBlanksFromTheCursorToColumn80) {
    m.console.gotoxy(10, 3);
    m.console.clreol();
    Screen expected = pattern();
    // The cell under the cursor is blanked too: columns 10 to 80 are 71 cells. The other rows and
    // columns 1 to 9 keep the pattern.
    for (int column = 10; column <= columns; ++column) {
        expected[index_of(column, 3)] = {' ', current_attr};
    }
    EXPECT_TRUE(screen() == expected);
    EXPECT_EQ(cursor(), std::make_pair(10, 3));
}

struct LineCase {
    const char* name;
    bool insert; // insline, else delline
    int row;     // the cursor's row (column 30)
    // (screen row, pattern row it must hold afterwards; 0: blank in the current attribute)
    std::vector<std::pair<int, int>> expect;
};

class ConsoleLines : public ConsoleTest, public ::testing::WithParamInterface<LineCase> {};

// The cursor must not move, even though whole rows do, and its column 30 must not limit the
// change: each listed row is checked across all 80 columns.
TEST_P(ConsoleLines, PushOrPullRowsAndBlankTheNewOne) {
    const LineCase& c = GetParam();
    m.console.gotoxy(30, c.row);
    if (c.insert) {
        m.console.insline();
    } else {
        m.console.delline();
    }
    EXPECT_EQ(cursor(), std::make_pair(30, c.row));
    for (const auto& [row, source] : c.expect) {
        for (int column = 1; column <= columns; ++column) {
            const Cell want = source == 0 ? Cell{' ', current_attr} : pattern_cell(column, source);
            // ASSERT ends the case at the first wrong cell, where EXPECT could report up to 80
            // failures for one misplaced row.
            ASSERT_EQ(cell(column, row), want) << "row " << row << " column " << column;
        }
    }
}

// Insertion at row 3 blanks row 3, moves old row 3 to row 4 and old row 24 to row 25, and loses
// old row 25. Deletion at row 3 brings old row 4 up to row 3 and leaves row 25 blank. At row 25
// both just blank that row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleLines,
    ::testing::Values(
        LineCase{"insert_mid", true, 3, {{1, 1}, {2, 2}, {3, 0}, {4, 3}, {12, 11}, {25, 24}}},
        LineCase{"insert_top", true, 1, {{1, 0}, {2, 1}, {25, 24}}},
        LineCase{"insert_bottom", true, 25, {{24, 24}, {25, 0}}},
        LineCase{"delete_mid", false, 3, {{2, 2}, {3, 4}, {4, 5}, {24, 25}, {25, 0}}},
        LineCase{"delete_top", false, 1, {{1, 2}, {24, 25}, {25, 0}}},
        LineCase{"delete_bottom", false, 25, {{24, 24}, {25, 0}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, ExtendedKeysReadAsZeroThenTheScanCode) {
    struct KeyCase {
        std::uint16_t word;
        std::vector<int> reads;
    };
    // The high byte of a word is the scan code and the low byte the character. 48h is 72, so both
    // Up keys read as 0 then 72, although the grey one carries E0h instead of 0.
    const std::array<KeyCase, 5> cases = {{
        {0x4800, {0, 72}}, // Up
        {0x48E0, {0, 72}}, // grey Up of an enhanced keyboard
        {0x1C0D, {13}},    // Enter
        {0x1E61, {'a'}},   // a
        {0x1800, {0, 24}}, // Alt+O
    }};
    for (const KeyCase& c : cases) {
        m.keyboard.store(static_cast<std::uint8_t>(c.word >> 8),
                         static_cast<std::uint8_t>(c.word & 0xFF));
    }
    for (const KeyCase& c : cases) {
        for (const int expected : c.reads) {
            // Asked before every read, also between the 0 and the scan code, so a half-read
            // extended key must still count as a waiting key.
            EXPECT_TRUE(m.console.keypressed()) << std::hex << c.word;
            EXPECT_EQ(static_cast<std::uint8_t>(m.console.readkey()), expected)
                << std::hex << c.word;
        }
    }
    EXPECT_FALSE(m.console.keypressed());
}

TEST_F(ConsoleTest, ReadkeyWaitsForAKey) {
    host.events = {KeyEvent{KeyEvent::Kind::press, 0x1F, 's'}};
    EXPECT_EQ(m.console.readkey(), 's');
    // One entry means the read waited just once and took the key that this wait brought.
    EXPECT_EQ(host.waits, std::vector<WaitKind>{WaitKind::for_key});
    // Nothing left to come: the next read waits for ever, which the host ends.
    EXPECT_THROW(m.console.readkey(), PowerOff);
}

TEST_F(ConsoleTest, KeypressedIsAPollThatLetsTimeAndKeysArrive) {
    // With no host the console has to advance the clock itself, and the event comes straight from
    // the machine's key queue.
    m.host = nullptr;
    m.key_queue.push(KeyEvent{KeyEvent::Kind::press, 0x1E, 'a'});
    EXPECT_TRUE(m.console.keypressed());
    EXPECT_EQ(m.now_us, key_poll_step_us);
    EXPECT_EQ(m.console.readkey(), 'a');
    EXPECT_FALSE(m.console.keypressed());
    // Two polls account for the whole time, so the read between them, which found its key already
    // there, took none.
    EXPECT_EQ(m.now_us, 2 * key_poll_step_us);
}

TEST_F(ConsoleTest, DelayLetsItsMillisecondsPass) {
    m.host = nullptr;
    m.console.delay(600);
    m.console.delay(0);
    EXPECT_EQ(m.now_us, 600'000u);
}

// Ctrl-Break, whichever console call sees it first: ^C and a line end at the
// cursor, then the program halts with 255.
class ConsoleBreak : public ConsoleTest {
  protected:
    // Runs after the base constructor has laid down the pattern, so the screen has to be cleared
    // first. It leaves ok in row 5 and the cursor at (3, 5), where ^C must appear.
    ConsoleBreak() {
        m.console.clrscr();
        m.console.gotoxy(1, 5);
        m.console.write("ok");
    }

    // Returns the code carried by the halt. If the call returns normally, the failure is recorded
    // and 0 comes back, which also fails the comparison with 255. Other exceptions pass through.
    std::uint16_t halt_code_of(void (*call)(Console&)) {
        try {
            call(m.console);
        } catch (const ProgramHalt& h) {
            return h.code;
        }
        ADD_FAILURE() << "no halt";
        return 0;
    }

    void expect_caret_c_after_ok() {
        // The fifth column must be blank: in the write test it shows that x was not printed after
        // ^C.
        EXPECT_EQ(row_text(5, 1, 5), "ok^C ");
        EXPECT_EQ(cursor(), std::make_pair(1, 6));
        // The pending mark has to be cleared once the break is handled, or a later console call
        // would see the same break again.
        EXPECT_FALSE(m.console.break_pending);
    }
};

TEST_F(ConsoleBreak, SeenByAKeyReadWaitingForAKey) {
    host.events = {KeyEvent{KeyEvent::Kind::ctrl_break}};
    EXPECT_EQ(halt_code_of([](Console& c) { c.readkey(); }), 255);
    expect_caret_c_after_ok();
}

TEST_F(ConsoleBreak, SeenByAKeyReadWithKeysWaiting) {
    m.keyboard.store(0x1E, 'a'); // typed before the break: never read
    m.key_queue.push(KeyEvent{KeyEvent::Kind::ctrl_break});
    m.key_queue.push(KeyEvent{KeyEvent::Kind::press, 0x30, 'b'}); // typed after it
    // This poll lets the queued break and b arrive, and still returns normally. The halt is left
    // to the read that follows, which must not return the waiting a.
    EXPECT_TRUE(m.console.keypressed());
    EXPECT_EQ(halt_code_of([](Console& c) { c.readkey(); }), 255);
    expect_caret_c_after_ok();
}

TEST_F(ConsoleBreak, SeenByAWrite) {
    m.key_queue.push(KeyEvent{KeyEvent::Kind::ctrl_break});
    // The delay lets the queued break arrive without halting, so the write is the first call to
    // act on it.
    m.console.delay(1);
    EXPECT_EQ(halt_code_of([](Console& c) { c.write('x'); }), 255);
    expect_caret_c_after_ok();
}

TEST_F(ConsoleBreak, SeenByTheSecondReadOfAnExtendedKey) {
    m.keyboard.store(0x48, 0);
    // Takes only the leading 0 and leaves scan code 48h owing. The break that arrives next must
    // win over it, so the second read halts instead of returning 72.
    EXPECT_EQ(m.console.readkey(), 0);
    m.key_queue.push(KeyEvent{KeyEvent::Kind::ctrl_break});
    m.console.delay(1);
    EXPECT_EQ(halt_code_of([](Console& c) { c.readkey(); }), 255);
    expect_caret_c_after_ok();
}

TEST(ConsoleRandom, FollowsTheRunTimeGeneratorForAGivenSeed) {
    Machine m(MachineProfile{});
    // Known answers of seed := seed * 134775813 + 1, result := (seed * n) >> 32.
    struct Draw {
        std::uint32_t range;
        std::uint32_t result;
    };
    // First draw: the seed becomes 2052196222, and times 100, shifted right by 32 bits, that gives
    // 47. In the last draw the range is 2^32 - 1, so the result is the new seed less 1.
    const std::array<Draw, 7> draws = {
        {{100, 47}, {100, 85}, {80, 7}, {0, 0}, {1, 0}, {4000, 468}, {0xFFFFFFFF, 4145603759u}}};
    m.console.rand_seed = 0x0D2D0719;
    for (const Draw& d : draws) {
        EXPECT_EQ(m.console.random(d.range), d.result) << d.range;
    }
    // The seed after seven steps. The draws with range 0 and 1 advance it too, although their
    // result is 0 whatever the seed.
    EXPECT_EQ(m.console.rand_seed, 0xF718E4B0u);
}

TEST(ConsoleRandom, StaysInRangeAndReachesEveryValue) {
    Machine m(MachineProfile{});
    for (const std::uint32_t range : {1u, 2u, 79u, 4001u}) {
        std::vector<bool> seen(range, false);
        // Forty draws per possible value, 160040 for range 4001, make it very unlikely that a
        // sound generator misses one.
        for (std::uint32_t i = 0; i < range * 40; ++i) {
            const std::uint32_t r = m.console.random(range);
            ASSERT_LT(r, range);
            seen[r] = true;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << range;
    }
}

TEST(ConsoleRandom, RandomizeSeedsFromTheTimeOfDay) {
    MachineProfile profile;
    // Fixes the start time in the profile, so the expected seed does not depend on the clock of
    // the computer running the test.
    profile.start_time_from_host = false;
    profile.start_time_seconds = 13 * 3600 + 45 * 60 + 7;
    Machine m(profile);
    m.now_us = 250'000; // 13:45:07.25
    m.console.randomize();
    // One byte for each part: 0Dh is 13, 2Dh is 45, 07h is 7 and 19h is 25.
    EXPECT_EQ(m.console.rand_seed, 0x0D2D0719u); // hour, minute, second, hundredths
    // Ten milliseconds are one hundredth of a second, so the low byte goes from 19h to 1Ah.
    m.now_us += 10'000;
    m.console.randomize();
    EXPECT_EQ(m.console.rand_seed, 0x0D2D071Au);
}

} // namespace
} // namespace vorlane
