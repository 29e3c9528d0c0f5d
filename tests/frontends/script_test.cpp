// The script language: what each good line turns into on the time line,
// and which line a bad script is refused at.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "frontends/headless/script.h"

namespace vorlane {
namespace {

using Kind = ScriptCommand::Kind;

// A command reduced to what a case checks: kind, time in ms, line, and the
// key's kind and character or the dump's path.
struct Expected {
    Kind kind;
    std::uint64_t ms;
    int line;
    // Compared only when kind is Kind::key; dump() fills it with press just to complete the
    // struct.
    KeyEvent::Kind key_kind;
    int character; // -1: not checked
    std::string path;
};

// The path stays empty and is compared even for keys, so a key command that carried a path would
// fail.
Expected press(std::uint64_t ms, int line, int character) {
    return {Kind::key, ms, line, KeyEvent::Kind::press, character, ""};
}
// Passes -1 as the character, so make, break and Ctrl+Break events are compared by kind, time and
// line alone.
Expected event(std::uint64_t ms, int line, KeyEvent::Kind kind) {
    return {Kind::key, ms, line, kind, -1, ""};
}
Expected dump(Kind kind, std::uint64_t ms, int line, const char* path) {
    return {kind, ms, line, KeyEvent::Kind::press, -1, path};
}

struct GoodCase {
    const char* name;
    const char* text;
    std::vector<Expected> commands;
    // Where the time cursor stands after the last line, which may be later than the last command:
    // typing three characters at 0, 20 and 40 ms ends at 60, and "key Esc" followed by "wait 1000"
    // ends at 1000.
    std::uint64_t end_ms;
};

// Unwraps the parser's variant for scripts that should be good. On a ScriptError it records a
// failure with the line and message but does not stop the test: the caller gets an empty Script,
// so a caller expecting commands stops at its own size check.
Script parse_good(const std::string& text) {
    auto parsed = parse_script(text);
    if (const auto* error = std::get_if<ScriptError>(&parsed)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->message;
        return {};
    }
    return std::get<Script>(std::move(parsed));
}

// Each case parses a whole script and compares its commands one by one in order, then its end
// time.
TEST(Script, GoodLinesBecomeTimedCommands) {
    const std::vector<GoodCase> cases = {
        {"wait moves the cursor, key happens at it",
         "wait 500\nkey Enter\n",
         {press(500, 2, 13)},
         500},
        {"several keys on one line happen at one time, in order",
         "key a b\n",
         {press(0, 1, 'a'), press(0, 1, 'b')},
         0},
        {"type spaces its characters 20 ms apart and keeps inner spaces",
         "type a b\nsnap x.png\n",
         {press(0, 1, 'a'), press(20, 1, ' '), press(40, 1, 'b'), dump(Kind::snap, 60, 2, "x.png")},
         60},
        {"comments, blank lines and CR LF line ends",
         "# a comment\n\n   \t\n  # indented comment\r\nstate s.json\r\n",
         {dump(Kind::state, 0, 5, "s.json")},
         0},
        {"waits add up; a dump path may hold spaces",
         "wait 100\nwait 250\ncells my cells.bin  \ntext t.txt\n",
         {dump(Kind::cells, 350, 3, "my cells.bin"), dump(Kind::text, 350, 4, "t.txt")},
         350},
        {"hold and release are make and break events",
         "hold Ctrl\nwait 10\nrelease Ctrl\n",
         {event(0, 1, KeyEvent::Kind::make), event(10, 3, KeyEvent::Kind::brk)},
         10},
        {"Ctrl+Break in any case is the break event",
         "key Ctrl+Break ctrl+break\n",
         {event(0, 1, KeyEvent::Kind::ctrl_break), event(0, 1, KeyEvent::Kind::ctrl_break)},
         0},
        {"a trailing wait lengthens the script", "key Esc\nwait 1000\n", {press(0, 1, 27)}, 1000},
        {"an empty script", "", {}, 0},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Script script = parse_good(c.text);
        // Must be an ASSERT: the loop below indexes script.commands by the expected count, so a
        // shorter result would be read past its end.
        ASSERT_EQ(script.commands.size(), c.commands.size());
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            SCOPED_TRACE("command " + std::to_string(i));
            const ScriptCommand& got = script.commands[i];
            const Expected& want = c.commands[i];
            EXPECT_EQ(got.kind, want.kind);
            // Cases are written in milliseconds and the parser counts microseconds, so 350 ms is
            // compared as 350000.
            EXPECT_EQ(got.time_us, want.ms * 1000);
            EXPECT_EQ(got.line, want.line);
            EXPECT_EQ(got.path, want.path);
            if (want.kind == Kind::key) {
                EXPECT_EQ(got.key.kind, want.key_kind);
                if (want.character >= 0) {
                    EXPECT_EQ(got.key.character, want.character);
                }
            }
        }
        EXPECT_EQ(script.end_us, c.end_ms * 1000);
    }
}

TEST(Script, KeysCarryTheirScanCodes) {
    const Script script = parse_good("key Up F1 Alt+O\nhold Shift\n");
    // Three names on the first line and one on the second make four commands, which the fixed
    // indexes below rely on.
    ASSERT_EQ(script.commands.size(), 4u);
    EXPECT_EQ(script.commands[0].key.scan, 0x48); // Up
    EXPECT_EQ(script.commands[0].key.character, 0);
    EXPECT_EQ(script.commands[1].key.scan, 0x3B); // F1
    EXPECT_EQ(script.commands[2].key.character, 0);
    // The code may stand in either field: buffer_scan wins when it is not 0, otherwise scan is
    // taken. 24 is 18 hex.
    const std::uint8_t alt_o_scan = script.commands[2].key.buffer_scan != 0
                                        ? script.commands[2].key.buffer_scan
                                        : script.commands[2].key.scan;
    EXPECT_EQ(alt_o_scan, 24);                    // Alt+O reads as 0 then 24
    EXPECT_EQ(script.commands[3].key.scan, 0x2A); // left Shift
    EXPECT_NE(script.commands[3].key.shift_flags_set, 0);
}

struct BadCase {
    const char* text;
    int line;
    const char* words; // part of the message
};

// One bad word refuses the whole script: "key Enter Enterr" gives an error, not a lone Enter. The
// number with twenty nines is above the largest 64-bit value, so it checks overflow as well.
TEST(Script, BadLinesAreRefusedWithTheirLineNumber) {
    const std::vector<BadCase> cases = {
        {"jump 5\n", 1, "unknown command 'jump'"},
        {"Wait 5\n", 1, "unknown command"},
        {"wait\n", 1, "wait"},
        {"wait -5\n", 1, "'-5'"},
        {"wait 1.5\n", 1, "'1.5'"},
        {"wait 10x\n", 1, "'10x'"},
        {"wait 5 # settle\n", 1, "wait"},
        {"wait 99999999999999999999\n", 1, "wait"},
        {"key\n", 1, "key needs"},
        {"key Bogus\n", 1, "unknown key 'Bogus'"},
        {"# fine\nkey Enter Enterr\n", 2, "unknown key 'Enterr'"},
        {"type\n", 1, "type needs"},
        {"type caf\xC3\xA9\n", 1, "cannot type"},
        {"type a\tb\n", 1, "cannot type"},
        {"hold\n", 1, "hold takes"},
        {"hold Enter\n", 1, "hold takes"},
        {"release Ctrl Alt\n", 1, "release takes"},
        {"snap\n", 1, "snap needs a file name"},
        {"state   \n", 1, "state needs"},
        {"\n\n# comment\nwait 10\ncells\n", 5, "cells needs"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = parse_script(c.text);
        // Points into parsed, and is null if the script was accepted, hence the ASSERT before it
        // is read.
        const auto* error = std::get_if<ScriptError>(&parsed);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->line, c.line);
        EXPECT_NE(error->message.find(c.words), std::string::npos) << error->message;
    }
}

} // namespace
} // namespace vorlane
