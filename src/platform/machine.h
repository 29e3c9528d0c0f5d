// The whole PC in one object: memory, the I/O bus and its devices, the BIOS
// and DOS services, the run time's console, heap and program state, the
// trace and machine time. A run has exactly one; every test makes its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/idle_watch.h"
#include "platform/io_bus.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/profile.h"
#include "platform/program.h"
#include "platform/registers.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "platform/vga.h"

namespace vorlane {

struct ModuleInstallation; // platform/module_player.cpp

// The module player's part of a machine (platform/module_player.h). Owner:
// the machine thread.
struct ModulePlayerState {
    // From module_player_install until its exit hook ran; the tick hook in the
    // chip shares it, so a tick never outlives what it plays.
    std::shared_ptr<ModuleInstallation> installation;
    ExitProcedure previous_exit_proc = nullptr; // the exit procedure the hook hands on to
    // Makes the sound up to the present machine time before the music
    // changes; set by a front end that makes its sound in machine time.
    std::function<void()> catch_up;
    // A module plays. Written by the machine thread under the chip's audio
    // lock; a front end reads it there to know that the chip's ticks (made
    // with its samples) must go on although the chip sounds nothing.
    std::atomic<bool> playing{false};
};

// Machine time passed by one port read and by one key-waiting test, so that
// busy loops end.
inline constexpr std::uint64_t port_read_step_us = 1;
inline constexpr std::uint64_t key_poll_step_us = 1000;

class Machine {
  public:
    explicit Machine(MachineProfile profile);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Power-on state: BIOS data area, mode 03h, empty keyboard buffer.
    void power_on();

    // Software interrupts the magazine calls: 10h video, 16h keyboard,
    // 21h DOS, 2Fh multiplex. Any other does nothing.
    void intr(std::uint8_t number, Registers& r);

    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value);
    void outw(std::uint16_t port, std::uint16_t value);

    // A wait point: the host lets time pass and delivers the world's events.
    void wait(WaitRequest request);
    // The key-waiting test's wait point (a poll of key_poll_step_us).
    void key_poll();
    // The PC's beep (the console's character 7, a key dropped by a full
    // buffer), sounded by the front end.
    void bell(BellSource source);
    // Events the front end handed over (keys) applied to the devices.
    void deliver_pending_keys();

    void trace_event(std::string_view event) { trace.record(now_us, event); }

    MachineProfile profile;
    Memory memory;
    IoBus bus;
    Vga vga;
    Keyboard keyboard;
    SoundBlasterDsp sound_blaster;
    AdLib adlib;
    Dos dos;
    Console console;
    Heap heap;
    ProgramState program;
    Trace trace;
    IdleWatch idle;     // when repeating a waiting loop's pass changes nothing
    KeyQueue key_queue; // filled by front-end threads, drained on the machine thread

    // Font tables the trace and the state dump name by index when the font
    // RAM equals one of them (the magazine's font bank; entry 0 is the ROM set).
    std::vector<std::span<const std::uint8_t>> known_fonts;
    // Modules the state dump names by number, from 1, when the module player
    // plays one of them (the magazine's song bank).
    std::vector<std::span<const std::uint8_t>> known_modules;
    ModulePlayerState music;

    // Machine time. Written by the machine thread while it runs, and by the
    // window's main thread when its presenter takes a frame; both hold `lock`.
    std::uint64_t now_us = 0;
    Host* host = nullptr; // the front end; null: a plain virtual clock with no events
    std::mutex lock;      // held by the machine thread while it runs, given up at wait points

  private:
    void multiplex(Registers& r);
};

// The machine the magazine runs on (set by MachineScope for the length of a run).
Machine& machine();

class MachineScope {
  public:
    explicit MachineScope(Machine& m);
    ~MachineScope();
    MachineScope(const MachineScope&) = delete;
    MachineScope& operator=(const MachineScope&) = delete;

  private:
    Machine* previous_;
};

} // namespace vorlane
