// What kind of PC the magazine meets: set by the launcher's options, found
// out by the magazine only through the BIOS, the ports and the services.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/opl_core.h"
#include "platform/ports.h"

namespace vorlane {

struct WindowsVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
};

struct MachineProfile {
    bool vga = true;                       // a VGA BIOS answers the display-combination call
    std::optional<WindowsVersion> windows; // enhanced-mode Windows running, and its version
    bool windows_standard_mode = false;    // Windows 3.0 in real or standard mode (int 2Fh 4680h)
    bool sound_card = true;                // Sound Blaster DSP and AdLib chip present
    OplCore opl_core = OplCore::fast;      // the emulation the AdLib chip sounds through
    std::uint16_t sound_blaster_base = ports::sound_blaster_base;
    std::uint32_t heap_bytes = 400000;    // conventional memory left to the program
    std::uint32_t start_time_seconds = 0; // time of day at power-on, seconds after midnight
    bool start_time_from_host = true;     // use the host's local time instead
    // The time of day steps with the BIOS timer's tick, 18.2 times a second,
    // as DOS's does on a PC; otherwise with every hundredth (a virtual
    // clock's runs, which tests compare, keep that).
    bool time_of_day_in_timer_ticks = false;
    // The program's waiting loops use only the hour, minute and second of
    // the time of day they read (never DOS 2Ch's hundredths): such a loop
    // sees a change only when the second changes, and is woken only then.
    bool hundredths_unused = false;
    std::filesystem::path directory = "."; // the magazine's current directory
    // Bytes the disk still takes before it is full (no limit when unset):
    // the tests' way to a full disk without filling the host's.
    std::optional<std::uint64_t> disk_free_bytes;
};

} // namespace vorlane
