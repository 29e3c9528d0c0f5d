#include "settings/options_menu.h"

namespace vorlane {

// The options menu comes with the settings; until then it returns at once.
void run_options_menu(std::uint8_t, std::uint8_t, std::uint8_t) {}
void run_setup_options_menu() {}

} // namespace vorlane
