#include "frontends/terminal/terminal_input.h"

#include <termkey.h>

#include <charconv>

namespace vorlane {

namespace {

constexpr char esc = '\x1b';

// The modifier bits of the CSI u form, less one: the library takes the
// first three; Super, Hyper and Meta come next, then Caps Lock and Num Lock.
constexpr int other_modifier_bits = 8 | 16 | 32;
constexpr int num_lock_bit = 128;

TerminalKey from_library(const TermKeyKey& k) {
    TerminalKey key;
    switch (k.type) {
    case TERMKEY_TYPE_UNICODE:
        key.kind = TerminalKey::Kind::character;
        key.code = k.code.codepoint;
        break;
    case TERMKEY_TYPE_FUNCTION:
        key.kind = TerminalKey::Kind::function;
        key.code = k.code.number;
        break;
    case TERMKEY_TYPE_KEYSYM:
        key.kind = TerminalKey::Kind::named;
        key.code = k.code.sym;
        break;
    default:
        break;
    }
    key.shift = (k.modifiers & TERMKEY_KEYMOD_SHIFT) != 0;
    key.alt = (k.modifiers & TERMKEY_KEYMOD_ALT) != 0;
    key.ctrl = (k.modifiers & TERMKEY_KEYMOD_CTRL) != 0;
    key.other_modifier = (k.modifiers & other_modifier_bits) != 0;
    key.num_lock = (k.modifiers & num_lock_bit) != 0;
    return key;
}

bool is_key(const TermKeyKey& k) {
    return k.type == TERMKEY_TYPE_UNICODE || k.type == TERMKEY_TYPE_FUNCTION ||
           k.type == TERMKEY_TYPE_KEYSYM;
}

// A whole number, or empty.
std::optional<long> number(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The length of the CSI sequence at the start of `bytes` (ESC [ already
// there), or 0 while it is not complete.
std::size_t csi_length(std::string_view bytes) {
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x40 && c <= 0x7E) {
            return i + 1;
        }
        if (c < 0x20 || c > 0x3F) {
            return i; // not a CSI sequence after all: end it here
        }
    }
    return 0;
}

// The terminal's key definitions, without those that carry a modifier in
// a parameter (xterm's Shift+F1 is "ESC [ 1 ; 2 P", which terminfo calls
// F13): the library reads those as the key with its modifiers.
const char* key_definition(const char*, const char* value, void*) {
    const std::string_view v = value != nullptr ? value : "";
    if (v.size() > 2 && v.substr(0, 2) == "\x1b[" && v.find(';') != std::string_view::npos) {
        return nullptr;
    }
    return value;
}

} // namespace

TerminalInput::TerminalInput(const char* term)
    : library_(termkey_new_abstract(term != nullptr ? term : "xterm",
                                    TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOSTART)) {
    if (library_ != nullptr) {
        termkey_hook_terminfo_getstr(library_, &key_definition, nullptr);
        termkey_start(library_);
        // DEL, which Backspace sends, is Backspace.
        termkey_set_canonflags(library_, termkey_get_canonflags(library_) | TERMKEY_CANON_DELBS);
    }
}

TerminalInput::~TerminalInput() {
    if (library_ != nullptr) {
        termkey_destroy(library_);
    }
}

std::optional<int> TerminalInput::pending_ms() const {
    if (library_ == nullptr || (held_.empty() && !library_waits_)) {
        return std::nullopt;
    }
    return termkey_get_waittime(library_);
}

// A terminal that still sends Alt as the eighth bit of the character
// (xterm's Meta when it refused mode 1036): "ï" is Alt+O. Only such a
// terminal's plain characters of U+00A0-U+00FE, which that Meta makes from
// the printable ASCII ones.
TerminalKey TerminalInput::eight_bit_meta(TerminalKey key) const {
    if (replies_.eight_bit_meta && key.kind == TerminalKey::Kind::character && !key.alt &&
        !key.ctrl && key.code >= 0xA0 && key.code <= 0xFE) {
        key.code -= 0x80;
        key.alt = true;
        key.shift = false;
    }
    return key;
}

void TerminalInput::library_keys(std::vector<TerminalKey>& out, bool force) {
    if (library_ == nullptr) {
        return;
    }
    library_waits_ = false;
    TermKeyKey k{};
    while (true) {
        const TermKeyResult result =
            force ? termkey_getkey_force(library_, &k) : termkey_getkey(library_, &k);
        if (result == TERMKEY_RES_KEY) {
            if (is_key(k)) {
                out.push_back(eight_bit_meta(from_library(k)));
            }
            continue;
        }
        library_waits_ = result == TERMKEY_RES_AGAIN;
        return;
    }
}

std::vector<TerminalKey> TerminalInput::push(std::string_view bytes) {
    std::vector<TerminalKey> out;
    held_.append(bytes);
    std::string_view rest = held_;
    while (!rest.empty()) {
        const std::size_t start = rest.find("\x1b[");
        if (start == std::string_view::npos) {
            // No sequence begins here; a last Esc may be the start of one.
            const bool last_esc = rest.back() == esc;
            const std::string_view plain = rest.substr(0, rest.size() - (last_esc ? 1 : 0));
            if (library_ != nullptr && !plain.empty()) {
                termkey_push_bytes(library_, plain.data(), plain.size());
            }
            library_keys(out, false);
            rest = rest.substr(plain.size());
            break;
        }
        if (start > 0 && library_ != nullptr) {
            termkey_push_bytes(library_, rest.data(), start);
        }
        // Whatever came before a sequence is complete by itself.
        library_keys(out, true);
        rest = rest.substr(start);
        const std::size_t length = csi_length(rest);
        if (length == 0) {
            break; // the rest of the sequence is still to come
        }
        csi(out, rest.substr(0, length));
        rest = rest.substr(length);
    }
    held_ = std::string(rest);
    return out;
}

std::vector<TerminalKey> TerminalInput::flush() {
    std::vector<TerminalKey> out;
    if (library_ != nullptr && !held_.empty()) {
        termkey_push_bytes(library_, held_.data(), held_.size());
    }
    held_.clear();
    library_keys(out, true);
    return out;
}

// One complete CSI sequence: an answer, a key of the kitty protocol's CSI u
// form with its extra fields, or any other key, which the library reads.
void TerminalInput::csi(std::vector<TerminalKey>& out, std::string_view sequence) {
    const char final_byte = sequence.back();
    const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    if (!parameters.empty() && parameters.front() == '?') {
        if (final_byte == 'u') {
            replies_.kitty_keyboard = true;
        } else if (final_byte == 'c') {
            replies_.device_attributes = true;
        } else if (final_byte == 'y') {
            // ? 2026 ; STATE $ y: 1 or 2 (set or reset) where the mode is known.
            const std::vector<std::string_view> fields =
                split(parameters.substr(1, parameters.size() - 2), ';');
            if (fields.size() == 2 && number(fields[0]) == 2026) {
                const std::optional<long> state = number(fields[1]);
                replies_.synchronized = state == 1 || state == 2;
            }
            if (fields.size() == 2 && number(fields[0]) == 1036) {
                replies_.eight_bit_meta = number(fields[1]) == 2;
            }
        }
        return;
    }
    TerminalKey::Event event = TerminalKey::Event::press;
    std::u32string text;
    std::string plain(sequence);
    const bool kitty = final_byte == 'u' || parameters.find(':') != std::string_view::npos;
    if (kitty && !parameters.empty() && parameters.front() >= '0' && parameters.front() <= ';') {
        // KEY[:ALTERNATES] ; MODIFIERS[:EVENT] ; TEXT[:TEXT...]
        const std::vector<std::string_view> fields = split(parameters, ';');
        plain = "\x1b[";
        plain += split(fields[0], ':')[0];
        if (fields.size() > 1) {
            const std::vector<std::string_view> modifiers = split(fields[1], ':');
            if (modifiers.size() > 1) {
                const std::optional<long> type = number(modifiers[1]);
                event = type == 2   ? TerminalKey::Event::repeat
                        : type == 3 ? TerminalKey::Event::release
                                    : TerminalKey::Event::press;
            }
            plain += ';';
            plain += modifiers[0];
        }
        if (fields.size() > 2) {
            for (const std::string_view code : split(fields[2], ':')) {
                if (const std::optional<long> c = number(code); c && *c > 0 && *c < 0x110000) {
                    text += static_cast<char32_t>(*c);
                }
            }
        }
        plain += final_byte;
    }
    if (library_ == nullptr) {
        return;
    }
    termkey_push_bytes(library_, plain.data(), plain.size());
    const std::size_t first = out.size();
    library_keys(out, true);
    for (std::size_t i = first; i < out.size(); ++i) {
        out[i].event = event;
        out[i].text = text;
    }
}

} // namespace vorlane
