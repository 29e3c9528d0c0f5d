#include "platform/console.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/pc.h"

namespace vorlane {

namespace {

inline constexpr int columns = 80;
inline constexpr int rows = 25;
inline constexpr std::size_t cell_bytes = 2;
inline constexpr std::size_t row_bytes = columns * cell_bytes;

inline constexpr char bell_char = 7;
inline constexpr char backspace_char = 8;
inline constexpr char line_feed_char = 10;
inline constexpr char carriage_return_char = 13;
inline constexpr std::uint8_t blank = 0x20;

inline constexpr std::uint16_t ctrl_break_exit_code = 255;

// The run time's generator: a 32-bit linear congruence.
inline constexpr std::uint32_t rand_multiplier = 134775813;

// Byte offset of a cell in the text page; column 1..80, row 1..25.
std::size_t cell_offset(int column, int row) {
    return (static_cast<std::size_t>(row - 1) * columns + static_cast<std::size_t>(column - 1)) *
           cell_bytes;
}

bool on_screen(int column, int row) {
    return column >= 1 && column <= columns && row >= 1 && row <= rows;
}

} // namespace

Console::Console(Machine& machine) : machine_(machine) {}

void Console::write(char c) {
    check_break();
    const Position at = cursor();
    switch (c) {
    case bell_char:
        machine_.bell(BellSource::console);
        break;
    case backspace_char:
        if (at.column > 1) {
            set_cursor(at.column - 1, at.row);
        }
        break;
    case line_feed_char:
        line_feed(at);
        break;
    case carriage_return_char:
        set_cursor(1, at.row);
        break;
    default:
        put(static_cast<std::uint8_t>(c));
        break;
    }
}

void Console::write(std::string_view text) {
    for (const char c : text) {
        write(c);
    }
}

void Console::gotoxy(int column, int row) {
    if (on_screen(column, row)) {
        set_cursor(column, row);
    }
}

int Console::wherex() const {
    return cursor().column;
}

int Console::wherey() const {
    return cursor().row;
}

void Console::clrscr() {
    for (int row = 1; row <= rows; ++row) {
        blank_row(row, 1);
    }
    set_cursor(1, 1);
}

void Console::clreol() {
    const Position at = cursor();
    blank_row(at.row, at.column);
}

void Console::insline() {
    const Position at = cursor();
    for (int row = rows; row > at.row; --row) {
        copy_row(row - 1, row);
    }
    blank_row(at.row, 1);
}

void Console::delline() {
    const Position at = cursor();
    for (int row = at.row; row < rows; ++row) {
        copy_row(row + 1, row);
    }
    blank_row(rows, 1);
}

// The key-waiting test and the key read go through the keyboard BIOS
// (int 16h functions 01h and 00h), as the run time's do.
bool Console::keypressed() {
    if (pending_scan_ >= 0) {
        return true;
    }
    Registers r;
    r.set_ah(0x01);
    machine_.intr(0x16, r);
    return !r.zero;
}

char Console::readkey() {
    check_break();
    if (pending_scan_ >= 0) {
        const auto second = static_cast<char>(pending_scan_);
        pending_scan_ = -1;
        return second;
    }
    Registers r;
    r.set_ah(0x00);
    machine_.intr(0x16, r);
    const std::uint16_t key = r.ax;
    // A Ctrl-Break during the wait left a zero word in the buffer: the read ends the program.
    check_break();
    const auto character = static_cast<std::uint8_t>(key & 0xFF);
    if (character == 0x00 || character == 0xE0) {
        pending_scan_ = key >> 8;
        return 0;
    }
    return static_cast<char>(character);
}

void Console::delay(unsigned ms) {
    machine_.wait({WaitKind::delay, static_cast<std::uint64_t>(ms) * 1000});
}

// The seed is the DOS time of day as CX:DX: hour, minute, second, hundredths.
void Console::randomize() {
    const TimeOfDay t = machine_.dos.time_of_day();
    rand_seed = (static_cast<std::uint32_t>(t.hour & 0xFF) << 24) |
                (static_cast<std::uint32_t>(t.minute & 0xFF) << 16) |
                (static_cast<std::uint32_t>(t.second & 0xFF) << 8) |
                static_cast<std::uint32_t>(t.hundredths & 0xFF);
}

std::uint32_t Console::random(std::uint32_t range) {
    rand_seed = rand_seed * rand_multiplier + 1;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(rand_seed) * range) >> 32);
}

