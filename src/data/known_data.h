// The built-in fonts and songs as the machine names them: the trace and the
// state dump tell a font in the font RAM or a module the player plays by its
// number in the font bank or the song bank.
#pragma once

namespace vorlane {

class Machine;

// Machine::known_fonts := the four font-bank entries; known_modules := the
// four song-bank modules.
void name_built_in_data(Machine& machine);

} // namespace vorlane
