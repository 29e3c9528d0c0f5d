// The web edition's launcher: the machine a page runs, the magazine on it.
#include "data/known_data.h"
#include "frontends/web/web_page.h"
#include "frontends/web/web_script.h"
#include "platform/machine.h"
#include "startup/program.h"

int main() {
    using namespace vorlane;
    MachineProfile profile;
    // The magazine's waiting loops see only the time of day's seconds.
    profile.hundredths_unused = true;
    if (page_has_script()) {
        // A test's script runs on the virtual clock of a headless run,
        // midnight at power-on, so that its snaps equal that run's.
        profile.start_time_from_host = false;
        profile.start_time_seconds = 0;
        static Machine machine{profile};
        name_built_in_data(machine);
        return run_page_script(machine, vorlane_main, page_script_text());
    }
    // The page's machine: a VGA, a sound card, the browser's time of day,
    // which on the real clock steps with the BIOS timer's tick, as the
    // window's and the terminal's does.
    profile.time_of_day_in_timer_ticks = true;
    static Machine machine{profile};
    // The fonts and songs the state dump names by number.
    name_built_in_data(machine);
    return run_page(machine, vorlane_main);
}
