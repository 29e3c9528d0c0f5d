/*
 * Fills the machine's lists of known fonts and songs from the two banks, in bank order.
 */
#include "data/known_data.h"

#include "data/font_bank.h"
#include "data/song_bank.h"
#include "platform/machine.h"

namespace vorlane {

void name_built_in_data(Machine& machine) {
    machine.known_fonts = {font_entry(0), font_entry(1), font_entry(2), font_entry(3)};
    machine.known_modules.assign(SongBank.begin(), SongBank.end());
}

} // namespace vorlane
