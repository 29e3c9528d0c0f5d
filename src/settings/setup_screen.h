// The first-run setup screen: the user's choices, then the settings file.
#pragma once

#include <string_view>

namespace vorlane {

void run_setup_screen(std::string_view settings_name);

} // namespace vorlane
