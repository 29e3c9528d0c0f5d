// Build-time song compiler: a song source in the magazine's tracker notation
// (docs/formats.md, "Song sources") to a RAD 1.0 module of an exact size.
//
//   vorlane-songc INPUT.song OUTPUT.rad
//
// The description is filled with blanks up to the size the source names;
// a song whose notes, instruments and text do not fit is an error.
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rad_reader.h"
#include "platform/rad_writer.h"

namespace {

using namespace vorlane;

// A fault in the source and the line it was found on, counted from 1.
struct SourceError {
    int line;
    std::string message;
};

// The song as the source gives it, before it is laid out as bytes.
struct Source {
    std::string name;
    // 0 means that no size was asked for, and main then writes the module at the length it comes
    // to.
    std::size_t size = 0;
    RadSong song;
    std::string description;
    // Numbers count from 1, because 0 in an event means no instrument.
    std::map<std::string, std::uint8_t> instrument_numbers;
    // Indexes into song.patterns, counted from 0.
    std::map<std::string, std::uint8_t> pattern_numbers;
    // Kept as words until the whole source is read, so the order line may stand before the
    // patterns it names. order_line is there for errors found that late.
    std::vector<std::string> order_tokens;
    int order_line = 0;
};

// Splits at runs of white space, so no word is empty; blank text gives an empty list, which
// parse_cell takes as a cell without an event.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole text must be the number: "12x" fails because stoul stops after two characters. Text
// without digits or out of range makes stoul throw, which ends as no value too. "-5" is read by
// stoul as a huge wrapped value, which the upper limit turns away. That limit also lets callers
// cast the result to int.
std::optional<unsigned> number(const std::string& text, int base) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t used = 0;
    try {
        const unsigned long value = std::stoul(text, &used, base);
        if (used != text.size() || value > 0xFFFFFFu) {
            return std::nullopt;
        }
        return static_cast<unsigned>(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "C-4", "C#4" ... "B-7": scientific pitch, C-4 the middle C. RAD counts its
// octave from C# up to the C above, so C-n is RAD's note 12 of octave n-1.
// "===" is a key-off, "..." no note.
std::optional<std::pair<std::uint8_t, std::uint8_t>> parse_note(const std::string& text) {
    static const std::array<std::string, 12> Names{"C-", "C#", "D-", "D#", "E-", "F-",
                                                   "F#", "G-", "G#", "A-", "A#", "B-"};
    if (text == "...") {
        return std::pair<std::uint8_t, std::uint8_t>{0, 0};
    }
    if (text == "===") {
        return std::pair<std::uint8_t, std::uint8_t>{15, 0};
    }
    // Octave 8 is let through here for C-8 alone, which becomes note 12 of octave 7; D-8 would be
    // octave 8 and fails the range check below.
    if (text.size() != 3 || text[2] < '0' || text[2] > '8') {
        return std::nullopt;
    }
    for (std::size_t k = 0; k < Names.size(); ++k) {
        if (text.compare(0, 2, Names[k]) != 0) {
            continue;
        }
        const int octave = text[2] - '0';
        // Examples: "C-4" gives note 12 of octave 3, and "C#4" note 1 of octave 4. "C-0" would
        // need octave -1 and is refused.
        const int rad_octave = k == 0 ? octave - 1 : octave;
        const int rad_note = k == 0 ? 12 : static_cast<int>(k);
        if (rad_octave < 0 || rad_octave > 7) {
            return std::nullopt;
        }
        return std::pair<std::uint8_t, std::uint8_t>{static_cast<std::uint8_t>(rad_note),
                                                     static_cast<std::uint8_t>(rad_octave)};
    }
    return std::nullopt;
}

// One cell: "NOTE INSTRUMENT EFFECT", each dots when absent; the effect a
// hex digit and a two-digit decimal parameter. A blank cell is no event.
// Returns what is wrong, or nothing; `has_event` says whether it holds one.
std::string parse_cell(const Source& source, const std::string& cell, RadEvent& event,
                       bool& has_event) {
    // Set before the first return, so that a blank cell or a bad one leaves it false.
    has_event = false;
    const std::vector<std::string> parts = words(cell);
    if (parts.empty()) {
        return {};
    }
    if (parts.size() != 3) {
        return "a cell needs a note, an instrument and an effect: '" + cell + "'";
    }
    const auto note = parse_note(parts[0]);
    if (!note) {
        return "bad note '" + parts[0] + "'";
    }
    event.note = note->first;
    event.octave = note->second;
    // Any number of dots stands for no instrument, whereas the note and the effect need exactly
    // three.
    if (parts[1].find_first_not_of('.') != std::string::npos) {
        const auto found = source.instrument_numbers.find(parts[1]);
        if (found == source.instrument_numbers.end()) {
            return "unknown instrument '" + parts[1] + "'";
        }
        event.instrument = found->second;
    }
    if (parts[2] != "...") {
        // The digit 0 is refused, because an effect of 0 in an event means none. The parameter is
        // decimal although the effect is hex: "A05" is effect 10 with parameter 5. Two characters
        // reach 99 at most, so the cast to a byte loses nothing.
        const auto effect = number(parts[2].substr(0, 1), 16);
        const auto param = parts[2].size() == 3 ? number(parts[2].substr(1), 10) : std::nullopt;
        if (!effect || *effect == 0 || !param) {
            return "bad effect '" + parts[2] + "'";
        }
        event.effect = static_cast<std::uint8_t>(*effect);
        event.param = static_cast<std::uint8_t>(*param);
    }
    // A cell written out in dots is valid but gives no event, just like a blank one.
    has_event = event.note != 0 || event.instrument != 0 || event.effect != 0;
    return {};
}

// "instrument NAME mod 20 40 60 80 E0 car 20 40 60 80 E0 fb N fm|add"
std::optional<std::string> parse_instrument(Source& source, const std::vector<std::string>& w) {
    // The positions are fixed: the name at 1, the modulator's bytes at 3 to 7, the carrier's at 9
    // to 13, the feedback at 15 and the connection at 16. The count is tested first, so the words
    // after it can be indexed without a further check.
    if (w.size() != 17 || w[2] != "mod" || w[8] != "car" || w[14] != "fb" ||
        (w[16] != "fm" && w[16] != "add")) {
        return std::string("instrument NAME mod 5 bytes car 5 bytes fb N fm|add");
    }
    // Names with a dot are kept out because parse_cell reads a word made of dots as no instrument.
    if (source.instrument_numbers.count(w[1]) != 0 || w[1].find('.') != std::string::npos) {
        return "instrument '" + w[1] + "' named twice or with a dot";
    }
    std::array<std::uint8_t, 5> mod{};
    std::array<std::uint8_t, 5> car{};
    for (std::size_t k = 0; k < 5; ++k) {
        const auto m = number(w[3 + k], 16);
        const auto c = number(w[9 + k], 16);
        if (!m || !c || *m > 0xFF || *c > 0xFF) {
            return std::string("register values are two hex digits");
        }
        mod[k] = static_cast<std::uint8_t>(*m);
        car[k] = static_cast<std::uint8_t>(*c);
    }
    const auto feedback = number(w[15], 10);
    if (!feedback || *feedback > 7) {
        return std::string("feedback is 0-7");
    }
    RadInstrument instrument;
    instrument.number = static_cast<std::uint8_t>(source.song.instruments.size() + 1);
    // The carrier's value comes before the modulator's in each pair, the reverse of the source
    // line. The ninth byte, which both share, sits between the fourth pair and the fifth: feedback
    // in bits 1 to 3 and the connection in bit 0, so "fb 5 add" gives 5 * 2 + 1 = 11.
    instrument.registers = {
        car[0], mod[0], car[1],
        mod[1], car[2], mod[2],
        car[3], mod[3], static_cast<std::uint8_t>(*feedback << 1 | (w[16] == "add" ? 1 : 0)),
        car[4], mod[4]};
    // Reached after every check has passed, so a refused line leaves no half-made instrument
    // behind.
    source.instrument_numbers[w[1]] = instrument.number;
    source.song.instruments.push_back(instrument);
    return std::nullopt;
}

// "NN cell | cell | ..." with up to nine cells.
std::optional<std::string> parse_row(const Source& source, const std::string& text,
                                     std::vector<RadEvent>& events) {
    // Exactly two characters are read, so row 7 has to be written "07"; "7 " fails in number()
    // because of the blank.
    const auto row = number(text.substr(0, 2), 10);
    if (text.size() < 2 || !row || *row >= rad_lines) {
        return std::string("a row begins with its number 00-63");
    }
    // Compared with the last event stored, so a row has to come after the last one that held an
    // event. Rows with nothing in them leave no trace here.
    if (!events.empty() && events.back().line >= *row) {
        return std::string("rows out of order");
    }
    std::string rest = text.substr(2);
    std::uint8_t channel = 0;
    std::size_t at = 0;
    // Equality is allowed so that an empty rest, or one that ends in a bar, still yields a last
    // blank cell. That cell counts too: a bar after the last permitted cell is an error.
    while (at <= rest.size()) {
        const std::size_t bar = rest.find('|', at);
        const std::string cell = rest.substr(at, bar == std::string::npos ? bar : bar - at);
        if (channel >= rad_channels) {
            return std::string("more than nine cells");
        }
        RadEvent event;
        bool has_event = false;
        if (std::string problem = parse_cell(source, cell, event, has_event); !problem.empty()) {
            return problem;
        }
        if (has_event) {
            event.line = static_cast<std::uint8_t>(*row);
            event.channel = channel;
            events.push_back(event);
        }
        // Blank cells use up their channel as well, so in "00 | C-4 a ..." the note belongs to
        // channel 1, the second.
        ++channel;
        if (bar == std::string::npos) {
            break;
        }
        at = bar + 1;
    }
    return std::nullopt;
}

// Reads the source line by line, with block saying who gets the next line: the description, the
// open pattern or the list of keywords. It stops at the first fault. Instruments must stand before
// the patterns that use them, since parse_row looks their names up at once. When size, speed or
// order is given again, the later line replaces the earlier one.
std::optional<SourceError> parse_source(std::istream& in, Source& source) {
    enum class Block { none, description, pattern } block = Block::none;
    std::vector<RadEvent>* pattern = nullptr;
    int line_number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line_number;
        // getline leaves the carriage return of a CRLF file on the line, and description lines are
        // stored from raw, so it has to go here.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        const std::string text = trim(raw);
        // Tested before blank lines and comments are skipped, so both count as text inside a
        // description, and raw keeps their indentation. A line with just "end" closes the block
        // and cannot be part of the text.
        if (block == Block::description) {
            if (text == "end") {
                block = Block::none;
            } else {
                source.description += raw + "\n";
            }
            continue;
        }
        if (text.empty() || text[0] == '#') {
            continue;
        }
        const std::vector<std::string> w = words(text);
        if (block == Block::pattern) {
            if (text == "end") {
                block = Block::none;
            } else if (auto problem = parse_row(source, text, *pattern)) {
                return SourceError{line_number, *problem};
            }
            continue;
        }
        std::optional<std::string> problem;
        // A keyword whose values fail its condition falls through to the last branch, so "size
        // abc" or a second pattern of the same name is reported as a bad line.
        if (w[0] == "song" && w.size() == 2) {
            source.name = w[1];
        } else if (w[0] == "size" && w.size() == 2 && number(w[1], 10)) {
            source.size = *number(w[1], 10);
        } else if (w[0] == "speed" && w.size() == 2 && number(w[1], 10)) {
            source.song.initial_speed = static_cast<int>(*number(w[1], 10));
        } else if (w[0] == "slow-timer" && w.size() == 2 && (w[1] == "yes" || w[1] == "no")) {
            source.song.slow_timer = w[1] == "yes";
        } else if (w[0] == "description" && w.size() == 1) {
            block = Block::description;
        } else if (w[0] == "instrument") {
            problem = parse_instrument(source, w);
        } else if (w[0] == "order" && w.size() > 1) {
            source.order_tokens.assign(w.begin() + 1, w.end());
            source.order_line = line_number;
        } else if (w[0] == "pattern" && w.size() == 2 && source.pattern_numbers.count(w[1]) == 0) {
            // The number is taken before the pattern is added, when the size is still the index
            // the new one will get.
            source.pattern_numbers[w[1]] = static_cast<std::uint8_t>(source.song.patterns.size());
            source.song.patterns.emplace_back();
            // Adding a pattern may move the others in memory, but the pointer is set anew each
            // time and no pattern can be added while one is open.
            pattern = &source.song.patterns.back();
            block = Block::pattern;
        } else {
            problem = "unknown or bad line '" + text + "'";
        }
        if (problem) {
            return SourceError{line_number, *problem};
        }
    }
    if (block != Block::none) {
        return SourceError{line_number, "a block without its 'end'"};
    }
    return std::nullopt;
}

// Pattern names, or ">N" for a jump to order entry N.
std::optional<SourceError> resolve_order(Source& source) {
    // Runs after parse_source, when all pattern names are known. Jump targets count the entries of
    // the order from 0, and jumps count as entries: in "order a b >1" the last entry goes back to
    // b, and ">3" would be refused, as there are three entries.
    for (const std::string& token : source.order_tokens) {
        if (token.size() > 1 && token[0] == '>') {
            const auto target = number(token.substr(1), 10);
            if (!target || *target >= source.order_tokens.size()) {
                return SourceError{source.order_line, "bad jump '" + token + "'"};
            }
            source.song.order_list.push_back(static_cast<std::uint8_t>(rad_order_jump | *target));
            continue;
        }
        const auto found = source.pattern_numbers.find(token);
        if (found == source.pattern_numbers.end()) {
            return SourceError{source.order_line, "unknown pattern '" + token + "'"};
        }
        source.song.order_list.push_back(found->second);
    }
    return std::nullopt;
}

// When the path cannot be opened the stream is already in a failed state and write does nothing,
// so the result is false then too.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int fail(const std::string& input, int line, const std::string& message) {
    std::fprintf(stderr, "vorlane-songc: %s:%d: %s\n", input.c_str(), line, message.c_str());
    return 1;
}

} // namespace

