#include "platform/keyboard.h"

#include <array>

#include "platform/machine.h"

namespace vorlane {

void KeyQueue::push(const KeyEvent& event) {
    std::lock_guard guard(mutex_);
    events_.push_back(event);
}

bool KeyQueue::pop(KeyEvent& event) {
    std::lock_guard guard(mutex_);
    if (events_.empty()) {
        return false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

bool KeyQueue::empty() {
    std::lock_guard guard(mutex_);
    return events_.empty();
}

namespace {

inline constexpr std::uint8_t break_bit = 0x80;

// Keys whose going down changes the shift state instead of typing a key:
// Ctrl, Alt, left and right Shift, Caps Lock, Num Lock, Scroll Lock.
inline constexpr std::array<std::uint8_t, 7> ModifierScanCodes = {0x1D, 0x38, 0x2A, 0x36,
                                                                  0x3A, 0x45, 0x46};

bool is_modifier(std::uint8_t scan) {
    for (const std::uint8_t m : ModifierScanCodes) {
        if (m == scan) {
            return true;
        }
    }
    return false;
}

// The slot after `offset`, wrapping from the last word back to the first.
std::uint16_t next_slot(std::uint16_t offset) {
    const auto next = static_cast<std::uint16_t>(offset + 2);
    return next >= bda::keyboard_buffer_end ? bda::keyboard_buffer : next;
}

bool is_slot(std::uint16_t offset) {
    return offset >= bda::keyboard_buffer && offset < bda::keyboard_buffer_end &&
           (offset - bda::keyboard_buffer) % 2 == 0;
}

std::uint8_t buffer_scan_of(const KeyEvent& event) {
    return event.buffer_scan != 0 ? event.buffer_scan : event.scan;
}

} // namespace

Keyboard::Keyboard(Machine& machine) : machine_(machine) {}

void Keyboard::reset() {
    for (std::uint16_t offset = bda::keyboard_buffer; offset < bda::keyboard_buffer_end;
         offset = static_cast<std::uint16_t>(offset + 2)) {
        machine_.memory.write16(bda::segment, offset, 0);
    }
    set_head(bda::keyboard_buffer);
    set_tail(bda::keyboard_buffer);
    machine_.memory.write8(bda::segment, bda::shift_flags, 0);
    last_scan_code = 0;
}

std::uint8_t Keyboard::port_in(std::uint16_t) {
    return last_scan_code;
}

// Commands to the keyboard (LEDs, typematic rate) have no effect here.
void Keyboard::port_out(std::uint16_t, std::uint8_t) {}

void Keyboard::apply(const KeyEvent& event) {
    switch (event.kind) {
    case KeyEvent::Kind::press:
        last_scan_code = event.scan;
        store(buffer_scan_of(event), event.character);
        last_scan_code = static_cast<std::uint8_t>(event.scan | break_bit);
        break;
    case KeyEvent::Kind::make: {
        const auto flags = static_cast<std::uint8_t>(shift_flags() | event.shift_flags_set);
        machine_.memory.write8(bda::segment, bda::shift_flags, flags);
        last_scan_code = event.scan;
        if (!is_modifier(event.scan)) {
            store(buffer_scan_of(event), event.character);
        }
        break;
    }
    case KeyEvent::Kind::brk: {
        const auto flags = static_cast<std::uint8_t>(shift_flags() & ~event.shift_flags_clear);
        machine_.memory.write8(bda::segment, bda::shift_flags, flags);
        last_scan_code = static_cast<std::uint8_t>(event.scan | break_bit);
        break;
    }
    case KeyEvent::Kind::ctrl_break:
        // The BIOS's break handler empties the buffer and leaves a zero word,
        // so that a program waiting for a key wakes up and sees the break.
        repair_pointers();
        set_tail(head());
        store(0, 0);
        break;
    }
}

bool Keyboard::store(std::uint8_t scan, std::uint8_t character) {
    repair_pointers();
    const std::uint16_t slot = tail();
    const std::uint16_t next = next_slot(slot);
    if (next == head()) {
        machine_.bell(BellSource::keyboard);
        return false;
    }
    machine_.memory.write16(bda::segment, slot,
                            static_cast<std::uint16_t>((scan << 8) | character));
    set_tail(next);
    return true;
}

bool Keyboard::key_waiting() const {
    return pointers_valid() && head() != tail();
}

std::uint16_t Keyboard::take_key() {
    if (!key_waiting()) {
        return 0;
    }
    const std::uint16_t slot = head();
    const std::uint16_t key = machine_.memory.read16(bda::segment, slot);
    set_head(next_slot(slot));
    return key;
}

std::uint8_t Keyboard::shift_flags() const {
    return machine_.memory.read8(bda::segment, bda::shift_flags);
}

void Keyboard::bios(Registers& r) {
    switch (r.ah()) {
    case 0x00:
        while (!key_waiting()) {
            machine_.wait({WaitKind::for_key, 0});
        }
        r.ax = take_key();
        break;
    case 0x01:
        machine_.key_poll();
        r.zero = !key_waiting();
        if (!r.zero) {
            r.ax = machine_.memory.read16(bda::segment, head());
        }
        break;
    case 0x02:
        r.set_al(shift_flags());
        break;
    default:
        break;
    }
}

std::uint16_t Keyboard::head() const {
    return machine_.memory.read16(bda::segment, bda::keyboard_head);
}

std::uint16_t Keyboard::tail() const {
    return machine_.memory.read16(bda::segment, bda::keyboard_tail);
}

void Keyboard::set_head(std::uint16_t offset) {
    machine_.memory.write16(bda::segment, bda::keyboard_head, offset);
}

void Keyboard::set_tail(std::uint16_t offset) {
    machine_.memory.write16(bda::segment, bda::keyboard_tail, offset);
}

bool Keyboard::pointers_valid() const {
    return is_slot(head()) && is_slot(tail());
}

// A program that wrote a head or tail outside the buffer would send a real
// BIOS reading and writing other memory; here the buffer starts over empty.
void Keyboard::repair_pointers() {
    if (!pointers_valid()) {
        set_head(bda::keyboard_buffer);
        set_tail(bda::keyboard_buffer);
    }
}

} // namespace vorlane
