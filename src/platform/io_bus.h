// The I/O bus: every device registers the ports it answers. An unmapped
// read gives FFh; an unmapped write goes nowhere; a 16-bit write is the low
// byte to the port and the high byte to the port after it.
#pragma once

#include <array>
#include <cstdint>

namespace vorlane {

class PortDevice {
  public:
    virtual ~PortDevice() = default;
    virtual std::uint8_t port_in(std::uint16_t port) = 0;
    virtual void port_out(std::uint16_t port, std::uint8_t value) = 0;
};

class IoBus {
  public:
    void map(std::uint16_t first, std::uint16_t last, PortDevice& device);
    void unmap(std::uint16_t first, std::uint16_t last);
    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value);
    void outw(std::uint16_t port, std::uint16_t value);

  private:
    std::array<PortDevice*, 0x10000> devices_{}; // non-owning; owner: machine thread
};

} // namespace vorlane
