/*
 * Walks the candidate base ports upward, pulsing the DSP reset until one answers, and keeps only
 * the yes or no in a shared flag, not the base.
 */
#include "music/sound_card.h"

#include <cstdint>

#include "common/run_flags.h"
#include "platform/pc.h"
#include "platform/ports.h"

namespace vorlane {

namespace {

constexpr std::uint8_t dsp_ready_answer = 0xAA;
constexpr std::uint16_t first_base = 0x210;
constexpr std::uint16_t last_base = 0x260;
constexpr int resets_per_base = 10;
constexpr int status_polls = 50;

// One reset of the DSP at `base`: true when it answers AAh.
bool dsp_answers(std::uint16_t base) {
    port_out(static_cast<std::uint16_t>(base + ports::dsp_reset), 1);
    port_out(static_cast<std::uint16_t>(base + ports::dsp_reset), 0);
    bool ready = false;
    // The count bounds the wait where bit 7 of the status never comes up.
    for (int i = 0; i < status_polls && !ready; ++i) {
        ready = (port_in(static_cast<std::uint16_t>(base + ports::dsp_read_status)) & 0x80) != 0;
    }
    // The data port is read only once that bit was seen set.
    return ready &&
           port_in(static_cast<std::uint16_t>(base + ports::dsp_read_data)) == dsp_ready_answer;
}

} // namespace

void probe_sound_card() {
    bool found = false;
    std::uint16_t base = first_base;
    int tries = resets_per_base;
    while (base <= last_base && !found) {
        found = dsp_answers(base);
        // Only failures count: the tenth at 210h reloads the count and moves on to 220h, so
        // finding nothing takes 60 resets.
        if (!found && --tries == 0) {
            tries = resets_per_base;
            base = static_cast<std::uint16_t>(base + 0x10);
        }
    }
    sound_card_found = found;
}

} // namespace vorlane
