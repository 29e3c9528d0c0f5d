/*
 * Prepares the text screen at start-up and, at the end of the run, replaces it with the closing
 * page, drawn between a fade-out and a fade-in.
 */
#include "startup/services.h"

#include "common/settings.h"
#include "data/screen_bank.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "screen/fonts.h"
#include "screen/palette.h"
#include "screen/pipe.h"
#include "screen/primitives.h"

namespace vorlane {

namespace {

constexpr int end_title_row = 22;

} // namespace

void init_screen() {
    set_text_attr(0x07);
    set_blinking(false);
    settings.font_number = 1;
    load_font(0);
    set_8_dot_mode();
    hide_cursor();
    clrscr();
}

void show_end_screen() {
    delay(100);
    fade_out();
    delay(20);
    clrscr();
    reset_text_mode();
    // The cursor is hidden again after the mode reset and comes back only once the page is up.
    hide_cursor();
    write_display(ScreenBank[screen_index::end_screen]);
    write_pipe_centred(magazine_title, end_title_row);
    fade_in();
    write_line_end();
    delay(200);
    show_cursor();
}

} // namespace vorlane
