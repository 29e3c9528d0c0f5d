// The two machine checks of the start-up: a VGA BIOS, and Windows.
#pragma once

#include <cstdint>

namespace vorlane {

bool vga_present();
bool windows_running();
std::uint16_t windows_version(); // AL major, AH minor
void report_windows();           // the version line; sets windows95_running

} // namespace vorlane
