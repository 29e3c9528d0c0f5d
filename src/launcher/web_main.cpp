// The web edition's launcher: the machine a page runs, the magazine on it.
#include "data/known_data.h"
#include "frontends/web/web_page.h"
#include "platform/machine.h"
#include "startup/program.h"

int main() {
    using namespace vorlane;
    // The page's machine: a VGA, a sound card, the browser's time of day.
    MachineProfile profile;
    // On the real clock the time of day steps with the BIOS timer's tick,
    // as the window's and the terminal's does.
    profile.time_of_day_in_timer_ticks = true;
    static Machine machine{profile};
    // The fonts and songs the state dump names by number.
    name_built_in_data(machine);
    return run_page(machine, vorlane_main);
}
