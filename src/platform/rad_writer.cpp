/*
 * Checks a whole song before writing a byte of it, so the packing code below can shift and join
 * fields without range tests of its own. One vector grows from front to back, and its size at any
 * moment is the module offset of the next byte. That is how the pattern table gets its values: its
 * room is set aside after the header, and each slot is filled when its pattern is about to be
 * appended.
 */
#include "platform/rad_writer.h"

#include <algorithm>
#include <limits>

namespace vorlane {

namespace {

constexpr int max_speed = 31;
constexpr std::uint8_t max_param = 99;

std::string check_event(const RadEvent& e) {
    if (e.line >= rad_lines || e.channel >= rad_channels) {
        return "an event outside the pattern";
    }
    // Notes 13 and 14 are refused, 15 passes. Octave 8 would shift into bit 7 of the note byte,
    // which belongs to the instrument number.
    if ((e.note > 12 && e.note != key_off_note) || e.octave > 7) {
        return "a bad note";
    }
    if (e.instrument > rad_max_instruments || e.effect > 15 || e.param > max_param) {
        return "a bad instrument or effect";
    }
    // write_entry stores the parameter only beside an effect, so this one would be lost silently.
    if (e.effect == 0 && e.param != 0) {
        return "a parameter without an effect";
    }
    return {};
}

std::string check_pattern(const std::vector<RadEvent>& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (std::string problem = check_event(events[i]); !problem.empty()) {
            return problem;
        }
        if (i > 0) {
            const RadEvent& before = events[i - 1];
            // Strictly ascending: a second event for the same line and channel fails too.
            // write_pattern depends on this order, since it finds a line's events by their being
            // neighbours.
            const bool ordered =
                before.line < events[i].line ||
                (before.line == events[i].line && before.channel < events[i].channel);
            if (!ordered) {
                return "events out of order";
            }
        }
    }
    return {};
}

std::string check_song(const RadSong& song) {
    if (song.initial_speed < 1 || song.initial_speed > max_speed) {
        return "speed outside 1-31";
    }
    for (std::size_t i = 0; i < song.instruments.size(); ++i) {
        const std::uint8_t number = song.instruments[i].number;
        // A number of 0 would end the instrument list early when read back.
        if (number == 0 || number > rad_max_instruments ||
            (i > 0 && number <= song.instruments[i - 1].number)) {
            return "instrument numbers not ascending in 1-31";
        }
    }
    if (song.order_list.empty() || song.order_list.size() > rad_max_orders) {
        return "order list not 1-128 entries";
    }
    if (song.patterns.size() > static_cast<std::size_t>(rad_max_patterns)) {
        return "more than 32 patterns";
    }
    // The stored text ends at its first 0, so the bytes after one would be taken for instruments.
    if (std::find(song.description.begin(), song.description.end(), 0) != song.description.end()) {
        return "a 0 byte in the description";
    }
    for (const auto& pattern : song.patterns) {
        if (std::string problem = check_pattern(pattern); !problem.empty()) {
            return problem;
        }
    }
    return {};
}

void write_header(const RadSong& song, std::vector<std::uint8_t>& out) {
    out.assign(rad_signature.begin(), rad_signature.end());
    out.push_back(rad_version_1);
    // The speed fits the low five bits, clear of both flags: speed 6 with a description and the
    // slow timer gives C6h.
    std::uint8_t flags = static_cast<std::uint8_t>(song.initial_speed);
    if (!song.description.empty()) {
        flags |= rad_flag_description;
    }
    if (song.slow_timer) {
        flags |= rad_flag_slow_timer;
    }
    out.push_back(flags);
    if (!song.description.empty()) {
        out.insert(out.end(), song.description.begin(), song.description.end());
        out.push_back(0);
    }
    for (const RadInstrument& instrument : song.instruments) {
        out.push_back(instrument.number);
        out.insert(out.end(), instrument.registers.begin(), instrument.registers.end());
    }
    // Stands where the next instrument's number would be and ends the list.
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(song.order_list.size()));
    out.insert(out.end(), song.order_list.begin(), song.order_list.end());
}

void write_entry(const RadEvent& e, bool last_on_line, std::vector<std::uint8_t>& out) {
    out.push_back(static_cast<std::uint8_t>(e.channel | (last_on_line ? rad_last_entry : 0)));
    // The instrument's fifth bit travels in the note byte. Instrument 17, octave 3, note 5 and
    // effect 2 give B5h, 12h, then the parameter.
    const std::uint8_t high_instrument = (e.instrument & 0x10) != 0 ? 0x80 : 0;
    out.push_back(static_cast<std::uint8_t>(high_instrument | (e.octave << 4) | e.note));
    out.push_back(static_cast<std::uint8_t>(((e.instrument & 0x0F) << 4) | e.effect));
    if (e.effect != 0) {
        out.push_back(e.param);
    }
}

void write_pattern(const std::vector<RadEvent>& events, std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < events.size();) {
        std::size_t end = i;
        while (end < events.size() && events[end].line == events[i].line) {
            ++end;
        }
        const bool last_line = end == events.size();
        out.push_back(static_cast<std::uint8_t>(events[i].line | (last_line ? rad_last_entry : 0)));
        for (std::size_t k = i; k < end; ++k) {
            write_entry(events[k], k + 1 == end, out);
        }
        i = end;
    }
}

} // namespace

std::vector<std::uint8_t> write_rad(const RadSong& song, std::string& problem) {
    problem = check_song(song);
    if (!problem.empty()) {
        return {};
    }
    std::vector<std::uint8_t> out;
    write_header(song, out);
    // Kept as an index, because the vector may move its storage as it grows.
    const std::size_t table = out.size();
    // Slots left at 0 mean no pattern, which serves both empty patterns and numbers past the
    // song's last.
    out.resize(table + 2 * rad_max_patterns, 0);
    for (std::size_t k = 0; k < song.patterns.size(); ++k) {
        if (song.patterns[k].empty()) {
            continue;
        }
        const std::size_t offset = out.size();
        // Only a pattern's start must fit 16 bits; the last one stored may run on past it.
        if (offset > std::numeric_limits<std::uint16_t>::max()) {
            problem = "module beyond 64 KB";
            return {};
        }
        out[table + 2 * k] = static_cast<std::uint8_t>(offset & 0xFF);
        out[table + 2 * k + 1] = static_cast<std::uint8_t>(offset >> 8);
        write_pattern(song.patterns[k], out);
    }
    return out;
}

// The result holds no 0 byte, as check_song demands of a description.
std::vector<std::uint8_t> encode_rad_description(const std::string& text) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ') {
            std::size_t run = 1;
            while (i + run < text.size() && text[i + run] == ' ' &&
                   run < rad_description_most_blanks) {
                ++run;
            }
            // A lone blank stays 20h, since a run byte of 1 would read as a newline. Runs are cut
            // at 31: 40 blanks become 1Fh and 09h, 32 become 1Fh and 20h.
            out.push_back(run == 1 ? std::uint8_t{' '} : static_cast<std::uint8_t>(run));
            i += run;
            continue;
        }
        if (c == '\n') {
            out.push_back(rad_description_newline);
        } else if (c != '\0') {
            out.push_back(static_cast<std::uint8_t>(c));
        }
        ++i;
    }
    return out;
}

} // namespace vorlane
