// RAD 1.0 modules as they lie in memory: the header, the description, the
// instruments, the order list, the pattern table and the pattern events,
// found by walking the bytes with every read checked. The module player,
// the song compiler and the tests share these readings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

inline constexpr std::string_view rad_signature = "RAD by REALiTY!!";
inline constexpr std::size_t rad_version_offset = 16;
inline constexpr std::uint8_t rad_version_1 = 0x10;
inline constexpr std::size_t rad_flags_offset = 17;
inline constexpr std::size_t rad_header_size = 18;

// The flags byte.
inline constexpr std::uint8_t rad_flag_description = 0x80; // a description text follows
inline constexpr std::uint8_t rad_flag_slow_timer = 0x40;  // played at 18.2 ticks a second
inline constexpr std::uint8_t rad_speed_mask = 0x1F;       // the initial speed: ticks a line

// Description bytes: 01h ends a line, 02h-1Fh stand for that many blanks, 0 ends the text.
inline constexpr std::uint8_t rad_description_newline = 0x01;
inline constexpr std::uint8_t rad_description_most_blanks = 0x1F;

inline constexpr int rad_channels = 9;
inline constexpr int rad_lines = 64;
inline constexpr int rad_max_patterns = 32;
inline constexpr int rad_max_instruments = 31;
inline constexpr std::size_t rad_max_orders = 128;
inline constexpr std::uint8_t rad_order_jump = 0x80; // an order entry 80h + n jumps to entry n

// The eleven bytes of a version 1 instrument, in file order: op 0 is the
// carrier (slot offset 3 of its channel), op 1 the modulator (offset 0).
enum RadInstrumentByte : std::size_t {
    carrier_20 = 0,   // tremolo, vibrato, sustain, KSR, multiple
    modulator_20 = 1, //
    carrier_40 = 2,   // key scale level, total level
    modulator_40 = 3, //
    carrier_60 = 4,   // attack, decay
    modulator_60 = 5, //
    carrier_80 = 6,   // sustain level, release
    modulator_80 = 7, //
    feedback_c0 = 8,  // feedback (bits 1-3), additive connection (bit 0)
    carrier_e0 = 9,   // waveform
    modulator_e0 = 10,
};
using RadInstrumentRegisters = std::array<std::uint8_t, 11>;

struct RadInstrument {
    std::uint8_t number = 0; // 1-31
    RadInstrumentRegisters registers{};
};

// Where the parts of a module are. A module that ends early keeps the parts
// read so far and says what was wrong in `problem`.
struct RadLayout {
    std::uint8_t version = 0;
    std::uint8_t flags = 0;
    std::size_t description_offset = 0; // first byte of the description text
    std::size_t description_length = 0; // without its terminating 0
    std::vector<RadInstrument> instruments;
    std::vector<std::uint8_t> order_list;
    std::array<std::uint16_t, rad_max_patterns> pattern_offsets{}; // 0: no pattern
    std::string problem;                                           // empty when all parts are whole

    int initial_speed() const { return flags & rad_speed_mask; }
    bool slow_timer() const { return (flags & rad_flag_slow_timer) != 0; }
    int pattern_count() const; // patterns stored (non-zero offsets)
};

// The note number that releases the channel's note.
inline constexpr std::uint8_t key_off_note = 15;

// One note of a pattern: what a channel does on a line.
struct RadEvent {
    std::uint8_t line = 0;       // 0-63
    std::uint8_t channel = 0;    // 0-8
    std::uint8_t note = 0;       // 0 none, 1-12 C# to C (C ends the octave), 15 key off
    std::uint8_t octave = 0;     // 0-7
    std::uint8_t instrument = 0; // 0 none, 1-31
    std::uint8_t effect = 0;     // 0 none, 1-15
    std::uint8_t param = 0;      // 0-99, stored only with an effect
    bool operator==(const RadEvent&) const = default;
};

// The note byte: bit 7 instrument bit 4, bits 4-6 octave, bits 0-3 note.
// The next byte: bits 4-7 instrument bits 0-3, bits 0-3 effect; the
// parameter byte follows only when there is an effect.
inline constexpr std::uint8_t rad_last_entry = 0x80; // on a line byte or a channel byte

// Reads the signature, version, flags, description, instruments, order list
// and pattern table.
RadLayout read_rad_layout(std::span<const std::uint8_t> module);

// Unpacks one channel entry at `at` (channel byte, note, instrument and
// effect, parameter), moving `at` past it. False when the bytes run out.
bool unpack_rad_entry(std::span<const std::uint8_t> module, std::size_t& at, RadEvent& event,
                      bool& last_on_line);

// The events of the pattern at `offset`, line by line; empty `problem` when
// it is well formed: lines ascending below 64, channels below 9, the last
// line marked, every byte inside the module.
struct RadPatternRead {
    std::vector<RadEvent> events;
    std::string problem;
};
RadPatternRead read_rad_pattern(std::span<const std::uint8_t> module, std::size_t offset);

// The description as text: newlines for 01h, blanks for 02h-1Fh.
std::string rad_description_text(std::span<const std::uint8_t> module, const RadLayout& layout);

// Empty when the module is a whole, well-formed RAD 1.0 module whose order
// list names only stored patterns; otherwise the first thing wrong.
std::string rad_problem(std::span<const std::uint8_t> module);

} // namespace vorlane
