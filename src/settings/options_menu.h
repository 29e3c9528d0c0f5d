// The options menu: the pop-up during the run and the setup screen's form.
#pragma once

#include "idle/clock.h"

namespace vorlane {

// How a menu or page opens the pop-up: whether its clock goes on while the
// pop-up waits, where that clock is, and whether the clock's place keeps
// what it shows when the clock is off (else it is blanked on closing).
struct OptionsPopup {
    bool show_clock = true;
    ClockRow clock = ClockRow::row_25;
    bool keep_clock_area = false;
};
void run_options_menu(const OptionsPopup& popup);
void run_setup_options_menu();

} // namespace vorlane
