/*
 * Turns a script's text into a list of commands, each stamped with the virtual time at which it is
 * due. One time cursor runs through the whole script: waits and typed text move it forward, and
 * other commands are added at its current value, so the list comes out in time order without
 * sorting. A LineParser serves a single line and works on the shared script and cursor by
 * reference. The first bad line ends the parse, and the commands gathered so far are dropped.
 * Reading a stream is a separate step before this, which bounds how much text is taken in.
 */
#include "frontends/headless/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/keys.h"

namespace vorlane {

namespace {

// The longest single wait, so that the time cursor can never overflow.
constexpr std::uint64_t max_wait_ms = 1'000'000'000;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first blank-separated word of `s`.
std::string_view next_word(std::string_view& s) {
    s = trim(s);
    const auto end = std::find_if(s.begin(), s.end(), is_blank);
    const auto length = static_cast<std::size_t>(end - s.begin());
    const std::string_view word = s.substr(0, length);
    // The blank that ended the word stays in `s`; parse_script relies on this to remove exactly
    // one. An empty word means that nothing but blanks was left.
    s.remove_prefix(length);
    return word;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // The sizes must be compared first, because std::equal reads as many characters from `b` as
    // `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// One line's worth of parsing: appends its commands and moves the cursor.
class LineParser {
  public:
    LineParser(Script& script, std::uint64_t& cursor_us, int line)
        : script_(script), cursor_us_(cursor_us), line_(line) {}

    // Returns an error message, or nothing when the line was good.
    std::optional<std::string> parse(std::string_view command, std::string_view rest);

  private:
    std::optional<std::string> parse_wait(std::string_view rest);
    std::optional<std::string> parse_key(std::string_view rest);
    std::optional<std::string> parse_type(std::string_view text);
    std::optional<std::string> parse_modifier(std::string_view command, std::string_view rest);
    std::optional<std::string> parse_dump(ScriptCommand::Kind kind, std::string_view command,
                                          std::string_view rest);

    // The time is an argument because parse_type adds keys at times the shared cursor has not
    // reached yet.
    void add_key(const KeyEvent& event, std::uint64_t time_us) {
        ScriptCommand c;
        c.kind = ScriptCommand::Kind::key;
        c.time_us = time_us;
        c.line = line_;
        c.key = event;
        script_.commands.push_back(c);
    }

    Script& script_;
    std::uint64_t& cursor_us_;
    int line_;
};

std::optional<std::string> LineParser::parse(std::string_view command, std::string_view rest) {
    struct DumpCommand {
        std::string_view name;
        ScriptCommand::Kind kind;
    };
    static constexpr std::array<DumpCommand, 4> Dumps{{
        {"snap", ScriptCommand::Kind::snap},
        {"text", ScriptCommand::Kind::text},
        {"cells", ScriptCommand::Kind::cells},
        {"state", ScriptCommand::Kind::state},
    }};
    // Command words are matched exactly, so "Wait" is an unknown command.
    if (command == "wait") {
        return parse_wait(rest);
    }
    if (command == "key") {
        return parse_key(rest);
    }
    if (command == "type") {
        return parse_type(rest);
    }
    if (command == "hold" || command == "release") {
        return parse_modifier(command, rest);
    }
    for (const DumpCommand& dump : Dumps) {
        if (command == dump.name) {
            return parse_dump(dump.kind, command, rest);
        }
    }
    return "unknown command '" + std::string(command) + "'";
}

std::optional<std::string> LineParser::parse_wait(std::string_view rest) {
    const std::string_view number = trim(rest);
    std::uint64_t ms = 0;
    // "5ms" and "10 20" are refused because the conversion stops before the end, and a number too
    // large for 64 bits comes back as an error.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), ms);
    if (number.empty() || error != std::errc{} || end != number.data() + number.size() ||
        ms > max_wait_ms) {
        return "wait takes a number of milliseconds (0 to " + std::to_string(max_wait_ms) +
               "), not '" + std::string(number) + "'";
    }
    // The cursor counts microseconds: "wait 1500" adds 1500000. The longest wait adds 10^12, and
    // 64 bits hold more than 18 million of those.
    cursor_us_ += ms * 1000;
    return std::nullopt;
}

std::optional<std::string> LineParser::parse_key(std::string_view rest) {
    std::string_view names = rest;
    // The loop below would accept an empty list without a word, so this case is caught first.
    if (trim(names).empty()) {
        return std::string("key needs at least one key name");
    }
    // All keys on one line get the same time and keep their order in the list; only a wait or a
    // type between them sets them apart.
    for (std::string_view name = next_word(names); !name.empty(); name = next_word(names)) {
        // Handled before the lookup because it is an event kind of its own and not a key stroke.
        if (equal_ignoring_case(name, "Ctrl+Break")) {
            KeyEvent event;
            event.kind = KeyEvent::Kind::ctrl_break;
            add_key(event, cursor_us_);
            continue;
        }
        const std::optional<KeyStroke> stroke = key_by_name(name);
        if (!stroke) {
            return "unknown key '" + std::string(name) + "'";
        }
        add_key(press_event(*stroke), cursor_us_);
    }
    return std::nullopt;
}

std::optional<std::string> LineParser::parse_type(std::string_view text) {
    // The text is not trimmed, so blanks alone are something to type.
    if (text.empty()) {
        return std::string("type needs the text to type");
    }
    // The first character falls on the cursor and each further one type_step_us later. The cursor
    // ends one step past the last character: with a step s, "abc" typed at 5000 gives keys at
    // 5000, 5000 + s and 5000 + 2s, and the next command comes at 5000 + 3s.
    std::uint64_t time_us = cursor_us_;
    for (const char c : text) {
        const std::optional<KeyStroke> stroke = key_for_character(c);
        if (!stroke) {
            // The cast keeps the reported code positive where char is signed: byte E9h shows as
            // 233, not -23.
            return "cannot type the character with code " +
                   std::to_string(static_cast<unsigned char>(c)) + " (printable ASCII only)";
        }
        add_key(press_event(*stroke), time_us);
        time_us += type_step_us;
    }
    cursor_us_ = time_us;
    return std::nullopt;
}

std::optional<std::string> LineParser::parse_modifier(std::string_view command,
                                                      std::string_view rest) {
    std::string_view words = rest;
    const std::string_view name = next_word(words);
    const std::optional<ModifierKey> key = modifier_by_name(name);
    // Exactly one name is taken. "hold Ctrl Alt" leaves "Alt" in `words` and is refused, and the
    // message quotes the whole argument from the untouched `rest`.
    if (!key || !trim(words).empty()) {
        return std::string(command) + " takes one of Ctrl, Alt, Shift, Esc, not '" +
               std::string(trim(rest)) + "'";
    }
    add_key(command == "hold" ? hold_event(*key) : release_event(*key), cursor_us_);
    return std::nullopt;
}

std::optional<std::string> LineParser::parse_dump(ScriptCommand::Kind kind,
                                                  std::string_view command, std::string_view rest) {
    // Everything after the command is the file name, so blanks inside it are kept: "snap my
    // screen" names one file.
    const std::string_view path = trim(rest);
    if (path.empty()) {
        return std::string(command) + " needs a file name";
    }
    ScriptCommand c;
    c.kind = kind;
    // A dump does not move the cursor, so several in a row show the same moment.
    c.time_us = cursor_us_;
    c.line = line_;
    c.path = std::string(path);
    script_.commands.push_back(std::move(c));
    return std::nullopt;
}

} // namespace

std::variant<Script, ScriptError> parse_script(std::string_view text) {
    Script script;
    std::uint64_t cursor_us = 0;
    int line_number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line end takes all that remains, which leaves `text` empty and
        // ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_number;
        // Lets scripts with CR LF line ends through, and comes before the length check so that the
        // CR does not count.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > max_script_line_bytes) {
            return ScriptError{line_number, "the line is longer than " +
                                                std::to_string(max_script_line_bytes) + " bytes"};
        }
        std::string_view rest = line;
        // A "#" starts a comment only as the first character after blanks; "type #1" types it.
        // Skipped lines still count in the line number.
        if (trim(rest).empty() || trim(rest).front() == '#') {
            continue;
        }
        const std::string_view command = next_word(rest);
        // The argument starts after the one blank that ends the command word,
        // so that `type` can type leading and trailing spaces.
        if (!rest.empty()) {
            // With two blanks, "type  hi" types a space, an h and an i.
            rest.remove_prefix(1);
        }
        LineParser parser(script, cursor_us, line_number);
        if (std::optional<std::string> error = parser.parse(command, rest)) {
            return ScriptError{line_number, std::move(*error)};
        }
    }
    // Taken from the cursor and not from the last command, so a closing wait still lengthens the
    // run.
    script.end_us = cursor_us;
    return script;
}

