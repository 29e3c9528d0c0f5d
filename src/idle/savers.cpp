#include "idle/savers.h"

namespace vorlane {

// The savers come with the idle-time displays; until then they return at once.
void run_sine_dot_saver(bool) {}
void show_hidden_picture() {}
void run_animated_saver() {}

} // namespace vorlane
