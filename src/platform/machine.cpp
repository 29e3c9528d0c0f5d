#include "platform/machine.h"

#include "platform/ports.h"
#include "platform/video_bios.h"

namespace vorlane {

namespace {
Machine* current_machine = nullptr;
} // namespace

Machine::Machine(MachineProfile machine_profile)
    : profile(std::move(machine_profile)), vga(*this), keyboard(*this), adlib(*this), dos(*this),
      console(*this), heap(profile.heap_bytes) {
    bus.map(ports::vga_first, ports::vga_last, vga);
    bus.map(ports::crtc_index, ports::crtc_data, vga);
    bus.map(ports::input_status, ports::input_status, vga);
    bus.map(ports::keyboard_data, ports::keyboard_data, keyboard);
    if (profile.sound_card) {
        sound_blaster.base = profile.sound_blaster_base;
        bus.map(sound_blaster.base,
                static_cast<std::uint16_t>(sound_blaster.base + ports::sound_blaster_ports - 1),
                sound_blaster);
        bus.map(ports::adlib_address, ports::adlib_data, adlib);
    }
    power_on();
}

void Machine::power_on() {
    memory.write16(bda::segment, bda::crtc_base, ports::crtc_index);
    memory.write8(bda::segment, bda::rows_minus_one, 24);
    memory.write16(bda::segment, bda::char_height, 16);
    keyboard.reset();
    Registers r;
    r.ax = 0x0003;
    video_bios(*this, r);
}

namespace {

// Services that only answer a question whose answer changes with the time
// of day or with a key, or that put the cursor where the BIOS data and the
// CRT controller show it: asked again and again by a loop that waits.
bool only_a_question(std::uint8_t number, const Registers& r) {
    if (number == 0x10) {
        return r.ah() == 0x02 || r.ah() == 0x03; // set or read the cursor position
    }
    if (number == 0x21) {
        return r.ah() == 0x2C; // time of day
    }
    if (number == 0x16) {
        return r.ah() == 0x01 || r.ah() == 0x02 || r.ah() == 0x11 || r.ah() == 0x12;
    }
    return false;
}

} // namespace

void Machine::intr(std::uint8_t number, Registers& r) {
    if (!only_a_question(number, r)) {
        idle.note_activity();
    }
    switch (number) {
    case 0x10:
        video_bios(*this, r);
        break;
    case 0x16:
        keyboard.bios(r);
        break;
    case 0x21:
        dos.services(r);
        break;
    case 0x2F:
        multiplex(r);
        break;
    default:
        break;
    }
}

void Machine::multiplex(Registers& r) {
    if (r.ax == 0x4680) {
        // Windows 3.0 in real or standard mode answers with AX = 0.
        if (profile.windows_standard_mode) {
            r.ax = 0;
        }
        return;
    }
    if (r.ax == 0x1600) {
        // Enhanced-mode Windows: AL major, AH minor; AL = 0 when none runs.
        if (profile.windows) {
            r.set_al(profile.windows->major);
            r.set_ah(profile.windows->minor);
        } else {
            r.set_al(0x00);
        }
    }
}

std::uint8_t Machine::in(std::uint16_t port) {
    const std::uint8_t value = bus.in(port);
    if (port != ports::input_status) {
        wait({WaitKind::poll, port_read_step_us});
        return value;
    }
    // A spin on the retrace bit sees it change at its next change, and at
    // no read before.
    wait({WaitKind::poll, port_read_step_us, idle.status_read_quiet_until(*this, value), true});
    idle.status_read_ended(*this, value);
    return value;
}

void Machine::out(std::uint16_t port, std::uint8_t value) {
    idle.note_activity();
    bus.out(port, value);
}

void Machine::outw(std::uint16_t port, std::uint16_t value) {
    idle.note_activity();
    bus.outw(port, value);
}

void Machine::key_poll() {
    wait({WaitKind::poll, key_poll_step_us, idle.key_poll_quiet_until(*this)});
    idle.key_poll_ended(*this);
}

void Machine::bell(BellSource source) {
    if (host != nullptr) {
        host->bell(*this, source);
    }
}

void Machine::wait(WaitRequest request) {
    idle.note_wait();
    deliver_pending_keys();
    if (request.kind == WaitKind::for_key && keyboard.key_waiting()) {
        return; // a key handed over meanwhile ends the wait at once
    }
    if (host != nullptr) {
        host->wait(*this, request);
    } else if (request.kind == WaitKind::for_key) {
        // Nobody can ever press a key: the machine is switched off.
        throw PowerOff{124};
    } else {
        now_us += request.us;
    }
    deliver_pending_keys();
}

void Machine::deliver_pending_keys() {
    KeyEvent event;
    while (key_queue.pop(event)) {
        if (event.kind == KeyEvent::Kind::ctrl_break) {
            console.break_pending = true;
        }
        keyboard.apply(event);
    }
}

Machine& machine() {
    return *current_machine;
}

MachineScope::MachineScope(Machine& m) : previous_(current_machine) {
    current_machine = &m;
}

MachineScope::~MachineScope() {
    current_machine = previous_;
}

} // namespace vorlane
