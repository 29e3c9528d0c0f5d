// The keys that do the same on every menu and page that has them: Alt+O
// opens the options pop-up, Alt+S starts the sine-dot saver.
#pragma once

#include <cstdint>

#include "settings/options_menu.h"

namespace vorlane {

// Acts on `code` when it is Alt+O or Alt+S; true when it was one of them
// (the caller then puts back what its screen needs).
bool options_or_saver_key(std::uint8_t code, const OptionsPopup& popup);

} // namespace vorlane
