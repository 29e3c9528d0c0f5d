/*
 * Draws the highlight bar, blanks the clock and scrolls whole screens for the menus. Each push
 * leaves the screen empty after its last step, so callers bring in new content next, often with
 * slide_in_from_above. The delays block until the move ends.
 */
#include "menus/menu_common.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "screen/pipe.h"
#include "screen/primitives.h"

namespace vorlane {

namespace {

constexpr int push_steps = 25;
constexpr int slide_steps = 27;
constexpr unsigned screen_step_ms = 10;
constexpr int clock_blanks = 21;

} // namespace

bool opens_quick_help(std::uint8_t code) {
    return code == key_code::backquote || code == key_code::tilde;
}

void blank_clock(int row) {
    gotoxy(3, row);
    write_pipe("|07" + std::string(clock_blanks, ' '));
}

void draw_entry_bar(int column, int row, std::string_view entry, bool highlighted, int bar_cells) {
    gotoxy(column, row);
    write_pipe(highlighted ? "|17" : "|16");
    // A negative count would turn into a huge size_t, hence the clamp; with 0 the bar is only as
    // wide as the entry.
    write_text(std::string(static_cast<std::size_t>(std::max(bar_cells, 0)), ' '));
    gotoxy(column, row);
    write_pipe(entry);
    // Ends the blue background so that later text does not inherit it.
    write_pipe("|16");
}

void push_screen_down() {
    for (int step = 0; step < push_steps; ++step) {
        gotoxy(1, 1);
        insline();
        delay(screen_step_ms);
    }
}

void push_screen_up() {
    for (int step = 0; step < push_steps; ++step) {
        gotoxy(1, 1);
        delline();
        delay(screen_step_ms);
    }
}

void slide_in_from_above(const TextScreen& source) {
    const TextScreen copy = source;
    for (int k = slide_steps - 1; k >= 0; --k) {
        // Rows 1 to 25 - k take source rows k + 1 to 25; the rest keep what
        // they had. The first step (k = 26) shows no row yet.
        if (k < screen_rows) {
            TextScreen shown = read_display();
            // At k = 24 only source row 25 lands, on row 1; k = 25 would start past the last row.
            const auto first = static_cast<std::ptrdiff_t>(cell_offset(1, k + 1));
            std::copy(copy.begin() + first, copy.end(), shown.begin());
            write_display(shown);
        }
        delay(screen_step_ms);
        discard_keys();
    }
}

} // namespace vorlane
