#include "platform/keyboard.h"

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

Keyboard::Keyboard(Machine& machine) : machine_(machine) {}
void Keyboard::reset() {}
std::uint8_t Keyboard::port_in(std::uint16_t) { return last_scan_code; }
void Keyboard::port_out(std::uint16_t, std::uint8_t) {}
void Keyboard::apply(const KeyEvent&) {}
bool Keyboard::store(std::uint8_t, std::uint8_t) { return false; }
bool Keyboard::key_waiting() const { return false; }
std::uint16_t Keyboard::take_key() { return 0; }
std::uint8_t Keyboard::shift_flags() const { return 0; }
void Keyboard::bios(Registers&) {}

} // namespace vorlane
