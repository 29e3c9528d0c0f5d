// The main menu: the magazine's main loop.
#pragma once

namespace vorlane {

void main_menu();

} // namespace vorlane
