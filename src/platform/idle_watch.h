// Long waits at little cost on the virtual clock. A program that waits for
// a key polls in a loop; a poll that finds nothing costs a millisecond of
// machine time, and a spin on the input status register a microsecond a
// read. Once a pass of such a loop has changed nothing (no time passed but
// the poll's own, no service called, no port written, the screen, the BIOS
// data and the run time's state as they were), every further pass does the
// same until something it can observe changes: the time of day it read,
// the retrace bit it spins on, or an event of the world. The watch tells
// the front end up to when that is, and the front end may let that much
// time pass in one step, landing on exactly the poll at which the program
// would have seen the change, so that a run stays exactly as it was.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/vga.h"

namespace vorlane {

class Machine;

// No change in sight: only the world (a key, the script's end) ends the wait.
inline constexpr std::uint64_t quiet_for_ever = std::numeric_limits<std::uint64_t>::max();

class IdleWatch {
  public:
    // Before a key-waiting poll: the machine time up to which repeating the
    // pass that led to it finds everything as it is, or 0 when that pass
    // changed something or was not one pass of a waiting loop.
    std::uint64_t key_poll_quiet_until(const Machine& machine);
    // After the key-waiting poll's wait: what the next pass starts from.
    void key_poll_ended(const Machine& machine);

    // Before the wait of a read of the input status register (3DAh) that
    // gave `value`: when the read before came right before it and gave the
    // same retrace bit, the program went on past that bit once already (a
    // spin on the retrace), so up to when the bit next changes; else 0.
    std::uint64_t status_read_quiet_until(const Machine& machine, std::uint8_t value) const;
    void status_read_ended(const Machine& machine, std::uint8_t value);

    // Something the program did that a pass repeating itself would not do
    // again without a change: a service called, a port written, a file
    // read or written.
    void note_activity() { ++activity_; }
    // The program read the time of day.
    void note_time_of_day_read() { time_of_day_read_ = true; }
    // A wait point passed (machine time may have moved).
    void note_wait() { ++waits_; }

  private:
    struct PassState {
        std::uint64_t now_us = 0;
        std::uint64_t waits = 0;
        std::uint64_t activity = 0;
        std::size_t trace_lines = 0;
        std::uint32_t rand_seed = 0;
        std::uint32_t heap_free = 0;
        std::uint8_t text_attr = 0;
        std::array<std::uint8_t, 256> bios_data{};
        Crtc crtc;                       // the cursor the video BIOS sets
        std::vector<std::uint8_t> shown; // the displayed memory: text page or graphics
        bool found_key = false;
    };
    static void capture(const Machine& machine, PassState& state);
    static bool same_pass(const PassState& a, const PassState& b);

    std::uint64_t activity_ = 0;
    std::uint64_t waits_ = 0;
    bool time_of_day_read_ = false;
    bool have_last_poll_ = false;
    bool candidate_ = false;          // this poll came right after the last one
    bool last_poll_captured_ = false; // last_poll_ holds the whole machine, not just its times
    PassState last_poll_;             // as the last key-waiting poll left the machine
    PassState now_;                   // scratch for the comparison
    // The last read of the input status register: when its wait ended.
    std::uint64_t status_read_waits_ = 0;
    std::uint64_t status_read_activity_ = 0;
    std::uint64_t status_read_end_us_ = 0;
    std::uint8_t status_read_retrace_ = 0;
    bool have_status_read_ = false;
};

} // namespace vorlane
