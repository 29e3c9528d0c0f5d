#include "settings/settings_file.h"

#include "screen/fonts.h"

namespace vorlane {

// Reading and writing the file come with the settings themselves; until then
// loading only applies the font, as it does after reading.
void load_settings(std::string_view) {
    apply_font_setting();
}

void save_settings(std::string_view) {}

void set_default_settings() {}

} // namespace vorlane
