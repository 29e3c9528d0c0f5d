// The two list menus opened from the main menu: the scene articles (mode 1)
// and the pack reviews (mode 2). One key loop; the modes differ in their
// background, list position, bar, clock row, help page and transitions.
#include <string>

#include "common/settings.h"
#include "content/help_screen.h"
#include "content/page_keys.h"
#include "content/reader.h"
#include "data/menu_entries.h"
#include "data/screen_bank.h"
#include "idle/clock.h"
#include "idle/savers.h"
#include "menus/menu_common.h"
#include "menus/menus.h"
#include "platform/console.h"
#include "screen/palette.h"
#include "screen/pipe.h"
#include "screen/primitives.h"
#include "settings/options_menu.h"

namespace vorlane {

namespace {

struct ListLayout {
    const EntryTable& entries;
    int column;                 // of every entry
    int top;                    // entry i on row top + i
    int bar_cells;              // blanks of the highlight bar before the entry
    ClockRow clock;             // where the menu's clock is
    HelpKind help;              // the page F1 opens
    std::uint8_t first_section; // section of entry 1
    std::uint8_t section_kind;  // read_section's kind
    bool status_line;           // the menu writes its own status line
};

const ListLayout ArticleLayout{.entries = ArticleEntries,
                               .column = 4,
                               .top = 7,
                               .bar_cells = 72,
                               .clock = ClockRow::row_24,
                               .help = HelpKind::full_screen_page,
                               .first_section = 3,
                               .section_kind = article_kind,
                               .status_line = false};
const ListLayout ReviewLayout{.entries = ReviewEntries,
                              .column = 33,
                              .top = 5,
                              .bar_cells = 0,
                              .clock = ClockRow::row_25,
                              .help = HelpKind::main_menu,
                              .first_section = 1,
                              .section_kind = review_kind,
                              .status_line = true};

constexpr std::string_view article_title = "|15scene articles|07!";
constexpr int title_row = 6;
constexpr int panel_left = 33;
constexpr int panel_right = 48;
constexpr unsigned panel_row_ms = 40;
constexpr unsigned wipe_column_ms = 5;

bool animated() {
    return settings.menu_animation != 0;
}

int entry_count(const ListLayout& layout) {
    return static_cast<int>(layout.entries.count);
}

void draw_entry(const ListLayout& layout, int index, bool highlighted) {
    draw_entry_bar(layout.column, layout.top + index,
                   layout.entries.entries[static_cast<std::size_t>(index - 1)], highlighted,
                   layout.bar_cells);
}

// One row of the review panel blanked; with the animation on, the three cells
// ahead of it in `direction` (+1 below, -1 above) are shaded white, grey and
// dark grey first. The clock ticks after the row.
void blank_panel_row(int row, int direction) {
    for (int column = panel_left; column <= panel_right; ++column) {
        if (animated()) {
            set_cell_attribute(column, row + 3 * direction, 0x0F);
            set_cell_attribute(column, row + 2 * direction, 0x07);
            set_cell_attribute(column, row + direction, 0x08);
        }
        gotoxy(column, row);
        write_pipe("|07|16 ");
    }
    draw_clock(ClockRow::row_25);
    discard_keys();
    if (animated()) {
        delay(panel_row_ms);
    }
}

void open_review_panel() {
    for (int row = 6; row <= 19; ++row) {
        blank_panel_row(row, 1);
    }
    write_display(ScreenBank[screen_index::pack_reviews]);
    draw_status_line(2);
}

void close_review_panel() {
    for (int row = 21; row >= 8; --row) {
        blank_panel_row(row, -1);
    }
}

void bring_in_article_list() {
    const TextScreen& background = ScreenBank[screen_index::scene_articles];
    if (animated()) {
        push_screen_up();
        slide_in_from_above(background);
    } else {
        write_display(background);
    }
    write_pipe_centred(article_title, title_row);
}

void draw_list(const ListLayout& layout) {
    for (int index = 1; index <= entry_count(layout); ++index) {
        gotoxy(layout.column, layout.top + index);
        write_pipe(layout.entries.entries[static_cast<std::size_t>(index - 1)]);
    }
    draw_entry(layout, 1, true);
}

// Enter: the entry's section in the reader, then the list wiped back in
// column by column with the same entry highlighted.
void open_section(const ListLayout& layout, int index) {
    if (index < 1 || index > entry_count(layout)) {
        return;
    }
    blank_clock(screen_row_of(layout.clock));
    const HeapBlock list_screen = save_display_block();
    menu_screen_copy = read_display();
    if (animated()) {
        if (layout.status_line) {
            fade_out();
        } else {
            push_screen_down();
        }
    }
    read_section(static_cast<std::uint8_t>(layout.first_section + index - 1), layout.section_kind);
    discard_keys();
    if (animated()) {
        reveal_columns(menu_screen_copy, false, wipe_column_ms);
    }
    restore_display_block(list_screen);
}

// Acts on one key after the bar is drawn; true when the key leaves the menu.
bool act_on_key(const ListLayout& layout, int index, std::uint8_t code) {
    if (code == key_code::enter) {
        open_section(layout, index);
        if (layout.status_line) {
            draw_status_line(2);
        }
        flush_bios_keyboard();
        return false;
    }
    if (code == key_code::f1) {
        show_help_screen(layout.help);
        if (layout.status_line) {
            draw_status_line(2);
        }
        return false;
    }
    // The key that closes the quick help goes on below: the options, the
    // saver and Esc (handed back as 0) act on it, Enter and F1 do not.
    if (opens_quick_help(code)) {
        quick_help(code);
    }
    if (options_or_saver_key(code, {.clock = layout.clock}) && code == key_code::alt_o &&
        settings.timer_animation == 0) {
        blank_clock(screen_row_of(layout.clock));
    }
    return code == key_code::escape;
}

int moved_entry(const ListLayout& layout, int index, MenuKey key) {
    if (!key.extended) {
        return index;
    }
    if (key.code == key_code::up) {
        return index == 1 ? entry_count(layout) : index - 1;
    }
    if (key.code == key_code::down) {
        return index == entry_count(layout) ? 1 : index + 1;
    }
    return index;
}

} // namespace

void list_menu(std::uint8_t mode) {
    const bool reviews = mode == 2;
    const ListLayout& layout = reviews ? ReviewLayout : ArticleLayout;
    if (reviews) {
        blank_clock(screen_row_of(layout.clock));
    }
    const HeapBlock caller = save_display_block();
    discard_keys();
    if (reviews) {
        open_review_panel();
    } else {
        bring_in_article_list();
    }
    draw_list(layout);

    int index = 1;
    bool done = false;
    while (!done) {
        wait_for_key(layout.clock);
        const int previous_index = index;
        const MenuKey key = read_menu_key();
        index = moved_entry(layout, index, key);
        draw_entry(layout, previous_index, false);
        draw_entry(layout, index, true);
        done = act_on_key(layout, index, key.code);
    }

    write_pipe("|16|07");
    if (animated()) {
        if (reviews) {
            close_review_panel();
        } else {
            push_screen_up();
            slide_in_from_above(block_screen(caller));
        }
    }
    restore_display_block(caller);
}

} // namespace vorlane
