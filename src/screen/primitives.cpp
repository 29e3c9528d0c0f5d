// Screen primitives: the cursor, blink and text mode through the video
// BIOS, the keyboard buffer, the vertical retrace, single cells, framed
// boxes and the column-by-column reveal transitions. Everything here writes
// the display directly, without the console's cursor or attribute.
#include "screen/primitives.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "platform/registers.h"
#include "screen/pipe.h"

namespace vorlane {

namespace {

// Video BIOS, interrupt 10h.
constexpr std::uint8_t video_interrupt = 0x10;
constexpr std::uint16_t set_mode_80x25_colour = 0x0003; // fn 00h, mode 03h
constexpr std::uint16_t set_cursor_shape = 0x0100;      // fn 01h, CH start, CL end
constexpr std::uint16_t read_cursor = 0x0300;           // fn 03h, page in BH
constexpr std::uint16_t toggle_blink = 0x1003;          // fn 10h subfn 03h, BL 1 blink
constexpr std::uint16_t cursor_off_bit = 0x2000;        // bit 5 of the start line (CH)
constexpr std::uint16_t start_line_bits = 0x1F00;       // bits 0-4 of the start line
constexpr std::uint16_t end_line_bits = 0x00FF;

// Keyboard BIOS, interrupt 16h.
constexpr std::uint8_t keyboard_interrupt = 0x16;
constexpr std::uint16_t read_shift_state = 0x0200; // fn 02h: AL the shift flags

// Box characters of code page 437.
constexpr char box_top_left = '\xDA';
constexpr char box_top_right = '\xBF';
constexpr char box_bottom_left = '\xC0';
constexpr char box_bottom_right = '\xD9';
constexpr char box_horizontal = '\xC4';
constexpr char box_vertical = '\xB3';
constexpr char box_inside = ' ';

// The first and last columns and rows the reveal transitions cover.
constexpr int window_first_column = 15;
constexpr int window_last_column = 65;
constexpr int window_first_row = 5;
constexpr int window_last_row = 22;
constexpr int random_first_column = 80; // the random reveal always starts here

std::span<std::uint8_t> display() {
    return memory_span(text_segment, 0, text_screen_bytes);
}

std::uint16_t cursor_shape() {
    Registers r;
    r.ax = read_cursor;
    intr(video_interrupt, r);
    return r.cx;
}

void set_shape(std::uint16_t shape) {
    Registers r;
    r.ax = set_cursor_shape;
    r.cx = shape;
    intr(video_interrupt, r);
}

void put_char(int column, int row, char c, std::uint8_t foreground, std::uint8_t background) {
    put_text_direct(column, row, std::string_view(&c, 1), foreground, background);
}

// One row of a box: the two ends and the cells between, each of the cells
// between followed by discard_keys.
void draw_box_row(int left, int right, int row, char first, char between, char last,
                  std::uint8_t foreground, std::uint8_t background) {
    put_char(left, row, first, foreground, background);
    for (int x = left + 1; x <= right - 1; ++x) {
        put_char(x, row, between, foreground, background);
        discard_keys();
    }
    put_char(right, row, last, foreground, background);
}

// Copies the cells of one column, rows first_row..last_row, from the source
// onto the display.
void copy_column(const TextScreen& source, int column, int first_row, int last_row) {
    const std::span<std::uint8_t> screen = display();
    for (int row = first_row; row <= last_row; ++row) {
        const std::size_t at = cell_offset(column, row);
        screen[at] = source[at];
        screen[at + 1] = source[at + 1];
    }
}

// A reveal step: its columns copied, then the wait.
void reveal_step(const TextScreen& source, std::initializer_list<int> columns, int first_row,
                 int last_row, unsigned delay_ms) {
    for (const int column : columns) {
        copy_column(source, column, first_row, last_row);
    }
    delay(delay_ms);
}

// One column after another from `first` to `last` (either direction).
void reveal_sweep(const TextScreen& source, int first, int last, int first_row, int last_row,
                  unsigned delay_ms) {
    const int step = first <= last ? 1 : -1;
    for (int column = first;; column += step) {
        reveal_step(source, {column}, first_row, last_row, delay_ms);
        if (column == last) {
            break;
        }
    }
}

// A key waits when the console still holds the second code of an extended
// key whose first code was read alone, or when the BIOS buffer's head and
// tail differ: what the console's key-waiting test sees, but asked without
// letting machine time pass. draw_box drops keys after every cell, and a box
// must still open at the pace of its own delay; keys typed meanwhile reach
// the buffer at the transitions' waits.
bool key_waiting_now() {
    return key_code_pending() ||
           peek16(bda::segment, bda::keyboard_head) != peek16(bda::segment, bda::keyboard_tail);
}

bool in_screen(int column, int row) {
    return column >= 1 && column <= screen_columns && row >= 1 && row <= screen_rows;
}

} // namespace

void hide_cursor() {
    set_shape(static_cast<std::uint16_t>(cursor_shape() | cursor_off_bit));
}

void show_cursor() {
    set_shape(static_cast<std::uint16_t>(cursor_shape() & (start_line_bits | end_line_bits)));
}

void reset_text_mode() {
    Registers r;
    r.ax = set_mode_80x25_colour;
    intr(video_interrupt, r);
}

void set_blinking(bool enabled) {
    Registers r;
    r.ax = toggle_blink;
    r.bx = enabled ? 1 : 0; // BH = 0
    intr(video_interrupt, r);
}

void flush_bios_keyboard() {
    poke16(bda::segment, bda::keyboard_tail, peek16(bda::segment, bda::keyboard_head));
}

void discard_keys() {
    while (key_waiting_now()) {
        if (readkey() == 0) {
            readkey(); // the second code of an extended key
        }
    }
}

void wait_for_retrace_bit(bool in_retrace) {
    while (((port_in(ports::input_status) & ports::vertical_retrace_bit) != 0) != in_retrace) {
    }
}

void wait_vertical_retrace() {
    wait_for_retrace_bit(false);
    wait_for_retrace_bit(true);
}

std::uint8_t read_shift_flags() {
    Registers r;
    r.ax = read_shift_state;
    intr(keyboard_interrupt, r);
    return r.al();
}

bool ctrl_held() {
    return (read_shift_flags() & shift::ctrl) != 0;
}

void set_cell_attribute(int column, int row, std::uint8_t attribute) {
    if (in_screen(column, row)) {
        display()[cell_offset(column, row) + 1] = attribute;
    }
}

void draw_box(int left, int right, int top, int bottom, std::uint8_t foreground,
              std::uint8_t background) {
    draw_box_row(left, right, top, box_top_left, box_horizontal, box_top_right, foreground,
                 background);
    for (int y = top + 1; y <= bottom - 1; ++y) {
        draw_box_row(left, right, y, box_vertical, box_inside, box_vertical, foreground,
                     background);
        discard_keys();
    }
    draw_box_row(left, right, bottom, box_bottom_left, box_horizontal, box_bottom_right, foreground,
                 background);
}

void open_box(int left, int right, int top, int bottom, std::uint8_t foreground,
              std::uint8_t background, unsigned delay_ms) {
    const int centre = (left + right) / 2;
    const int half = (right - left) / 2;
    for (int i = 1; i <= half; ++i) {
        draw_box(centre - i, centre + i, top, bottom, foreground, background);
        delay(delay_ms);
        discard_keys();
    }
    if ((right - left) % 2 != 0) {
        draw_box(left, right, top, bottom, foreground, background);
    }
}

void reveal_columns(const TextScreen& source, bool right_to_left, unsigned delay_ms) {
    const TextScreen copy = source;
    if (right_to_left) {
        reveal_sweep(copy, screen_columns, 1, 1, screen_rows, delay_ms);
    } else {
        reveal_sweep(copy, 1, screen_columns, 1, screen_rows, delay_ms);
    }
}

void reveal_columns_window(const TextScreen& source, bool right_to_left, unsigned delay_ms) {
    const TextScreen copy = source;
    if (right_to_left) {
        reveal_sweep(copy, window_last_column, window_first_column, window_first_row,
                     window_last_row, delay_ms);
    } else {
        reveal_sweep(copy, window_first_column, window_last_column, window_first_row,
                     window_last_row, delay_ms);
    }
}

void reveal_columns_paired(const TextScreen& source, bool inward, unsigned delay_ms) {
    const TextScreen copy = source;
    constexpr int pairs = screen_columns / 2;
    for (int step = 1; step <= pairs; ++step) {
        // Inward: (1, 80) first; outward: (40, 41) first.
        const int left = inward ? step : pairs + 1 - step;
        reveal_step(copy, {left, screen_columns + 1 - left}, 1, screen_rows, delay_ms);
    }
}

void reveal_columns_random(const TextScreen& source, unsigned delay_ms) {
    const TextScreen copy = source;
    randomize();
    std::array<bool, screen_columns + 1> shown{}; // indexed by column 1-80
    shown[random_first_column] = true;
    reveal_step(copy, {random_first_column}, 1, screen_rows, delay_ms);
    for (int remaining = screen_columns - 1; remaining > 0; --remaining) {
        int column = 0;
        do {
            column = static_cast<int>(random(screen_columns - 1)) + 1; // 1-79
        } while (shown[static_cast<std::size_t>(column)]);
        shown[static_cast<std::size_t>(column)] = true;
        reveal_step(copy, {column}, 1, screen_rows, delay_ms);
    }
}

TextScreen read_display() {
    TextScreen screen{};
    const std::span<const std::uint8_t> cells = display();
    std::copy(cells.begin(), cells.end(), screen.begin());
    return screen;
}

void write_display(const TextScreen& screen) {
    std::copy(screen.begin(), screen.end(), display().begin());
}

MenuKey read_menu_key() {
    const auto first = static_cast<std::uint8_t>(readkey());
    if (first != 0) {
        return {first, false};
    }
    return {static_cast<std::uint8_t>(readkey()), true};
}

HeapBlock save_display_block() {
    HeapBlock block = heap_get(static_cast<std::uint32_t>(text_screen_bytes));
    const TextScreen shown = read_display();
    std::copy(shown.begin(), shown.end(), block.bytes().begin());
    return block;
}

TextScreen block_screen(const HeapBlock& block) {
    TextScreen screen{};
    std::copy_n(block.bytes().begin(), screen.size(), screen.begin());
    return screen;
}

void restore_display_block(const HeapBlock& block) {
    write_display(block_screen(block));
}

} // namespace vorlane
