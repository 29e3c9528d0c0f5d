// Writes RAD 1.0 modules: the build's song compiler turns the song sources
// into the modules of the song bank with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rad_reader.h"

namespace vorlane {

struct RadSong {
    int initial_speed = 6; // 1-31 ticks a line
    bool slow_timer = false;
    // Description bytes as stored (01h newlines, 02h-1Fh blank runs), no 0
    // byte; empty for none.
    std::vector<std::uint8_t> description;
    std::vector<RadInstrument> instruments; // numbers ascending, 1-31
    std::vector<std::uint8_t> order_list;   // pattern numbers, or 80h + entry for a jump
    // Up to 32 patterns, each its events ordered by line and then channel;
    // a pattern without events is not stored.
    std::vector<std::vector<RadEvent>> patterns;
};

// The module's bytes, or an empty vector with `problem` set when the song
// cannot be written (a value out of its field, events out of order, a
// module beyond the 64 KB that the pattern offsets reach).
std::vector<std::uint8_t> write_rad(const RadSong& song, std::string& problem);

// Description bytes for a text: 01h for each newline, runs of 2-31 blanks
// as one byte, other characters as they are (a 0 byte is dropped).
std::vector<std::uint8_t> encode_rad_description(const std::string& text);

} // namespace vorlane
