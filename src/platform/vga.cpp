#include "platform/vga.h"

#include "platform/machine.h"

namespace vorlane {

Vga::Vga(Machine& machine) : machine_(machine) {}

std::uint8_t Vga::port_in(std::uint16_t port) {
    if (port == 0x3DA) {
        return input_status(machine_.now_us);
    }
    return 0xFF;
}

void Vga::port_out(std::uint16_t, std::uint8_t) {}

void Vga::set_mode(std::uint8_t) {}

void Vga::load_font(const std::uint8_t*, std::uint16_t, std::uint16_t, std::uint8_t) {}

VideoState Vga::snapshot() const { return {}; }

std::uint8_t Vga::input_status(std::uint64_t) const { return 0; }

std::uint64_t Vga::us_until_retrace_change(std::uint64_t) const { return 1; }

} // namespace vorlane
