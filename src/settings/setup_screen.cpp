#include "settings/setup_screen.h"

#include "data/pictures.h"
#include "data/screen_bank.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "screen/pipe.h"
#include "screen/primitives.h"
#include "settings/options_menu.h"
#include "settings/settings_file.h"

namespace vorlane {

// The first run: the full-screen options menu over the setup background,
// from the defaults, then the choices written to the settings file. The
// palette is black when it starts, so all of it comes into view at once.
void run_setup_screen(std::string_view settings_name) {
    trace_event("setup screen");
    write_pipe("|16|07");
    clrscr();
    hide_cursor();
    write_display(SetupBackground[0]);
    write_pipe_centred(magazine_title, 24);
    write_pipe_centred("|08smack esc to save settings and enter program|07", 25);
    set_default_settings();
    run_setup_options_menu();
    save_settings(settings_name);
}

} // namespace vorlane
