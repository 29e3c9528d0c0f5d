// The video BIOS, interrupt 10h: mode set (03h, 13h), cursor position and
// shape, blink/intensity, user font load, display combination.
#pragma once

namespace vorlane {

class Machine;
struct Registers;

void video_bios(Machine& machine, Registers& r);

} // namespace vorlane
