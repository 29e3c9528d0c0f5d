#include "common/settings.h"

namespace vorlane {

// Every field starts at 0; the screen set-up and the settings file fill them.
Settings settings;

} // namespace vorlane
