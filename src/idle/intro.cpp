#include "idle/intro.h"

namespace vorlane {

// The intro picture and its scroll come later; until then the start-up goes
// straight on to the menu.
void run_smooth_intro() {}
void run_row_intro() {}

} // namespace vorlane