// Exit status 2 is for wrong usage, 1 for a song that cannot be built and 0 for success. The
// output is opened after all checks on the module, so a faulty song leaves an earlier output file
// untouched.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vorlane-songc INPUT.song OUTPUT.rad\n", stderr);
        return 2;
    }
    const std::string input = argv[1];
    std::ifstream in(input);
    if (!in) {
        return fail(input, 0, "cannot read the source");
    }
    Source source;
    if (auto error = parse_source(in, source)) {
        return fail(input, error->line, error->message);
    }
    if (auto error = resolve_order(source)) {
        return fail(input, error->line, error->message);
    }
    // A description always (it carries the credits), so the module can be
    // brought to its size with it.
    std::vector<std::uint8_t> description = encode_rad_description(source.description);
    if (description.empty()) {
        description.push_back(' ');
    }
    source.song.description = description;
    std::string problem;
    // This first pass gives the length without padding; the description is already in place, so
    // its bytes are counted.
    std::vector<std::uint8_t> module = write_rad(source.song, problem);
    if (!problem.empty()) {
        return fail(input, 0, problem);
    }
    if (source.size != 0) {
        // Tested before the subtraction below, which is unsigned and would wrap to a huge count of
        // blanks.
        if (module.size() > source.size) {
            return fail(input, 0,
                        std::to_string(module.size() - source.size) + " bytes over the size " +
                            std::to_string(source.size));
        }
        // The blanks go at the end of the encoded description, and the sum counts on each adding
        // one byte to the module: at size 3000, a module of 2900 bytes gets 100 of them.
        source.song.description.insert(source.song.description.end(), source.size - module.size(),
                                       ' ');
        // The module must be written again for the blanks to get into it; a problem in this pass
        // is caught by the check that follows.
        module = write_rad(source.song, problem);
    }
    if (const std::string bad = rad_problem(module); !bad.empty() || !problem.empty()) {
        return fail(input, 0, "the module written does not read back: " + bad + problem);
    }
    if (!write_file(argv[2], module)) {
        return fail(input, 0, std::string("cannot write ") + argv[2]);
    }
    return 0;
}
