// The keyboard: the BIOS buffer of 16 words (scan code high, character low)
// with head and tail pointers in the BIOS data area, the shift flags, and
// the controller's data port 60h with the last make or break code.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/io_bus.h"

namespace vorlane {

class Machine;
struct Registers;

// Shift-flag bits of 0040:0017h.
namespace shift {
inline constexpr std::uint8_t right_shift = 0x01;
inline constexpr std::uint8_t left_shift = 0x02;
inline constexpr std::uint8_t ctrl = 0x04;
inline constexpr std::uint8_t alt = 0x08;
} // namespace shift

// One thing the keyboard did, as a front end hands it over.
struct KeyEvent {
    enum class Kind { press, make, brk, ctrl_break } kind = Kind::press;
    std::uint8_t scan = 0;      // scan code (set 1)
    std::uint8_t character = 0; // the character the BIOS stores (0 for extended keys)
    std::uint8_t shift_flags_set = 0;   // make: these flags go on
    std::uint8_t shift_flags_clear = 0; // break: these flags go off
};

// The locked hand-over from a front end's thread to the machine thread.
class KeyQueue {
  public:
    void push(const KeyEvent& event);
    bool pop(KeyEvent& event);
    bool empty();

  private:
    std::mutex mutex_;
    std::deque<KeyEvent> events_; // guarded by mutex_
};

class Keyboard : public PortDevice {
  public:
    explicit Keyboard(Machine& machine);
    void reset(); // empty buffer, head = tail = 001Eh, no shift flags

    std::uint8_t port_in(std::uint16_t port) override;  // 60h
    void port_out(std::uint16_t port, std::uint8_t value) override;

    // Applies one event: a press stores (scan, character) in the buffer
    // (dropped when 15 keys wait) and sets port 60h to make then break codes.
    void apply(const KeyEvent& event);
    bool store(std::uint8_t scan, std::uint8_t character); // false when full
    bool key_waiting() const;
    std::uint16_t take_key(); // (scan << 8) | character; buffer must hold one
    std::uint8_t shift_flags() const;

    void bios(Registers& r); // int 16h fn 00h, 01h, 02h

    std::uint8_t last_scan_code = 0; // port 60h; owner: machine thread

  private:
    Machine& machine_;
};

} // namespace vorlane
