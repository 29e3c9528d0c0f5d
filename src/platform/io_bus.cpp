/*
 * Looks up the device for a port in a table with a slot for every 16-bit port number, so no index
 * needs a range check.
 */
#include "platform/io_bus.h"

namespace vorlane {

void IoBus::map(std::uint16_t first, std::uint16_t last, PortDevice& device) {
    // The counter is wider than a port: 16 bits would wrap after FFFFh and never pass last.
    for (std::uint32_t p = first; p <= last; ++p) {
        devices_[p] = &device;
    }
}

void IoBus::unmap(std::uint16_t first, std::uint16_t last) {
    for (std::uint32_t p = first; p <= last; ++p) {
        devices_[p] = nullptr;
    }
}

std::uint8_t IoBus::in(std::uint16_t port) {
    PortDevice* device = devices_[port];
    return device != nullptr ? device->port_in(port) : 0xFF;
}

void IoBus::out(std::uint16_t port, std::uint8_t value) {
    if (PortDevice* device = devices_[port]) {
        device->port_out(port, value);
    }
}

void IoBus::outw(std::uint16_t port, std::uint16_t value) {
    out(port, static_cast<std::uint8_t>(value & 0xFF));
    out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

} // namespace vorlane
