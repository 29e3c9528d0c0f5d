/*
 * Takes a RAD music module apart and checks it. read_rad_layout() walks header, description,
 * instruments, order list and pattern table through one Cursor; each part begins where the one
 * before ended, so the first failure stops the walk and sets the layout's problem. Patterns are
 * found by their offsets and read separately by read_rad_pattern(). rad_problem() runs the layout,
 * the order list and each pattern present through these checks, and returns the first problem or
 * an empty string.
 */
#include "platform/rad_reader.h"

#include <algorithm>

namespace vorlane {

namespace {

constexpr std::size_t instrument_record = 1 + std::tuple_size_v<RadInstrumentRegisters>;
constexpr std::size_t pattern_table_bytes = 2 * rad_max_patterns;
constexpr std::uint8_t line_number_mask = 0x7F;
constexpr std::uint8_t channel_mask = 0x0F;
constexpr std::uint8_t note_mask = 0x0F;

// A reading position that never leaves the module.
class Cursor {
  public:
    Cursor(std::span<const std::uint8_t> bytes, std::size_t at) : bytes_(bytes), at_(at) {}
    bool has(std::size_t count) const {
        // Comparing what is left with `count` cannot overflow as at_ + count could; the first test
        // keeps the subtraction from wrapping when the cursor starts past the end.
        return at_ <= bytes_.size() && bytes_.size() - at_ >= count;
    }
    std::uint8_t take() { return bytes_[at_++]; } // only after has(1)
    std::size_t at() const { return at_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_;
};

bool read_signature(std::span<const std::uint8_t> module, RadLayout& layout) {
    // The size comes first, since std::equal reads as many bytes as the signature has without
    // asking whether they are there.
    if (module.size() < rad_header_size ||
        !std::equal(rad_signature.begin(), rad_signature.end(), module.begin())) {
        layout.problem = "no RAD signature";
        return false;
    }
    layout.version = module[rad_version_offset];
    layout.flags = module[rad_flags_offset];
    if (layout.version != rad_version_1) {
        layout.problem = "not version 1.0";
        return false;
    }
    return true;
}

bool read_description(Cursor& in, RadLayout& layout) {
    if ((layout.flags & rad_flag_description) == 0) {
        return true;
    }
    layout.description_offset = in.at();
    while (in.has(1)) {
        if (in.take() == 0) {
            // The cursor already stands past the ending zero, hence the 1: a text from 20 with its
            // zero at 25 leaves at() at 26 and has length 5.
            layout.description_length = in.at() - 1 - layout.description_offset;
            return true;
        }
    }
    layout.problem = "description not ended";
    return false;
}

bool read_instruments(Cursor& in, RadLayout& layout) {
    while (in.has(1)) {
        const std::uint8_t number = in.take();
        if (number == 0) {
            return true;
        }
        // Numbers must rise strictly, which also rules out duplicates: 1, 3, 4 passes, 3, 3 does
        // not. Gaps are allowed.
        if (number > rad_max_instruments ||
            (!layout.instruments.empty() && number <= layout.instruments.back().number)) {
            layout.problem = "bad instrument number";
            return false;
        }
        // The number byte is taken already, so only the registers must still fit.
        if (!in.has(instrument_record - 1)) {
            break;
        }
        RadInstrument instrument;
        instrument.number = number;
        for (std::uint8_t& value : instrument.registers) {
            value = in.take();
        }
        layout.instruments.push_back(instrument);
    }
    layout.problem = "instruments cut short";
    return false;
}

bool read_order_list(Cursor& in, RadLayout& layout) {
    if (!in.has(1)) {
        layout.problem = "no order list";
        return false;
    }
    // A length of 0 passes here; check_order_list() refuses it later.
    const std::size_t length = in.take();
    if (length > rad_max_orders || !in.has(length)) {
        layout.problem = "order list cut short";
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        layout.order_list.push_back(in.take());
    }
    return true;
}

bool read_pattern_table(Cursor& in, RadLayout& layout) {
    if (!in.has(pattern_table_bytes)) {
        layout.problem = "pattern table cut short";
        return false;
    }
    for (std::uint16_t& offset : layout.pattern_offsets) {
        // The low byte is taken in a statement of its own because C++ does not fix the order of
        // two take() calls joined by |. Bytes 34h 12h give 1234h.
        const std::uint8_t low = in.take();
        offset = static_cast<std::uint16_t>(low | (in.take() << 8));
    }
    return true;
}

std::string check_order_list(const RadLayout& layout) {
    if (layout.order_list.empty()) {
        return "empty order list";
    }
    for (const std::uint8_t entry : layout.order_list) {
        // Without the jump bit, the entry is a position in the order list if the bit was set,
        // otherwise a pattern number.
        const std::size_t target = entry & ~rad_order_jump;
        if ((entry & rad_order_jump) != 0) {
            // A jump may not land on another jump, so following one leads straight to a pattern
            // and never round a chain of jumps.
            if (target >= layout.order_list.size() ||
                (layout.order_list[target] & rad_order_jump) != 0) {
                return "bad jump in the order list";
            }
        } else if (target >= rad_max_patterns || layout.pattern_offsets[target] == 0) {
            return "order list names a missing pattern";
        }
    }
    return {};
}

} // namespace

int RadLayout::pattern_count() const {
    return static_cast<int>(std::count_if(pattern_offsets.begin(), pattern_offsets.end(),
                                          [](std::uint16_t offset) { return offset != 0; }));
}

RadLayout read_rad_layout(std::span<const std::uint8_t> module) {
    RadLayout layout;
    if (!read_signature(module, layout)) {
        return layout;
    }
    Cursor in(module, rad_header_size);
    if (read_description(in, layout) && read_instruments(in, layout) &&
        read_order_list(in, layout)) {
        // The result can be dropped: a failure is already in the layout's problem.
        read_pattern_table(in, layout);
    }
    return layout;
}

bool unpack_rad_entry(std::span<const std::uint8_t> module, std::size_t& at, RadEvent& event,
                      bool& last_on_line) {
    // The caller's `at` moves only when the whole entry was read; on failure it stays, though
    // `event` may be partly filled.
    Cursor in(module, at);
    if (!in.has(3)) {
        return false;
    }
    const std::uint8_t channel = in.take();
    const std::uint8_t note = in.take();
    const std::uint8_t instrument_effect = in.take();
    event.channel = channel & channel_mask;
    event.note = note & note_mask;
    event.octave = (note >> 4) & 0x07;
    // The instrument number has five bits, the top one from the note byte. Note byte B5h followed
    // by 2Ch gives note 5, octave 3, instrument 10h | 2 = 18 and effect 12.
    event.instrument =
        static_cast<std::uint8_t>(((note & 0x80) != 0 ? 0x10 : 0) | (instrument_effect >> 4));
    event.effect = instrument_effect & 0x0F;
    event.param = 0;
    // The fourth byte exists only when there is an effect, so an entry takes three bytes or four.
    if (event.effect != 0) {
        if (!in.has(1)) {
            return false;
        }
        event.param = in.take();
    }
    last_on_line = (channel & rad_last_entry) != 0;
    at = in.at();
    return true;
}

RadPatternRead read_rad_pattern(std::span<const std::uint8_t> module, std::size_t offset) {
    RadPatternRead result;
    std::size_t at = offset;
    int previous_line = -1;
    while (true) {
        if (at >= module.size()) {
            result.problem = "pattern cut short";
            return result;
        }
        const std::uint8_t line_byte = module[at++];
        const int line = line_byte & line_number_mask;
        if (line >= rad_lines || line <= previous_line) {
            result.problem = "bad line number in a pattern";
            return result;
        }
        previous_line = line;
        bool last = false;
        // A line holds at least one entry, since the bit that ends it sits in the entry itself.
        while (!last) {
            RadEvent event;
            if (!unpack_rad_entry(module, at, event, last)) {
                result.problem = "pattern cut short";
                return result;
            }
            if (event.channel >= rad_channels) {
                result.problem = "bad channel in a pattern";
                return result;
            }
            // The mask leaves 0 to 15; what lies above 12 passes only as key_off_note.
            if (event.note > 12 && event.note != key_off_note) {
                result.problem = "bad note in a pattern";
                return result;
            }
            event.line = static_cast<std::uint8_t>(line);
            result.events.push_back(event);
        }
        // The same bit that ends a line in a channel byte ends the pattern in a line byte. It is
        // tested after the entries, so the last line's events are kept.
        if ((line_byte & rad_last_entry) != 0) {
            return result;
        }
    }
}

std::string rad_description_text(std::span<const std::uint8_t> module, const RadLayout& layout) {
    std::string text;
    // Start and length are both cut to the module, as subspan() does not check them: start 90 and
    // length 20 in 100 bytes leave 10.
    const std::size_t start = std::min(layout.description_offset, module.size());
    const auto bytes =
        module.subspan(start, std::min(layout.description_length, module.size() - start));
    for (const std::uint8_t byte : bytes) {
        if (byte == rad_description_newline) {
            text += '\n';
        } else if (byte <= rad_description_most_blanks) {
            // The byte is itself the count of blanks, so a run of spaces takes one byte.
            text.append(byte, ' ');
        } else {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

std::string rad_problem(std::span<const std::uint8_t> module) {
    const RadLayout layout = read_rad_layout(module);
    if (!layout.problem.empty()) {
        return layout.problem;
    }
    // This looks up pattern offsets, so it runs only once the layout was read to its end.
    if (std::string order_problem = check_order_list(layout); !order_problem.empty()) {
        return order_problem;
    }
    // Patterns that the order list never names are checked too.
    for (const std::uint16_t offset : layout.pattern_offsets) {
        if (offset == 0) {
            continue;
        }
        RadPatternRead pattern = read_rad_pattern(module, offset);
        if (!pattern.problem.empty()) {
            return pattern.problem;
        }
    }
    return {};
}

} // namespace vorlane