// Ctrl-Break seen: the run time shows ^C on its own line and ends the
// program with exit code 255; the exit procedures still run.
void Console::check_break() {
    if (!break_pending) {
        return;
    }
    break_pending = false;
    pending_scan_ = -1;
    write("^C\r\n");
    halt(ctrl_break_exit_code);
}

// The cursor of page 0 as the BIOS keeps it (column low byte, row high byte,
// both from 0), held to the screen if a program stored a cell off it.
Console::Position Console::cursor() const {
    const std::uint16_t word = machine_.memory.read16(bda::segment, bda::cursor_position);
    const int column = std::min(word & 0xFF, columns - 1);
    const int row = std::min(word >> 8, rows - 1);
    return {column + 1, row + 1};
}

void Console::set_cursor(int column, int row) {
    const auto column_byte = static_cast<std::uint8_t>(column - 1);
    const auto row_byte = static_cast<std::uint8_t>(row - 1);
    machine_.memory.write16(bda::segment, bda::cursor_position,
                            static_cast<std::uint16_t>((row_byte << 8) | column_byte));
    // The video BIOS moves the hardware cursor (function 02h, page 0).
    Registers r;
    r.set_ah(0x02);
    r.set_bh(0);
    r.set_dh(row_byte);
    r.set_dl(column_byte);
    machine_.intr(0x10, r);
}

// Shows a character at the cursor and advances, wrapping after column 80
// and scrolling after the last cell of row 25.
void Console::put(std::uint8_t c) {
    const Position at = cursor();
    const auto text = machine_.memory.text_memory();
    const std::size_t offset = cell_offset(at.column, at.row);
    text[offset] = c;
    text[offset + 1] = text_attr;
    if (at.column < columns) {
        set_cursor(at.column + 1, at.row);
    } else {
        line_feed({1, at.row});
    }
}

void Console::line_feed(Position at) {
    if (at.row < rows) {
        set_cursor(at.column, at.row + 1);
    } else {
        scroll_up();
        set_cursor(at.column, rows);
    }
}

void Console::scroll_up() {
    for (int row = 1; row < rows; ++row) {
        copy_row(row + 1, row);
    }
    blank_row(rows, 1);
}

void Console::copy_row(int from, int to) {
    const auto text = machine_.memory.text_memory();
    const auto source = text.subspan(cell_offset(1, from), row_bytes);
    std::copy(source.begin(), source.end(),
              text.begin() + static_cast<std::ptrdiff_t>(cell_offset(1, to)));
}

// Blanks in the current attribute from `first_column` to column 80 of a row.
void Console::blank_row(int row, int first_column) {
    const auto text = machine_.memory.text_memory();
    for (int column = first_column; column <= columns; ++column) {
        const std::size_t offset = cell_offset(column, row);
        text[offset] = blank;
        text[offset + 1] = text_attr;
    }
}

void write_text(std::string_view text) {
    machine().console.write(text);
}
void write_char(char c) {
    machine().console.write(c);
}
void write_line_end() {
    machine().console.write("\r\n");
}
void gotoxy(int column, int row) {
    machine().console.gotoxy(column, row);
}
int wherex() {
    return machine().console.wherex();
}
int wherey() {
    return machine().console.wherey();
}
std::uint8_t text_attr() {
    return machine().console.text_attr;
}
void set_text_attr(std::uint8_t attribute) {
    machine().console.text_attr = attribute;
}
void clrscr() {
    machine().console.clrscr();
}
void clreol() {
    machine().console.clreol();
}
void insline() {
    machine().console.insline();
}
void delline() {
    machine().console.delline();
}
bool keypressed() {
    return machine().console.keypressed();
}
char readkey() {
    return machine().console.readkey();
}
bool key_code_pending() {
    return machine().console.code_pending();
}
void delay(unsigned ms) {
    machine().console.delay(ms);
}
void randomize() {
    machine().console.randomize();
}
std::uint32_t random(std::uint32_t range) {
    return machine().console.random(range);
}

} // namespace vorlane
