/*
 * Takes a snapshot of the machine as one key poll ends, compares it with the state just before the
 * next poll, and turns a match into the machine time up to which polling may be skipped.
 * key_poll_quiet_until must run before the poll's wait and key_poll_ended after it, since the
 * first sets candidate_ and the second reads it to choose between a full copy and the time alone.
 * Reads of the status port follow the same before-and-after order with cheaper checks. Both paths
 * share the waits_ and activity_ counters, so a wait or service noted in between breaks either
 * match.
 */
#include "platform/idle_watch.h"

#include <algorithm>

#include "platform/display_view.h"
#include "platform/machine.h"

namespace vorlane {

namespace {

constexpr std::uint8_t graphics_mode = 0x13;
constexpr std::size_t text_page_bytes = 4000;
constexpr std::uint8_t retrace_bit = 0x08; // input status bit 3

} // namespace

void IdleWatch::capture(const Machine& machine, PassState& state) {
    state.now_us = machine.now_us;
    state.trace_lines = machine.trace.lines().size();
    state.rand_seed = machine.console.rand_seed;
    state.heap_free = machine.heap.free_bytes();
    state.text_attr = machine.console.text_attr;
    const auto bios =
        machine.memory.span(bda::segment, 0, static_cast<std::uint32_t>(state.bios_data.size()));
    std::copy(bios.begin(), bios.end(), state.bios_data.begin());
    if (machine.memory.read8(bda::segment, bda::video_mode) == graphics_mode) {
        const auto shown = machine.memory.graphics_memory();
        state.shown.assign(shown.begin(), shown.end());
    } else {
        const auto text = machine.memory.text_memory();
        const std::size_t start = std::size_t{display_start_cell(machine.vga.crtc)} * 2;
        // The displayed page may run past the end of text memory and go on at its start: with
        // 32768 bytes and start 32000, 768 bytes come from the end and 3232 from offset 0.
        const std::size_t first = std::min(text_page_bytes, text.size() - start);
        state.shown.resize(text_page_bytes);
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(start), first, state.shown.begin());
        std::copy_n(text.begin(), text_page_bytes - first,
                    state.shown.begin() + static_cast<std::ptrdiff_t>(first));
    }
    state.crtc = machine.vga.crtc;
}

bool IdleWatch::same_pass(const PassState& a, const PassState& b) {
    // found_key is not compared, because candidate_ already requires that the last poll found no
    // key.
    return a.now_us == b.now_us && a.waits == b.waits && a.activity == b.activity &&
           a.trace_lines == b.trace_lines && a.rand_seed == b.rand_seed &&
           a.heap_free == b.heap_free && a.text_attr == b.text_attr && a.bios_data == b.bios_data &&
           a.crtc == b.crtc && a.shown == b.shown;
}

std::uint64_t IdleWatch::key_poll_quiet_until(const Machine& machine) {
    candidate_ = have_last_poll_ && !last_poll_.found_key && waits_ == last_poll_.waits &&
                 activity_ == last_poll_.activity && machine.now_us == last_poll_.now_us;
    // A skip therefore needs a third poll in a row: the second becomes a candidate but has only
    // times to compare with, and its end takes the first full copy.
    if (!candidate_ || !last_poll_captured_) {
        return 0;
    }
    capture(machine, now_);
    now_.waits = waits_;
    now_.activity = activity_;
    now_.found_key = false;
    if (!same_pass(now_, last_poll_)) {
        return 0;
    }
    // The pass read the time of day: it may act when that changes, or when
    // its second does for a program that never looks at the hundredths.
    if (!time_of_day_read_) {
        return quiet_for_ever;
    }
    return machine.profile.hundredths_unused ? machine.dos.next_second_change(machine.now_us)
                                             : machine.dos.next_time_of_day_change(machine.now_us);
}

void IdleWatch::key_poll_ended(const Machine& machine) {
    // The screen and the rest are kept only while the polls come one right
    // after another; a loop that does more between them (a screen saver's
    // frame) is no candidate and costs no copy.
    last_poll_captured_ = candidate_;
    if (candidate_) {
        capture(machine, last_poll_);
    } else {
        // The other fields of last_poll_ go stale here; last_poll_captured_ being false keeps them
        // from being compared.
        last_poll_.now_us = machine.now_us;
    }
    last_poll_.waits = waits_;
    last_poll_.activity = activity_;
    // Read after the wait, so a key that arrived during it rules out the next pass, in which the
    // program may act on it.
    last_poll_.found_key = machine.keyboard.key_waiting();
    have_last_poll_ = true;
    time_of_day_read_ = false;
}

std::uint64_t IdleWatch::status_read_quiet_until(const Machine& machine, std::uint8_t value) const {
    if (!have_status_read_ || waits_ != status_read_waits_ || activity_ != status_read_activity_ ||
        machine.now_us != status_read_end_us_ || (value & retrace_bit) != status_read_retrace_) {
        return 0;
    }
    return machine.now_us + machine.vga.us_until_retrace_change(machine.now_us);
}

void IdleWatch::status_read_ended(const Machine& machine, std::uint8_t value) {
    status_read_retrace_ = value & retrace_bit;
    status_read_waits_ = waits_;
    status_read_activity_ = activity_;
    status_read_end_us_ = machine.now_us;
    have_status_read_ = true;
}

} // namespace vorlane
