// The settings file: read at start, written at the orderly end.
#pragma once

#include <string_view>

namespace vorlane {

void load_settings(std::string_view name);
void save_settings(std::string_view name);
void set_default_settings();

} // namespace vorlane
