// libFuzzer harness of the RAD 1.0 module reader and of the replay that
// plays modules in place: any bytes are read as a module, every pattern the
// table names is unpacked, and the module is played for 300 ticks on an
// OPL2 chip. Checked whatever the input: every part the reader found lies
// inside the module (description, instruments numbered 1-31, at most 128
// order entries, pattern offsets), a pattern read without a problem has its
// lines ascending below 64 and its channels below 9, a module the reader
// accepts has every part whole and its order list naming stored patterns,
// and the replay stays on an order entry and a line that exist.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/module_player.h"
#include "platform/opl2.h"
#include "platform/rad_reader.h"

namespace {

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

void check_event(const vorlane::RadEvent& event) {
    check(event.line < vorlane::rad_lines && event.channel < vorlane::rad_channels);
    check(event.octave <= 7 && event.instrument <= vorlane::rad_max_instruments);
    check(event.effect <= 15);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> module(data, size);

    const vorlane::RadLayout layout = vorlane::read_rad_layout(module);
    if (layout.description_length > 0) {
        check(layout.description_offset + layout.description_length <= size);
    }
    check(layout.instruments.size() <= vorlane::rad_max_instruments);
    for (const auto& instrument : layout.instruments) {
        check(instrument.number >= 1 && instrument.number <= vorlane::rad_max_instruments);
    }
    check(layout.order_list.size() <= vorlane::rad_max_orders);
    check(layout.pattern_count() <= vorlane::rad_max_patterns);
    (void)vorlane::rad_description_text(module, layout);

    const bool accepted = vorlane::rad_problem(module).empty();
    if (accepted) {
        check(layout.problem.empty());
        check(size >= vorlane::rad_header_size);
        for (const std::uint8_t entry : layout.order_list) {
            if (entry >= vorlane::rad_order_jump) {
                check(entry - vorlane::rad_order_jump < static_cast<int>(layout.order_list.size()));
            } else {
                check(entry < vorlane::rad_max_patterns && layout.pattern_offsets[entry] != 0);
            }
        }
    }
    for (const std::uint16_t offset : layout.pattern_offsets) {
        if (offset == 0) {
            continue;
        }
        if (accepted) {
            check(offset < size);
        }
        const vorlane::RadPatternRead pattern = vorlane::read_rad_pattern(module, offset);
        if (accepted) {
            check(pattern.problem.empty());
        }
        if (pattern.problem.empty()) {
            int previous_line = -1;
            for (const auto& event : pattern.events) {
                check_event(event);
                check(event.line >= previous_line);
                previous_line = event.line;
            }
        }
    }

    static vorlane::Opl2 chip(11025);
    chip.reset();
    const vorlane::ChipWrite write = [](std::uint8_t reg, std::uint8_t value) {
        chip.write(reg, value);
    };
    vorlane::RadReplay replay;
    replay.start(module, write);
    for (int tick = 0; tick < 300; ++tick) {
        replay.timer_tick(write);
        check(replay.line() >= 0 && replay.line() < vorlane::rad_lines);
        check(replay.order() >= 0);
        if (!layout.order_list.empty()) {
            check(replay.order() < static_cast<int>(layout.order_list.size()));
        }
    }
    replay.stop(write);
    return 0;
}
