// The start-up's screen set-up and the end screen.
#pragma once

namespace vorlane {

void init_screen();
void show_end_screen();

} // namespace vorlane
