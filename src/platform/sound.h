// The sound hardware: a Sound Blaster's DSP reset protocol at one base port
// and the AdLib chip's ports 388h/389h. The chip's register writes go to an
// OPL2 emulation that the audio side of a front end runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/io_bus.h"
#include "platform/ports.h"

namespace vorlane {

class Machine;
class Opl2;

class SoundBlasterDsp : public PortDevice {
  public:
    std::uint8_t port_in(std::uint16_t port) override;
    void port_out(std::uint16_t port, std::uint8_t value) override;
    std::uint16_t base = ports::sound_blaster_base;

  private:
    bool reset_high_ = false; // 1 written to base+6 and not yet 0
    bool data_ready_ = false; // AAh waits at base+0Ah
};

// One register write that reached the chip.
struct OplWrite {
    std::uint8_t reg;
    std::uint8_t value;
};

// The AdLib chip as the program sees it at 388h/389h: the address latch,
// the data port, and the status register with its two timers. Writes are
// handed to `sink` (the emulation) under the audio lock.
class AdLib : public PortDevice {
  public:
    explicit AdLib(Machine& machine);
    std::uint8_t port_in(std::uint16_t port) override;
    void port_out(std::uint16_t port, std::uint8_t value) override;

    void write(std::uint8_t reg, std::uint8_t value);
    std::function<void(std::uint8_t reg, std::uint8_t value)> sink; // set by the sound route
    // The emulation the sink feeds, for a music player's tick and its own
    // writes (Opl2::set_tick, Opl2::write); not owned, null when none runs.
    Opl2* chip = nullptr;
    std::array<std::uint8_t, 256> registers{};

  private:
    Machine& machine_;
    std::uint8_t address_ = 0;
    std::uint64_t timer1_start_us_ = 0;
    std::uint64_t timer2_start_us_ = 0;
    bool timer1_running_ = false;
    bool timer2_running_ = false;
    std::uint8_t status_flags_ = 0;
};

} // namespace vorlane
