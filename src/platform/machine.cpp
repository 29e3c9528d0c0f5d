#include "platform/machine.h"

#include "platform/video_bios.h"

namespace vorlane {

namespace {
Machine* current_machine = nullptr;
} // namespace

Machine::Machine(MachineProfile machine_profile)
    : profile(std::move(machine_profile)), vga(*this), keyboard(*this), adlib(*this), dos(*this),
      console(*this), heap(profile.heap_bytes) {
    bus.map(0x3C0, 0x3CF, vga);
    bus.map(0x3D4, 0x3D5, vga);
    bus.map(0x3DA, 0x3DA, vga);
    bus.map(0x60, 0x60, keyboard);
    if (profile.sound_card) {
        sound_blaster.base = profile.sound_blaster_base;
        bus.map(sound_blaster.base, static_cast<std::uint16_t>(sound_blaster.base + 0x0F),
                sound_blaster);
        bus.map(0x388, 0x389, adlib);
    }
    power_on();
}

void Machine::power_on() {
    memory.write16(bda::segment, bda::crtc_base, 0x3D4);
    memory.write8(bda::segment, bda::rows_minus_one, 24);
    memory.write16(bda::segment, bda::char_height, 16);
    keyboard.reset();
    Registers r;
    r.ax = 0x0003;
    video_bios(*this, r);
}

void Machine::intr(std::uint8_t number, Registers& r) {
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
    wait({WaitKind::poll, port_read_step_us});
    return value;
}

void Machine::out(std::uint16_t port, std::uint8_t value) {
    bus.out(port, value);
}

void Machine::outw(std::uint16_t port, std::uint16_t value) {
    bus.outw(port, value);
}

void Machine::wait(WaitRequest request) {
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
