#include "settings/setup_screen.h"

namespace vorlane {

// The setup screen comes with the options menu; until then a first run
// keeps the start values.
void run_setup_screen(std::string_view) {}

} // namespace vorlane
