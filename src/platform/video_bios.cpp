#include "platform/video_bios.h"

#include "platform/machine.h"

namespace vorlane {

void video_bios(Machine&, Registers&) {}

} // namespace vorlane
