// The intro: the intro picture scrolled past after start-up.
#pragma once

namespace vorlane {

void run_smooth_intro();
void run_row_intro();

} // namespace vorlane