std::variant<std::string, ScriptError> read_script_text(std::istream& in) {
    std::string text;
    std::size_t line_start = 0;
    int lines = 1;
    std::array<char, 65536> chunk{};
    // The last read usually falls short and reports failure, yet its bytes count; the loop ends
    // only when a read brings nothing at all.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(in.gcount()));
        for (std::size_t at = piece.find('\n'); at != std::string_view::npos;
             at = piece.find('\n', at + 1)) {
            // `text` does not hold the piece yet, so its size is the piece's offset: with 65536
            // bytes held, a line end at 9 makes the next line start at 65546.
            line_start = text.size() + at + 1;
            ++lines;
        }
        text += piece;
        // Measures only the line still unfinished; overlong lines that have ended are left to
        // parse_script. The extra byte allows for a CR, which parse_script removes before
        // measuring. The text returned here is cut short, but it can never parse as a good script
        // because its last line is over the limit.
        if (text.size() - line_start > max_script_line_bytes + 1) {
            return text; // parse_script names the line
        }
        // Checked after each chunk, so an endless stream is stopped at most one chunk past the
        // limit. The error carries the line that reading had reached by then.
        if (text.size() > max_script_bytes) {
            return ScriptError{lines, "the script is larger than " +
                                          std::to_string(max_script_bytes) + " bytes"};
        }
    }
    return text;
}

} // namespace vorlane
