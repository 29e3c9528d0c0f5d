// The options menu: the pop-up during the run and the setup screen's form.
#pragma once

#include <cstdint>

namespace vorlane {

void run_options_menu(std::uint8_t show_clock, std::uint8_t clock_row_choice,
                      std::uint8_t keep_clock_area);
void run_setup_options_menu();

} // namespace vorlane
