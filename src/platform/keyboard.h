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
//   press      a key typed: make code, the key stored in the buffer, break code
//   make       a key goes down and stays: its make code; a modifier sets its
//              shift flags, any other key stores its key once
//   brk        a held key comes up: its break code; a modifier clears its flags
//   ctrl_break the BIOS's Ctrl-Break: the buffer emptied, a 0000h word stored
struct KeyEvent {
    enum class Kind { press, make, brk, ctrl_break } kind = Kind::press;
    std::uint8_t scan = 0;              // make code (set 1); the break code is scan | 80h
    std::uint8_t character = 0;         // the character the BIOS stores (0 for extended keys)
    std::uint8_t shift_flags_set = 0;   // make: these flags go on
    std::uint8_t shift_flags_clear = 0; // break: these flags go off
    std::uint8_t buffer_scan = 0;       // the scan code the buffer stores; 0: the same as scan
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

    std::uint8_t port_in(std::uint16_t port) override; // 60h
    void port_out(std::uint16_t port, std::uint8_t value) override;

    // Applies one event: a press stores (buffer scan, character) in the buffer
    // (dropped, with the bell, when 15 keys wait) and sets port 60h to the
    // make then the break code.
    void apply(const KeyEvent& event);
    bool store(std::uint8_t scan, std::uint8_t character); // false when full
    bool key_waiting() const;
    std::uint16_t take_key(); // (scan << 8) | character; 0 when none waits
    std::uint8_t shift_flags() const;

    // int 16h: fn 00h reads a key (waiting for one), fn 01h tests for one
    // (ZF set when none, else AX = the key, left in the buffer; a key-waiting
    // poll), fn 02h gives the shift flags in AL. Other functions change nothing.
    void bios(Registers& r);

    std::uint8_t last_scan_code = 0; // port 60h; owner: machine thread

    static constexpr int capacity = 15; // keys that fit: one of the 16 slots stays free

  private:
    // The head and tail words hold offsets from 0040:0000 into the 16-word
    // buffer; a program may write them (copying head into tail empties it).
    std::uint16_t head() const;
    std::uint16_t tail() const;
    void set_head(std::uint16_t offset);
    void set_tail(std::uint16_t offset);
    bool pointers_valid() const;
    void repair_pointers();

    Machine& machine_;
};

} // namespace vorlane
