// The front end as the machine sees it: the world outside, given a look at
// the machine at every wait point. A wait point is where machine time
// passes: a delay, a key-waiting poll, a port read, a blocking key read.
#pragma once

#include <cstdint>

namespace vorlane {

class Machine;

enum class WaitKind {
    delay,   // exactly `us` of machine time passes
    poll,    // a poll whose answer stays the same for at least `us` (a small step or more)
    for_key, // a blocking key read found the buffer empty: wait until a key arrives
};

struct WaitRequest {
    WaitKind kind;
    std::uint64_t us;
    // A poll whose answer, and everything the program does with it, stays
    // the same when it is repeated every `us` up to this machine time (0:
    // no such promise; see IdleWatch). A virtual clock may then move on by
    // as many steps of `us` as reach it, never past an event of its own.
    std::uint64_t quiet_until_us = 0;
    // The poll read the input status port (the retrace bit).
    bool status_read = false;
};

// Who rang the bell: a character 7 written to the console (a byte of the
// text being shown), or the keyboard BIOS warning that a key was dropped.
enum class BellSource { console, keyboard };

class Host {
  public:
    virtual ~Host() = default;
    // Let machine time pass (advance the virtual clock, or sleep on the real
    // one with the machine lock given up) and deliver what the world did in
    // the meantime: keys, snapshots. May throw PowerOff to stop the machine.
    virtual void wait(Machine& machine, WaitRequest request) = 0;
    // The PC's beep: the console's character 7, or a key dropped by the
    // full keyboard buffer.
    virtual void bell(Machine&, BellSource) {}
};

} // namespace vorlane
