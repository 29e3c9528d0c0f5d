/*
 * Asks the video BIOS for VGA and the multiplex interrupt for Windows, loading a query into AX and
 * reading the answer from the same registers. report_windows builds on the two Windows queries: it
 * prints the version and leaves windows95_running set either way.
 */
#include "startup/environment.h"

#include <string>
#include <string_view>

#include "common/run_flags.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "screen/pipe.h"

namespace vorlane {

namespace {
constexpr std::uint16_t read_display_combination = 0x1A00;
constexpr std::uint8_t display_combination_known = 0x1A;
constexpr std::uint16_t windows_real_mode_query = 0x4680;
constexpr std::uint16_t windows_enhanced_query = 0x1600;
constexpr std::string_view windows_line = "|08\xFE|07 windows running... |08[|07version ";
constexpr std::string_view windows95_line = "|08\xFE|07 windows 95 running... |08[|07version ";
} // namespace

bool vga_present() {
    Registers r;
    r.ax = read_display_combination;
    intr(0x10, r);
    // A BIOS that knows this function answers with 1Ah in AL; an older one does not.
    return r.al() == display_combination_known;
}

bool windows_running() {
    Registers r;
    r.ax = windows_real_mode_query;
    intr(0x2F, r);
    if (r.ax == 0) {
        return true;
    }
    // The first query has overwritten the registers, so the second starts from a fresh set.
    r = Registers{};
    r.ax = windows_enhanced_query;
    intr(0x2F, r);
    // AL of 00h or 80h means no enhanced-mode Windows.
    return r.al() != 0x00 && r.al() != 0x80;
}

std::uint16_t windows_version() {
    Registers r;
    r.ax = windows_enhanced_query;
    intr(0x2F, r);
    return r.ax;
}

void report_windows() {
    write_line_end();
    if (!windows_running()) {
        windows95_running = false;
        return;
    }
    // Major is the low byte: 0A03h prints 3.10, while 0004h prints 4.0 and sets the flag.
    const std::uint16_t version = windows_version();
    const auto major = static_cast<unsigned>(version & 0xFF);
    const auto minor = static_cast<unsigned>(version >> 8);
    windows95_running = major >= 4;
    write_pipe(windows95_running ? windows95_line : windows_line);
    write_pipe(std::to_string(major));
    write_pipe("|08.|07");
    write_pipe(std::to_string(minor));
    write_pipe("|08]|07");
    write_line_end();
}

} // namespace vorlane
