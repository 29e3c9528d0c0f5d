// Screen primitives: cursor, blink, text mode, keyboard buffer, retrace,
// cell attributes, boxes and the column-by-column reveal transitions.
#pragma once

#include <cstdint>

#include "common/text_screen.h"
#include "platform/heap.h"
#include "screen/key_codes.h"

namespace vorlane {

void hide_cursor();
void show_cursor();
void reset_text_mode();
void set_blinking(bool enabled);
void flush_bios_keyboard();
void discard_keys();
// Spins on input status 1 until the vertical retrace bit is `in_retrace`.
void wait_for_retrace_bit(bool in_retrace);
void wait_vertical_retrace();
std::uint8_t read_shift_flags();
bool ctrl_held();

void set_cell_attribute(int column, int row, std::uint8_t attribute);
void draw_box(int left, int right, int top, int bottom, std::uint8_t foreground,
              std::uint8_t background);
void open_box(int left, int right, int top, int bottom, std::uint8_t foreground,
              std::uint8_t background, unsigned delay_ms);

void reveal_columns(const TextScreen& source, bool right_to_left, unsigned delay_ms);
void reveal_columns_window(const TextScreen& source, bool right_to_left, unsigned delay_ms);
void reveal_columns_paired(const TextScreen& source, bool inward, unsigned delay_ms);
void reveal_columns_random(const TextScreen& source, unsigned delay_ms);

// The display (B800h:0000) as a TextScreen, and whole-screen copies.
TextScreen read_display();
void write_display(const TextScreen& screen);

// The display kept in a 4000-byte heap block while a sub-screen is up.
HeapBlock save_display_block();
TextScreen block_screen(const HeapBlock& block);
void restore_display_block(const HeapBlock& block);

// One key as the menus, the reader and the gallery read it: its code, and
// whether that is the second code of an extended key (the arrows move a bar
// only then).
struct MenuKey {
    std::uint8_t code = key_code::none;
    bool extended = false;
};

// Reads one key, both codes of an extended key, so no second code is left
// behind for the next read.
MenuKey read_menu_key();

} // namespace vorlane
