/*
 * Runs a seven-item options menu, either as a pop-up over a saved screen or as a full-screen page
 * that fades in and out. A table describes each item by its row and by functions that draw it,
 * step its setting and draw it again with the effect of a change. The loop marks the selected
 * item, redraws it, reads a key and acts on it, so a change made by one key takes effect at the
 * start of the next pass. The changes go straight into the shared settings, and stepped numbers
 * may be out of range until that redraw wraps them.
 */
#include "settings/options_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "common/run_flags.h"
#include "common/settings.h"
#include "idle/clock.h"
#include "music/music.h"
#include "music/sound_card.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "screen/fonts.h"
#include "screen/key_codes.h"
#include "screen/palette.h"
#include "screen/pipe.h"
#include "screen/primitives.h"
#include "settings/settings_file.h"

namespace vorlane {

namespace {

// Indexed by font_number - 1. Each name is 11 characters wide, the gap between the brackets of the
// font row, so a new name covers the old one whole.
constexpr std::array<std::string_view, 4> FontNames{" default   ", " main font ", " surreal   ",
                                                    " archon    "};
constexpr std::array<std::string_view, 6> DelayNames{" 1 min  ", " 2 min  ", " 5 min  ",
                                                     " 10 min ", " 15 min ", " 30 min "};
constexpr std::array<std::string_view, 3> SongNames{" murk2  ", " zan1   ", " zan2   "};

constexpr int hint_row = 19;
// Code 16 clears the background but keeps bit 7; code 07 then sets the foreground and clears bit
// 7, leaving attribute 07h.
constexpr std::string_view colours_reset = "|16|07";
constexpr std::string_view clock_blank = "|07                     ";

// "─ [←/→] - toggle option · [↑/↓] - select option ─"
const std::string key_help = std::string("|08\xC4 |08[|15\x1B|08/|15\x1A") +
                             "|08] - |07toggle option |08\xFA |08[|15\x18|08/|15\x19" +
                             "|08] - |07select option|08 \xC4";

// The pop-up waits for keys with an optional clock and shows no hints; the full-screen form writes
// a hint line after each key.
enum class Form { popup, full_screen };

struct Menu {
    Form form = Form::popup;
    OptionsPopup popup{.show_clock = false};
    // Counts from 1 to 7; item() turns it into an index of Items.
    int selected = 1;
    // That keeps the font row, selected at the start, from loading its font before anything was
    // changed.
    std::uint8_t last_key = key_code::down; // the first pass acts as after Down
    bool done = false;
};

// The attribute left by the last code stays current, so a text without codes, such as a font name,
// takes its colour from the text written before it.
void put(int column, int row, std::string_view text) {
    gotoxy(column, row);
    write_pipe(text);
}

std::string number_text(unsigned value) {
    // The writer reads just two characters after the mark, so "|152" is colour 15 followed by a
    // visible 2.
    return "|15" + std::to_string(value) + "|07";
}

// Above `highest` becomes 1, 0 becomes `highest`.
std::uint8_t wrapped(std::uint8_t value, std::uint8_t highest) {
    // Meant for values one step out of range, not a modulo: with a highest of 4, 5 gives 1 and so
    // would 6.
    if (value > highest) {
        return 1;
    }
    return value == 0 ? highest : value;
}

void toggle(std::uint8_t& value) {
    value = value != 0 ? 0 : 1;
}

// Needs font_number in 1-4, since it indexes the names; the redraw therefore wraps it first. The
// empty brackets go first, as they would blank the name and the number.
void draw_font_row() {
    put(23, 7, "|09font selection|08: [           ]|07");
    put(40, 7, FontNames[settings.font_number - 1u]);
    put(53, 7, "|08[ /|154|08]|07");
    put(54, 7, number_text(settings.font_number));
}

// Both strings show the same 39 characters and differ only in colour, so one overwrites the other
// without blanking.
void draw_menu_animation_row() {
    put(21, 9,
        settings.menu_animation != 0
            ? "|08[|10m|02enu |10a|02nimation |10o|02n|08][menu animation off]|07"
            : "|08[menu animation on][|15m|07enu |15a|07nimation |15o|07ff|08]|07");
}

void draw_clock_animation_row() {
    put(20, 11,
        settings.timer_animation != 0
            ? "|08[|11c|03lock |11a|03nimation |11o|03n|08][clock animation off]|07"
            : "|08[clock animation on][|15c|07lock |15a|07nimation |15o|07ff|08]|07");
}

void draw_saver_row() {
    put(23, 13,
        settings.screen_saver_active != 0
            ? "|08[|13s|05creen |13s|05aver |13o|05n|08][screen saver off]|07"
            : "|08[screen saver on][|15s|07creen |15s|07aver |15o|07ff|08]|07");
}

// The colours of the delay row while the screen saver is off: bright initials when the menu opens,
// dark grey on later redraws. The text is the same.
enum class OffLook { first, later };

void draw_delay_row(OffLook off_look) {
    if (settings.screen_saver_active != 0) {
        put(21, 14, "|13s|05creen |13s|05aver |13d|05elay |13t|05ime|08: [        ]|07");
        put(47, 14, DelayNames[settings.screen_saver_delay - 1u]);
        put(56, 14, "|08[ /|156|08]|07");
        put(57, 14, number_text(settings.screen_saver_delay));
    } else if (off_look == OffLook::first) {
        put(21, 14, "|15s|07creen |15s|07aver |15d|07elay |15t|07ime|08: [ |08off    ]|07");
        put(56, 14, "|08[*/|076|08]|07");
    } else {
        put(21, 14, "|08screen saver delay time|08: [ |08off    ]|07");
        put(56, 14, "|08[*/6|08]|07");
    }
}

void draw_music_row() {
    put(30, 16,
        settings.music_on != 0 ? "|08[|13m|05usic |13o|05n|08][music off]|07"
                               : "|08[music on][|15m|07usic |15o|07ff|08]|07");
}

// The song names are 8 characters in an 11-character gap; writing the brackets with blanks first
// clears the rest, including the "off" text.
void draw_song_row() {
    if (settings.music_on != 0) {
        put(22, 17, "|13m|05usic |13s|05election|08: [           ]|07");
        put(40, 17, SongNames[settings.which_song - 1u]);
        put(53, 17, "|08[ /|153|08]|07");
        put(54, 17, number_text(settings.which_song));
    } else {
        put(22, 17, "|08music selection|08: [ off       ]|07");
        put(53, 17, "|08[*/3|08]|07");
    }
}

void blank_hint_row() {
    // 64 blanks start at column (80 - 64) / 2 = 8 and reach column 71. The longest hint has 63
    // visible characters and also starts at column 8, so it is wiped whole.
    write_pipe_centred(std::string(64, ' '), hint_row);
}

// The song row's hint: by the song, or the invitation to switch music on.
// A song stepped past the last has none until the wrap of the next redraw.
std::string_view song_hint() {
    if (settings.music_on == 0) {
        return "|08[|153 songs to choose from by jorvaine|07... |15why not try the "
               "music|07?!|08]|07";
    }
    switch (settings.which_song) {
    case 1:
        return "|08[|15specifically made for this mag|07!|08]|07";
    case 2:
        return "|08[|15made for brimtal|07/|152|08]|07";
    case 3:
        return "|08[|15composed for an old adlib music disk|07!|08]|07";
    default:
        // Left from song 1 gives 0 and also ends here; the song row's redraw then wraps it to 3
        // and writes that song's hint.
        return {};
    }
}

// The hint line of the full-screen form. An empty hint writes nothing, so
// the row keeps no stray text.
void write_hint(std::string_view hint) {
    if (!hint.empty()) {
        write_pipe_centred(hint, hint_row);
    }
}

// Steps a number by one; it may leave its range, and the wrap of the next
// redraw brings it back (above the highest to 1, 0 to the highest).
void step_number(std::uint8_t& value, int step) {
    // A value is at most one step out: Left and Right keep the selection, so the same item is
    // redrawn and wrapped before another key is read.
    value = static_cast<std::uint8_t>(value + step);
}

// True when the last key only changed the selection. Keys the menu does not know count as a
// change, so they also trigger the font load or the song restart.
bool moved_only(const Menu& menu) {
    return menu.last_key == key_code::up || menu.last_key == key_code::down;
}

// One item of the menu: its screen row; how it is drawn when the menu opens;
// what Left or Right (-1 or +1) does to its setting; how the loop draws it
// again when it is selected, with the effect of what changed (the wrap of
// a stepped number, a font load, the music started or stopped); its hint.
struct Item {
    int row;
    // Plain function pointers, so the lambdas in the table capture nothing and work from the
    // settings and their arguments.
    void (*draw)();
    void (*step)(int step);
    void (*redraw)(const Menu& menu);
    std::string_view (*hint)();
};

// Down walks the items in this order. act_on_key has the count of 7 written into its wrap tests,
// so a change in the number of items must be made there too.
const std::array<Item, 7> Items{{
    {7, draw_font_row, [](int step) { step_number(settings.font_number, step); },
     [](const Menu& menu) {
         if (menu.last_key == key_code::enter || moved_only(menu)) {
             return;
         }
         // Wrapped before drawing: Right on font 4 gives 5, which becomes 1 and picks the first
         // name.
         settings.font_number = wrapped(settings.font_number, 4);
         draw_font_row();
         apply_font_setting();
         put(54, 7, number_text(settings.font_number));
         write_pipe(colours_reset);
     },
     [] { return std::string_view("|08[|15font for the interface|08]|07"); }},
    {9, draw_menu_animation_row, [](int) { toggle(settings.menu_animation); },
     [](const Menu&) { draw_menu_animation_row(); },
     [] {
         return std::string_view("|08[|15whether you want funky menu transitions|07...|08]|07");
     }},
    {11, draw_clock_animation_row, [](int) { toggle(settings.timer_animation); },
     [](const Menu&) { draw_clock_animation_row(); },
     [] { return std::string_view("|08[|15you want a clock on the screen|07?...|08]|07"); }},
    {13, draw_saver_row, [](int) { toggle(settings.screen_saver_active); },
     [](const Menu&) {
         draw_saver_row();
         // The delay row shows "off" while the saver is off, so the switch has to redraw it as
         // well.
         draw_delay_row(OffLook::later);
     },
     [] {
         return std::string_view(
             "|08[|15want the auto|07-|15screen saver to kick in|07?...|08]|07");
     }},
    {14, [] { draw_delay_row(OffLook::first); },
     [](int step) {
         if (settings.screen_saver_active != 0) {
             step_number(settings.screen_saver_delay, step);
         }
     },
     [](const Menu&) {
         if (settings.screen_saver_active != 0) {
             // The minutes are derived from the wrapped number: Right on 6 gives 7, then 1, the "1
             // min" entry.
             settings.screen_saver_delay = wrapped(settings.screen_saver_delay, 6);
             settings.screen_saver_minutes = saver_minutes_for_delay(settings.screen_saver_delay);
         }
         draw_delay_row(OffLook::later);
         write_pipe(colours_reset);
     },
     [] {
         return std::string_view(
             "|08[|15tells you the time before the screen saver kicks in|07...|08]|07");
     }},
    {16, draw_music_row, [](int) { toggle(settings.music_on); },
     [](const Menu&) {
         draw_music_row();
         if (settings.music_on != 0) {
             settings.which_song = wrapped(settings.which_song, 3);
             draw_song_row();
             // This redraw also runs when the selection merely arrives here; the test keeps a song
             // that is already playing from starting over.
             if (!music_playing()) {
                 start_song();
             }
         } else {
             draw_song_row();
             stop_music();
         }
         write_pipe(colours_reset);
     },
     [] {
         // Asked for after the key was acted on, so it matches the new state. Code 31 sets bit 7
         // for "gasp" and the 08 after it clears that again.
         return std::string_view(
             settings.music_on != 0
                 ? "|08[|15phat music for the interface|08]|07"
                 : "|08[|15phat music for the interface |08<|31gasp|08>|16|07 which you have "
                   "off!|08]|07");
     }},
    // The song row acts after every key but those that only move (and Enter
    // in the pop-up): the song starts again from its beginning.
    {17, draw_song_row,
     [](int step) {
         // Without music or a sound card the song number stays as it is.
         if (settings.music_on != 0 && sound_card_found) {
             step_number(settings.which_song, step);
         }
     },
     [](const Menu& menu) {
         if (moved_only(menu) || (menu.form == Form::popup && menu.last_key == key_code::enter)) {
             return;
         }
         if (settings.music_on != 0) {
             settings.which_song = wrapped(settings.which_song, 3);
             draw_song_row();
             start_song();
         } else {
             draw_song_row();
         }
         // The loop wrote its hint before the wrap, and a song number out of range had none; now
         // the number is valid and the hint can be filled in.
         if (menu.form == Form::full_screen) {
             write_hint(song_hint());
         }
         write_pipe(colours_reset);
     },
     song_hint},
}};

const Item& item(int number) {
    return Items[static_cast<std::size_t>(number - 1)];
}

// Every item in its current state, as the menu first shows them: nothing
// wrapped, no font loaded, no music started or stopped.
void draw_opening(const Menu& menu) {
    write_pipe_centred("|08[|15options menu|08]|07", 5);
    // Row 22 is the bottom edge of the pop-up's box, so the help line sits in the border, as the
    // title does in the top edge at row 5. The box must be drawn before this.
    put(16, menu.form == Form::full_screen ? 21 : 22, key_help);
    for (const Item& i : Items) {
        i.draw();
    }
}

// Goes over every item and blanks the ends of those not selected, so the previous selection need
// not be remembered.
void draw_marker(const Menu& menu) {
    for (int number = 1; number <= static_cast<int>(Items.size()); ++number) {
        const int row = item(number).row;
        const bool selected = number == menu.selected;
        put(17, row, selected ? "|15\xC4[|07" : "  ");
        put(62, row, selected ? "|15]\xC4|07" : "  ");
    }
}

std::uint8_t read_key(const Menu& menu) {
    if (menu.form == Form::popup) {
        wait_for_key(menu.popup.show_clock ? menu.popup.clock : ClockRow::none);
    }
    auto code = static_cast<std::uint8_t>(readkey());
    // A first code of 0 announces an extended key; its second code is read here so that none is
    // left for the next read.
    if (code == 0) {
        code = static_cast<std::uint8_t>(readkey());
    }
    return code;
}

// Up and Down wrap around between items 1 and 7. Other keys, Enter included, change nothing here
// but still reach the next redraw as last_key.
void act_on_key(Menu& menu, std::uint8_t code) {
    if (code == key_code::down) {
        menu.selected = menu.selected == 7 ? 1 : menu.selected + 1;
    } else if (code == key_code::up) {
        menu.selected = menu.selected == 1 ? 7 : menu.selected - 1;
    } else if (code == key_code::escape) {
        menu.done = true;
    } else if (code == key_code::left || code == key_code::right) {
        item(menu.selected).step(code == key_code::left ? -1 : 1);
    }
}

void blank_clock_if_off(const Menu& menu) {
    if (!menu.popup.keep_clock_area && settings.timer_animation == 0) {
        put(3, screen_row_of(menu.popup.clock), clock_blank);
    }
}

// Right on font 4, traced: the step makes it 5, last_key becomes Right, and the next pass wraps it
// to 1 and loads the font. Escape ends the loop before another redraw.
void run_loop(Menu& menu) {
    while (!menu.done) {
        draw_marker(menu);
        item(menu.selected).redraw(menu);
        const std::uint8_t code = read_key(menu);
        act_on_key(menu, code);
        if (menu.form == Form::popup) {
            // Checked after each key, as that key may have just switched the clock off.
            blank_clock_if_off(menu);
        } else {
            blank_hint_row();
            write_hint(item(menu.selected).hint());
        }
        menu.last_key = code;
    }
}

} // namespace

void run_options_menu(const OptionsPopup& popup) {
    trace_event("options menu open");
    Menu menu;
    menu.form = Form::popup;
    menu.popup = popup;
    // Taken before the box is drawn, since this copy is what closing the menu puts back.
    const TextScreen saved = read_display();
    if (settings.menu_animation != 0) {
        // Grows from column 40 in (65 - 15) / 2 = 25 steps of 4 ms each, ending on the same edges
        // as the plain box below.
        open_box(15, 65, 5, 22, 8, 0, 4);
    } else {
        draw_box(15, 65, 5, 22, 8, 0);
    }
    draw_opening(menu);
    arm_screen_saver();
    run_loop(menu);
    // Drops keys still waiting, so they do not act on the screen underneath.
    discard_keys();
    if (settings.menu_animation != 0) {
        reveal_columns_window(saved, false, 5);
    }
    // The reveal covers only columns 15-65 of rows 5-22; this restores the rest, and the whole
    // screen when there was no animation.
    write_display(saved);
    // The saved screen may hold a clock drawn before it was switched off, so it is blanked again
    // after the restore.
    blank_clock_if_off(menu);
    trace_event("options menu close");
}

// Fades in from the palette kept by the latest fade_out, so one must have run before. It ends
// faded to black and does not restore the earlier screen.
void run_setup_options_menu() {
    Menu menu;
    menu.form = Form::full_screen;
    // Done before the loop, because the song row tests sound_card_found before it steps.
    probe_sound_card();
    install_music_timer();
    draw_opening(menu);
    // The loop writes hints only after a key, so the first item's hint is written here, while the
    // screen is not yet faded in.
    write_hint(item(1).hint());
    fade_in();
    run_loop(menu);
    discard_keys();
    fade_out();
}

} // namespace vorlane
