// The F1 help pages: a built-in page opened from the middle outwards over the
// menu or reader, closed from the edges inwards on any key.
#include "content/help_screen.h"

#include <string>

#include "data/screen_bank.h"
#include "platform/console.h"
#include "screen/pipe.h"
#include "screen/primitives.h"

namespace vorlane {

namespace {

constexpr unsigned reveal_step_ms = 10;

// What the caller's screen loses before it is saved: the status line on row 25
// (the caller writes it again) or the clock on row 24 (the next clock pass does).
void clear_for_kind(HelpKind kind) {
    if (kind == HelpKind::main_menu) {
        gotoxy(1, screen_rows);
        clreol();
    } else if (kind == HelpKind::full_screen_page) {
        gotoxy(3, 24);
        write_pipe("|07" + std::string(22, ' '));
    }
}

const TextScreen& help_page(HelpKind kind) {
    return ScreenBank[kind == HelpKind::reader ? screen_index::reader_help
                                               : screen_index::main_menu_help];
}

} // namespace

void show_help_screen(HelpKind kind) {
    clear_for_kind(kind);
    const HeapBlock saved = save_display_block();
    const TextScreen closing_copy = read_display();
    discard_keys();
    reveal_columns_paired(help_page(kind), false, reveal_step_ms);
    write_display(help_page(kind));
    discard_keys();  // keys typed while the page opened do not close it
    read_menu_key(); // any key closes the page; both codes of an extended one
    discard_keys();
    reveal_columns_paired(closing_copy, true, reveal_step_ms);
    discard_keys();
    restore_display_block(saved);
    discard_keys();
    flush_bios_keyboard();
}

} // namespace vorlane
