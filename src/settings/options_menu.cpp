#include "settings/options_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "idle/clock.h"
#include "music/music.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "screen/fonts.h"
#include "screen/key_codes.h"
#include "screen/palette.h"
#include "screen/pipe.h"
#include "screen/primitives.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "startup/run_flags.h"
#include "startup/services.h"

namespace vorlane {

namespace {

constexpr std::array<std::string_view, 4> FontNames{" default   ", " main font ", " surreal   ",
                                                    " archon    "};
constexpr std::array<std::string_view, 6> DelayNames{" 1 min  ", " 2 min  ", " 5 min  ",
                                                     " 10 min ", " 15 min ", " 30 min "};
constexpr std::array<std::string_view, 3> SongNames{" murk2  ", " zan1   ", " zan2   "};

// The screen row of each of the seven items.
constexpr std::array<int, 7> ItemRows{7, 9, 11, 13, 14, 16, 17};

constexpr int hint_row = 19;
constexpr std::string_view colours_reset = "|16|07";
constexpr std::string_view clock_blank = "|07                     ";

// "─ [←/→] - toggle option · [↑/↓] - select option ─"
const std::string key_help = std::string("|08\xC4 |08[|15\x1B|08/|15\x1A") +
                             "|08] - |07toggle option |08\xFA |08[|15\x18|08/|15\x19" +
                             "|08] - |07select option|08 \xC4";

enum class Form { popup, full_screen };

struct Menu {
    Form form = Form::popup;
    std::uint8_t show_clock = 0;
    std::uint8_t clock_row_choice = 1;
    std::uint8_t keep_clock_area = 0;
    int selected = 1;
    std::uint8_t last_key = key_code::down; // the first pass acts as after Down
    bool done = false;
};

void put(int column, int row, std::string_view text) {
    gotoxy(column, row);
    write_pipe(text);
}

std::string number_text(unsigned value) {
    return "|15" + std::to_string(value) + "|07";
}

// Above `highest` becomes 1, 0 becomes `highest`.
std::uint8_t wrapped(std::uint8_t value, std::uint8_t highest) {
    if (value > highest) {
        return 1;
    }
    return value == 0 ? highest : value;
}

void toggle(std::uint8_t& value) {
    value = value != 0 ? 0 : 1;
}

void draw_font_row() {
    put(23, 7, "|09font selection|08: [           ]|07");
    put(40, 7, FontNames[settings.font_number - 1u]);
    put(53, 7, "|08[ /|154|08]|07");
    put(54, 7, number_text(settings.font_number));
}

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

std::string_view hint_for(int row) {
    switch (row) {
    case 1:
        return "|08[|15font for the interface|08]|07";
    case 2:
        return "|08[|15whether you want funky menu transitions|07...|08]|07";
    case 3:
        return "|08[|15you want a clock on the screen|07?...|08]|07";
    case 4:
        return "|08[|15want the auto|07-|15screen saver to kick in|07?...|08]|07";
    case 5:
        return "|08[|15tells you the time before the screen saver kicks in|07...|08]|07";
    case 6:
        return settings.music_on != 0
                   ? "|08[|15phat music for the interface|08]|07"
                   : "|08[|15phat music for the interface |08<|31gasp|08>|16|07 which you have "
                     "off!|08]|07";
    default:
        break;
    }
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
    default: // stepped past a song; the wrap at the next redraw writes its hint
        return {};
    }
}

// A value with no hint writes none, so the row keeps no stray text.
void write_hint(int row) {
    const std::string_view hint = hint_for(row);
    if (!hint.empty()) {
        write_pipe_centred(hint, hint_row);
    }
}

void blank_hint_row() {
    write_pipe_centred(std::string(64, ' '), hint_row);
}

// Every item in its current state, as the menu first shows them: nothing
// wrapped, no font loaded, no music started or stopped.
void draw_opening(const Menu& menu) {
    write_pipe_centred("|08[|15options menu|08]|07", 5);
    put(16, menu.form == Form::full_screen ? 21 : 22, key_help);
    draw_font_row();
    draw_menu_animation_row();
    draw_clock_animation_row();
    draw_saver_row();
    draw_delay_row(OffLook::first);
    draw_music_row();
    draw_song_row();
}

void draw_marker(const Menu& menu) {
    for (int item = 1; item <= static_cast<int>(ItemRows.size()); ++item) {
        const int row = ItemRows[static_cast<std::size_t>(item - 1)];
        const bool selected = item == menu.selected;
        put(17, row, selected ? "|15\xC4[|07" : "  ");
        put(62, row, selected ? "|15]\xC4|07" : "  ");
    }
}

// The selected row drawn again, with the effect of what changed.
void redraw_selected(const Menu& menu) {
    switch (menu.selected) {
    case 1:
        if (menu.last_key != key_code::enter && menu.last_key != key_code::up &&
            menu.last_key != key_code::down) {
            settings.font_number = wrapped(settings.font_number, 4);
            draw_font_row();
            apply_font_setting();
            put(54, 7, number_text(settings.font_number));
            write_pipe(colours_reset);
        }
        break;
    case 2:
        draw_menu_animation_row();
        break;
    case 3:
        draw_clock_animation_row();
        break;
    case 4:
        draw_saver_row();
        draw_delay_row(OffLook::later);
        break;
    case 5:
        if (settings.screen_saver_active != 0) {
            settings.screen_saver_delay = wrapped(settings.screen_saver_delay, 6);
            settings.screen_saver_minutes = saver_minutes_for_delay(settings.screen_saver_delay);
        }
        draw_delay_row(OffLook::later);
        write_pipe(colours_reset);
        break;
    case 6:
        draw_music_row();
        if (settings.music_on != 0) {
            settings.which_song = wrapped(settings.which_song, 3);
            draw_song_row();
            if (!music_playing()) {
                start_song();
            }
        } else {
            draw_song_row();
            stop_music();
        }
        write_pipe(colours_reset);
        break;
    default:
        break;
    }
}

// The song row acts on every key but the ones that only move (and Enter in the pop-up).
void act_on_song_row(const Menu& menu) {
    const bool moved = menu.last_key == key_code::up || menu.last_key == key_code::down;
    const bool skipped = moved || (menu.form == Form::popup && menu.last_key == key_code::enter);
    if (menu.selected != 7 || skipped) {
        return;
    }
    if (settings.music_on != 0) {
        settings.which_song = wrapped(settings.which_song, 3);
        draw_song_row();
        start_song();
    } else {
        draw_song_row();
    }
    if (menu.form == Form::full_screen) {
        write_hint(7);
    }
    write_pipe(colours_reset);
}

std::uint8_t read_key(const Menu& menu) {
    if (menu.form == Form::popup) {
        const std::uint8_t row_choice = menu.clock_row_choice == 0 ? 2 : menu.clock_row_choice;
        wait_for_key(menu.show_clock != 0 ? row_choice : no_clock);
    }
    auto code = static_cast<std::uint8_t>(readkey());
    if (code == 0) {
        code = static_cast<std::uint8_t>(readkey());
    }
    return code;
}

void step_value(std::uint8_t& value, std::uint8_t code) {
    value = static_cast<std::uint8_t>(code == key_code::left ? value - 1 : value + 1);
}

void act_on_key(Menu& menu, std::uint8_t code) {
    if (code == key_code::down) {
        menu.selected = menu.selected == 7 ? 1 : menu.selected + 1;
    } else if (code == key_code::up) {
        menu.selected = menu.selected == 1 ? 7 : menu.selected - 1;
    } else if (code == key_code::escape) {
        menu.done = true;
    } else if (code == key_code::left || code == key_code::right) {
        switch (menu.selected) {
        case 1:
            step_value(settings.font_number, code);
            break;
        case 2:
            toggle(settings.menu_animation);
            break;
        case 3:
            toggle(settings.timer_animation);
            break;
        case 4:
            toggle(settings.screen_saver_active);
            break;
        case 5:
            if (settings.screen_saver_active != 0) {
                step_value(settings.screen_saver_delay, code);
            }
            break;
        case 6:
            toggle(settings.music_on);
            break;
        default:
            if (settings.music_on != 0 && sound_card_found) {
                step_value(settings.which_song, code);
            }
            break;
        }
    }
}

int clock_row(const Menu& menu) {
    return menu.clock_row_choice == 1 ? 25 : 24;
}

void blank_clock_if_off(const Menu& menu) {
    if (menu.keep_clock_area == 0 && settings.timer_animation == 0) {
        put(3, clock_row(menu), clock_blank);
    }
}

void run_loop(Menu& menu) {
    while (!menu.done) {
        draw_marker(menu);
        redraw_selected(menu);
        act_on_song_row(menu);
        const std::uint8_t code = read_key(menu);
        act_on_key(menu, code);
        if (menu.form == Form::popup) {
            blank_clock_if_off(menu);
        } else {
            blank_hint_row();
            write_hint(menu.selected);
        }
        menu.last_key = code;
    }
}

} // namespace

void run_options_menu(std::uint8_t show_clock, std::uint8_t clock_row_choice,
                      std::uint8_t keep_clock_area) {
    trace_event("options menu open");
    Menu menu;
    menu.form = Form::popup;
    menu.show_clock = show_clock;
    menu.clock_row_choice = clock_row_choice;
    menu.keep_clock_area = keep_clock_area;
    const TextScreen saved = read_display();
    if (settings.menu_animation != 0) {
        open_box(15, 65, 5, 22, 8, 0, 4);
    } else {
        draw_box(15, 65, 5, 22, 8, 0);
    }
    draw_opening(menu);
    arm_screen_saver();
    run_loop(menu);
    discard_keys();
    if (settings.menu_animation != 0) {
        reveal_columns_window(saved, false, 5);
    }
    write_display(saved);
    blank_clock_if_off(menu);
    trace_event("options menu close");
}

void run_setup_options_menu() {
    Menu menu;
    menu.form = Form::full_screen;
    probe_sound_card();
    install_music_timer();
    draw_opening(menu);
    write_hint(1);
    fade_in();
    run_loop(menu);
    discard_keys();
    fade_out();
}

} // namespace vorlane
