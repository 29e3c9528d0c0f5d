/*
 * Answers port reads and writes for two sound devices and makes no sound itself. The DSP is a
 * small state machine in which a reset pulse makes one answer byte available. The AdLib part
 * latches a register number, stores the value that follows and hands it to the sink, and works out
 * its timer flags from the machine clock when the status is read.
 */
#include "platform/sound.h"

#include "platform/machine.h"
#include "platform/ports.h"

namespace vorlane {

// Sound Blaster DSP: writing 1 then 0 to base+6 resets it; afterwards the
// read-buffer status (base+0Eh, bit 7) says data waits, and base+0Ah gives AAh.
std::uint8_t SoundBlasterDsp::port_in(std::uint16_t port) {
    const std::uint16_t offset = static_cast<std::uint16_t>(port - base);
    if (offset == ports::dsp_read_status) {
        return data_ready_ ? 0xFF : 0x7F;
    }
    if (offset == ports::dsp_read_data) {
        if (data_ready_) {
            // Taking the byte empties the buffer, so a second read gives 00h until another reset
            // pulse.
            data_ready_ = false;
            return 0xAA;
        }
        return 0x00;
    }
    return 0xFF;
}

void SoundBlasterDsp::port_out(std::uint16_t port, std::uint8_t value) {
    if (port - base != ports::dsp_reset) {
        return;
    }
    if ((value & 0x01) != 0) {
        reset_high_ = true;
        data_ready_ = false;
    } else if (reset_high_) {
        // The answer needs the falling edge: a 0 with no 1 before it changes nothing.
        reset_high_ = false;
        data_ready_ = true;
    }
}

namespace {
constexpr std::uint8_t timer1_register = 0x02; // counts up in 80 us steps
constexpr std::uint8_t timer2_register = 0x03; // counts up in 320 us steps
constexpr std::uint8_t timer_control = 0x04;   // bit 7 reset flags, bits 0/1 start, 6/5 mask
constexpr std::uint8_t status_irq = 0x80;
constexpr std::uint8_t status_timer1 = 0x40;
constexpr std::uint8_t status_timer2 = 0x20;
} // namespace

AdLib::AdLib(Machine& machine) : machine_(machine) {}

std::uint8_t AdLib::port_in(std::uint16_t port) {
    if (port != ports::adlib_status) {
        return 0xFF;
    }
    // Status register: the timer flags from machine time.
    const std::uint64_t now = machine_.now_us;
    std::uint8_t flags = status_flags_;
    const std::uint8_t control = registers[timer_control];
    if (timer1_running_ && (control & 0x40) == 0) {
        // The counter runs up from the register value to 256, so FFh gives 1 * 80 = 80 us and 00h
        // gives 256 * 80 = 20480 us.
        const std::uint64_t period = (256u - registers[timer1_register]) * 80u;
        if (now - timer1_start_us_ >= period) {
            flags |= status_timer1;
        }
    }
    if (timer2_running_ && (control & 0x20) == 0) {
        const std::uint64_t period = (256u - registers[timer2_register]) * 320u;
        if (now - timer2_start_us_ >= period) {
            flags |= status_timer2;
        }
    }
    if ((flags & (status_timer1 | status_timer2)) != 0) {
        flags |= status_irq;
    }
    // A flag once seen stays set, even if its timer is stopped, until timer control is written
    // with bit 7 set.
    status_flags_ = flags;
    return static_cast<std::uint8_t>(flags | 0x06);
}

void AdLib::port_out(std::uint16_t port, std::uint8_t value) {
    if (port == ports::adlib_address) {
        address_ = value;
    } else {
        write(address_, value);
    }
}

void AdLib::write(std::uint8_t reg, std::uint8_t value) {
    if (reg == timer_control) {
        if ((value & 0x80) != 0) {
            status_flags_ = 0; // reset the flags; nothing else of the write counts
            return;
        }
        const bool start1 = (value & 0x01) != 0;
        const bool start2 = (value & 0x02) != 0;
        // A timer already running keeps its start time; its start bit has to go to 0 first to
        // begin a new period.
        if (start1 && !timer1_running_) {
            timer1_start_us_ = machine_.now_us;
        }
        if (start2 && !timer2_running_) {
            timer2_start_us_ = machine_.now_us;
        }
        timer1_running_ = start1;
        timer2_running_ = start2;
    }
    registers[reg] = value;
    if (sink) {
        sink(reg, value);
    }
}

} // namespace vorlane
