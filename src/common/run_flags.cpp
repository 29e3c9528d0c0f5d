/*
 * Defines the two run-wide flags, both false until start-up sets them.
 */
#include "common/run_flags.h"

namespace vorlane {

bool sound_card_found = false;
bool windows95_running = false;

} // namespace vorlane
