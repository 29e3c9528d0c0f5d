/*
 * Runs the program from start-up to exit as one fixed sequence. The working copy is decoded from
 * the article file first, then the machine is checked, the settings are loaded or chosen, and
 * music, intro and main menu follow. The steps pass results on through shared state: the settings
 * record, sound_card_found and windows95_running. Both ways out after decoding, no VGA and the
 * normal end, delete the working copy.
 */
#include "startup/program.h"

#include <string>

#include "common/files.h"
#include "common/run_flags.h"
#include "common/settings.h"
#include "formats/issue_files.h"
#include "idle/intro.h"
#include "menus/main_menu.h"
#include "music/music.h"
#include "music/sound_card.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/pc.h"
#include "screen/palette.h"
#include "screen/pipe.h"
#include "screen/primitives.h"
#include "settings/settings_file.h"
#include "settings/setup_screen.h"
#include "startup/environment.h"
#include "startup/error_report.h"
#include "startup/services.h"
#include "startup/unscramble.h"

namespace vorlane {

namespace {

void report_missing_article_file() {
    write_pipe("something is afoot |08[|15watson|08]|07...");
    write_line_end();
    write_pipe("...the |08[|09vorlane |11e|03mag|08]|07 pack review file can't be found!");
    write_line_end();
    write_pipe("|15contact|07 the |15editors|07 over this little error...");
    write_line_end();
}

void write_free_memory_line() {
    hide_cursor();
    write_line_end();
    write_pipe("|08memavail:|15 ");
    write_pipe(std::to_string(mem_avail()));
    write_pipe("|07");
}

// Music at start-up: the player installed and the song started, or only
// installed so the options menu can start it later; nothing without a card.
void start_music() {
    // With music on and a song already playing, neither branch runs, so the timer is not installed
    // a second time. Without a card music_on keeps its value, and the save at exit writes it back
    // unchanged.
    if (settings.music_on != 0 && sound_card_found && !music_playing()) {
        install_music_timer();
        start_song();
        settings.music_on = 1;
    } else if (settings.music_on == 0 && sound_card_found) {
        install_music_timer();
    }
}

void remove_working_copy() {
    // Esc during decoding deletes the copy early, so it can be gone by now.
    if (file_exists(working_copy_name)) {
        delete_file(working_copy_name);
    }
}

} // namespace

void vorlane_main() {
    // Comes first so that a failure in a later step, such as the run_error that ends a failed
    // decode, reaches the report.
    install_error_report();
    if (!file_exists(article_file_name)) {
        report_missing_article_file();
        halt(0);
    }
    write_pipe("|08[|15init_datafile|08]|07 running...");
    write_line_end();
    write_pipe("decoding data file...");
    write_line_end();
    delay(100);
    unscramble_data_file();
    write_pipe("file successfully decoded!");
    write_line_end();
    delay(600);
    if (!vga_present()) {
        write_pipe("\n\r|07no vga monitor found|08...|07\n\r");
        remove_working_copy();
        return;
    }
    write_free_memory_line();
    // Sets windows95_running, which picks the intro below.
    report_windows();
    delay(500);
    // Must precede start_music, which does nothing unless sound_card_found is set.
    probe_sound_card();
    fade_out();
    init_screen();
    // Either branch leaves the settings filled in before start_music reads music_on; the setup
    // screen also writes the file, so the next start loads it.
    if (file_exists(settings_file_name)) {
        load_settings(settings_file_name);
    } else {
        run_setup_screen(settings_file_name);
    }
    start_music();
    if (windows95_running) {
        run_row_intro();
    } else {
        run_smooth_intro();
    }
    discard_keys();
    clrscr();
    main_menu();
    show_end_screen();
    // Writes the record as it stands after the menu, so changes made during the run last.
    save_settings(settings_file_name);
    remove_working_copy();
}

} // namespace vorlane
