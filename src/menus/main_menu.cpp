// The main menu: the magazine's main loop. Twelve slots, eight of them
// entries, a bar that skips the empty ones, the clock on row 25, the quick
// help, the help page, the options, the savers and two hidden words.
#include "menus/main_menu.h"

#include <array>
#include <string_view>

#include "common/settings.h"
#include "content/help_screen.h"
#include "content/page_keys.h"
#include "content/reader.h"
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

TextScreen menu_screen_copy{};

namespace {

// Slot i on row i + 5; an empty slot can never be selected.
constexpr std::array<std::string_view, 12> MainMenuSlots{
    "|07  editor notes  ",
    "",
    "|07 scene articles ",
    "",
    "|07  pack reviews  ",
    "|07 top ten groups ",
    "|07    top ten!    ",
    "",
    "|07 member listing ",
    "|07   sites info   ",
    "",
    "|07     exit       ",
};

namespace slot {
inline constexpr int editor_notes = 1;
inline constexpr int scene_articles = 3;
inline constexpr int pack_reviews = 5;
inline constexpr int top_ten_groups = 6;
inline constexpr int top_ten = 7;
inline constexpr int member_listing = 9;
inline constexpr int sites_info = 10;
inline constexpr int exit = 12;
} // namespace slot

constexpr int slot_count = static_cast<int>(MainMenuSlots.size());
constexpr int slot_column = 33;
constexpr int slot_cells = 16;
constexpr int first_slot_row = 5; // slot i on row 5 + i
constexpr unsigned wipe_column_ms = 5;
constexpr std::uint8_t main_status = 1;

constexpr std::string_view picture_word = "velko";
constexpr std::string_view cartoon_word = "dewmed";

bool animated() {
    return settings.menu_animation != 0;
}

std::string_view slot_label(int slot) {
    return MainMenuSlots[static_cast<std::size_t>(slot - 1)];
}

bool is_empty_slot(int slot) {
    return slot >= 1 && slot <= slot_count && slot_label(slot).empty();
}

void draw_slot(int slot, bool highlighted) {
    draw_entry_bar(slot_column, first_slot_row + slot, slot_label(slot), highlighted, slot_cells);
}

void draw_menu() {
    write_display(ScreenBank[screen_index::main_menu]);
    draw_status_line(main_status);
    for (int slot = 1; slot <= slot_count; ++slot) {
        if (!is_empty_slot(slot)) {
            gotoxy(slot_column, first_slot_row + slot);
            write_pipe(slot_label(slot));
        }
    }
    draw_slot(1, true);
}

// The slot above (-1) or below (+1), over one empty slot; the wrap comes later.
int moved_slot(int slot, int direction) {
    slot += direction;
    if (is_empty_slot(slot)) {
        slot += direction;
    }
    return slot;
}

int wrapped_slot(int slot) {
    if (slot < 1) {
        return slot_count;
    }
    if (slot > slot_count) {
        return 1;
    }
    return slot;
}

// A hidden word typed on the menu: when `key` is its first letter, the
// further letters are read one by one with a plain blocking read. True when
// the whole word came; `key` is left as the last key read, the one that broke
// the word or its last letter.
bool typed_hidden_word(std::string_view word, MenuKey& key) {
    for (std::size_t letter = 0; letter < word.size(); ++letter) {
        if (letter > 0) {
            key = read_menu_key();
        }
        if (key.extended || key.code != static_cast<std::uint8_t>(word[letter])) {
            return false;
        }
    }
    return true;
}

void check_hidden_words(MenuKey& key) {
    if (typed_hidden_word(picture_word, key)) {
        show_hidden_picture();
    }
    if (typed_hidden_word(cartoon_word, key)) {
        run_animated_saver();
    }
}

// The top-ten-groups page: a full-screen picture with its own key loop and
// the clock on row 24, left with Esc.
void show_top_ten_groups() {
    if (animated()) {
        fade_out();
    }
    write_display(ScreenBank[screen_index::top_ten_groups]);
    if (animated()) {
        fade_in();
    }
    for (;;) {
        wait_for_key(ClockRow::row_24);
        std::uint8_t code = read_menu_key().code;
        if (code == key_code::f1) {
            show_help_screen(HelpKind::full_screen_page);
        }
        if (opens_quick_help(code)) {
            quick_help(code);
        }
        options_or_saver_key(code, {.clock = ClockRow::row_24});
        if (code == key_code::escape) {
            return;
        }
    }
}

// A section or the top-ten-groups page over the menu: the menu slides down
// off the screen (sections only) and is wiped back in from the right after.
void open_full_screen(int slot) {
    const HeapBlock saved = save_display_block();
    menu_screen_copy = read_display();
    discard_keys();
    if (slot != slot::top_ten_groups && animated()) {
        push_screen_down();
    }
    discard_keys();
    switch (slot) {
    case slot::editor_notes:
        read_section(0, article_kind);
        break;
    case slot::member_listing:
        read_section(1, article_kind);
        break;
    case slot::sites_info:
        read_section(2, article_kind);
        break;
    default:
        show_top_ten_groups();
        break;
    }
    discard_keys();
    if (animated()) {
        reveal_columns(menu_screen_copy, true, wipe_column_ms);
    }
    restore_display_block(saved);
    draw_status_line(main_status);
}

void open_top_ten() {
    const HeapBlock saved = save_display_block();
    top_ten_menu();
    restore_display_block(saved);
    draw_status_line(main_status);
    if (animated()) {
        fade_in();
    }
}

void open_slot(int slot) {
    switch (slot) {
    case slot::editor_notes:
    case slot::top_ten_groups:
    case slot::member_listing:
    case slot::sites_info:
        open_full_screen(slot);
        break;
    case slot::scene_articles:
        list_menu(1);
        break;
    case slot::pack_reviews:
        list_menu(2);
        break;
    case slot::top_ten:
        open_top_ten();
        break;
    default: // "exit" leaves on Enter only; the Right arrow does nothing there
        break;
    }
}

// The key of one pass: a key handed back by the quick help after F2 comes
// first, and the key press that ended the wait stays unread for the next pass.
MenuKey pass_key(std::uint8_t& pending) {
    MenuKey key{pending, false};
    if (pending == key_code::none) {
        key = read_menu_key();
    }
    pending = key_code::none;
    return key;
}

// The bar after an extended Up or Down.
int bar_after(int slot, MenuKey key) {
    if (key.extended && key.code == key_code::up) {
        return moved_slot(slot, -1);
    }
    if (key.extended && key.code == key_code::down) {
        return moved_slot(slot, 1);
    }
    return slot;
}

// Acts on the code of one pass, in the menu's order of tests; true when the
// menu is to be left.
bool act_on_key(int selected, std::uint8_t code, std::uint8_t& pending) {
    if (opens_quick_help(code)) {
        quick_help(code); // the closing key is acted on below, at once
    }
    if (code == key_code::enter || code == key_code::right) {
        open_slot(selected);
    }
    const bool leaving =
        (code == key_code::enter && selected == slot::exit) || code == key_code::escape;
    if (code == key_code::f1) {
        show_help_screen(HelpKind::main_menu);
        draw_status_line(main_status);
    }
    if (code == key_code::f2) {
        quick_help(pending); // the closing key is acted on after the next key press
    }
    options_or_saver_key(code, {.clock = ClockRow::row_25});
    return leaving;
}

} // namespace

void main_menu() {
    draw_menu();
    fade_in();
    int selected = 1;
    std::uint8_t pending = key_code::none;
    bool leaving = false;
    while (!leaving) {
        wait_for_key(ClockRow::row_25);
        const int old_slot = selected;
        MenuKey key = pass_key(pending);
        selected = bar_after(selected, key);
        check_hidden_words(key);
        selected = wrapped_slot(selected);
        draw_slot(old_slot, false);
        draw_slot(selected, true);
        leaving = act_on_key(selected, key.code, pending);
    }
    write_pipe("|16|07");
    set_blinking(true);
}

} // namespace vorlane
