// The three screen savers.
#pragma once

namespace vorlane {

void run_sine_dot_saver(bool started_by_key);
void show_hidden_picture();
void run_animated_saver();

} // namespace vorlane
