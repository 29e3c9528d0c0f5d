// The top-ten menu: the ten selected ANSI screens and the summary of the
// selection, on its own background. It waits on the keyboard alone: no
// clock, no screen saver, no help or option keys.
#include "common/settings.h"
#include "content/gallery.h"
#include "content/reader.h"
#include "data/menu_entries.h"
#include "data/screen_bank.h"
#include "menus/menu_common.h"
#include "menus/menus.h"
#include "platform/console.h"
#include "screen/palette.h"
#include "screen/pipe.h"
#include "screen/primitives.h"

namespace vorlane {

namespace {

constexpr int entry_column = 3;
constexpr int list_top = 7; // entry i on row list_top + i
constexpr int entry_count = static_cast<int>(TopTenEntries.size());
constexpr int bar_cells = 72; // columns 3 to 74
constexpr int last_letter = 10;
constexpr int summary_entry = 12;

std::string_view entry_text(int index) {
    return TopTenEntries[static_cast<std::size_t>(index - 1)];
}

bool is_gap(int index) {
    return index >= 1 && index <= entry_count && entry_text(index).empty();
}

int row_of(int index) {
    return list_top + index;
}

void draw_entry(int index, bool highlighted) {
    draw_entry_bar(entry_column, row_of(index), entry_text(index), highlighted, bar_cells);
}

// The background with every entry on it and the bar on `index`. The entries
// are written over the background's own copy of the list, so the menu reads
// the same whatever the picture holds.
void draw_menu_screen(int index) {
    write_display(ScreenBank[screen_index::top_ten]);
    for (int i = 1; i <= entry_count; ++i) {
        gotoxy(entry_column, row_of(i));
        write_pipe(entry_text(i));
    }
    draw_entry(index, true);
}

// The entry above (-1) or below (+1), over the gap row, wrapping at both ends.
int next_entry(int index, int direction) {
    index += direction;
    if (is_gap(index)) {
        index += direction;
    }
    if (index < 1) {
        return entry_count;
    }
    if (index > entry_count) {
        return 1;
    }
    return index;
}

// Enter: the letter in the gallery or the summary in the reader, then the
// menu back with the same entry highlighted, always faded in.
void open_entry(int index) {
    if (index >= 1 && index <= last_letter) {
        show_gallery_image(static_cast<std::uint8_t>(index));
    } else if (index == summary_entry) {
        fade_out();
        read_summary();
        fade_out();
    }
    draw_menu_screen(index);
    fade_in();
}

} // namespace

void top_ten_menu() {
    const bool animated = settings.menu_animation != 0;
    if (animated) {
        fade_out();
    } else {
        clrscr();
    }
    int index = 1;
    draw_menu_screen(index);
    if (animated) {
        fade_in();
    }
    bool done = false;
    while (!done) {
        const MenuKey key = read_menu_key();
        const int previous_index = index;
        if (key.extended && key.code == key_code::up) {
            index = next_entry(index, -1);
        } else if (key.extended && key.code == key_code::down) {
            index = next_entry(index, 1);
        }
        draw_entry(previous_index, false);
        draw_entry(index, true);
        if (key.code == key_code::enter) {
            open_entry(index);
        } else if (key.code == key_code::escape) {
            done = true;
        }
    }
    write_pipe("|16|07");
    set_blinking(true);
    if (animated) {
        fade_out();
    }
}

} // namespace vorlane
