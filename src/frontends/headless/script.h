// The headless script: one command a line, read before the run and played
// against the virtual clock. `wait MS` moves the script's time cursor
// forward; every other command happens at the cursor's time. `type` types
// its characters one after another, `type_step_us` of script time apart.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.h"

namespace vorlane {

inline constexpr std::uint64_t type_step_us = 20000;

struct ScriptCommand {
    enum class Kind {
        key,   // hand `key` to the keyboard
        snap,  // PNG of the rendered frame
        text,  // the displayed page as UTF-8 text
        cells, // the displayed page's 4000 bytes
        state, // video state, DAC, font, music and time as JSON
    };
    Kind kind = Kind::key;
    std::uint64_t time_us = 0; // script time at which it happens
    int line = 0;              // 1-based line of the script it came from
    KeyEvent key;              // Kind::key
    std::string path;          // the dumps: file to write, relative to the working directory
};

struct Script {
    std::vector<ScriptCommand> commands; // in script-time order
    std::uint64_t end_us = 0;            // the time cursor after the last line
};

struct ScriptError {
    int line = 0; // 1-based
    std::string message;
};

// The longest script line (a longer one is refused, naming it) and the
// largest script, so that a script cannot exhaust the memory.
inline constexpr std::size_t max_script_line_bytes = 65536;
inline constexpr std::size_t max_script_bytes = 16 * 1024 * 1024;

// Reads a whole script. A line whose first non-blank character is `#` is a
// comment; blank lines are skipped; a bad line is an error naming it.
std::variant<Script, ScriptError> parse_script(std::string_view text);

// A script's text from `in`, for parse_script: the reading stops just past
// the first line that is too long (which parse_script then refuses), so that
// a file with no line ends is never read whole; a script larger than
// max_script_bytes is an error.
std::variant<std::string, ScriptError> read_script_text(std::istream& in);

} // namespace vorlane
