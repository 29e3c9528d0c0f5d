/*
 * Matches a key code against two shortcuts, returning true only after the matching call has
 * returned.
 */
#include "content/page_keys.h"

#include "idle/savers.h"
#include "screen/key_codes.h"

namespace vorlane {

bool options_or_saver_key(std::uint8_t code, const OptionsPopup& popup) {
    if (code == key_code::alt_o) {
        run_options_menu(popup);
        return true;
    }
    // `popup` plays no part here.
    if (code == key_code::alt_s) {
        run_sine_dot_saver(true);
        return true;
    }
    return false;
}

} // namespace vorlane
