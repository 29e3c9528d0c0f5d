/*
 * Turns an issue's UTF-8 texts into code page 437 and checks the finished working copy against the
 * reader's limits. utf8_to_cp437 decodes one code point at a time and looks it up in a reverse
 * table built on first use; the first character it cannot carry over ends the conversion with a
 * message. check_working_copy splits the whole text into DOS lines once, then looks for each name
 * from issue_section_names and collects problems instead of stopping at the first. section_text
 * writes the layout that the check reads: name, count, lines.
 */
#include "formats/issue_text.h"

#include <cstdio>
#include <unordered_map>

#include "platform/cp437.h"

namespace vorlane {

// Gives 28 names: article0 to article15, pack1 to pack11 (packs count from 1, articles from 0),
// then special. check_working_copy reports its problems in this order.
std::vector<std::string> issue_section_names() {
    std::vector<std::string> names;
    for (int k = 0; k <= 15; ++k) {
        names.push_back("article" + std::to_string(k));
    }
    for (int k = 1; k <= 11; ++k) {
        names.push_back("pack" + std::to_string(k));
    }
    names.emplace_back("special");
    return names;
}

namespace {

// The reverse of cp437_to_unicode, built once on the first call and shared by later ones. Code 0
// is left out, so no text can turn into a NUL byte.
const std::unordered_map<char32_t, char>& unicode_to_cp437() {
    static const std::unordered_map<char32_t, char> table = [] {
        std::unordered_map<char32_t, char> t;
        // Runs downwards so that, where two codes share one Unicode character, the lower code is
        // stored last and wins.
        for (int code = 255; code >= 1; --code) {
            t[cp437_to_unicode(static_cast<std::uint8_t>(code))] = static_cast<char>(code);
        }
        // Pins the space to 20h whatever the loop stored for it.
        t[U' '] = ' ';
        return t;
    }();
    return table;
}

// The next code point of `text` from `at`, or nothing when the bytes are not UTF-8.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at) {
    // The caller must make sure that `at` is inside the text. It moves past each byte taken, also
    // on failure, which is why utf8_to_cp437 keeps the start for its messages.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t value = 0;
    // The lead byte's high bits tell how many bytes follow, and its low bits begin the value. E2
    // 82 AC: the lead leaves 2, then (2 << 6) | 02h = 82h, then (82h << 6) | 2Ch = 20ACh.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    for (int i = 0; i < extra; ++i) {
        // A text that ends inside a sequence and a byte not of the form 10xxxxxx both count as
        // broken.
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return value;
}

// U+000D, U+1F600: hexadecimal, four digits or more.
std::string code_point_name(char32_t code_point) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
    return text;
}

// The cast through unsigned char keeps a code above 7Fh from being sign-extended where char is
// signed: E9h prints as "E9h", not as eight digits.
std::string hex_byte(char code) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh",
                  static_cast<unsigned>(static_cast<unsigned char>(code)));
    return text;
}

// The codes whose glyphs a text must not carry: the console acts on them
// (bell, backspace, line feed, carriage return) or the file ends at them
// (Ctrl-Z), so the glyph would never be shown.
const char* control_meaning(char code) {
    switch (code) {
    case '\x07':
        return "the bell";
    case '\x08':
        return "a backspace";
    case '\x0A':
        return "a line feed";
    case '\x0D':
        return "a carriage return";
    case '\x1A':
        return "the end of the file";
    default:
        return nullptr;
    }
}

} // namespace

// `error` is written only on failure, and its byte positions count from 1. An empty text gives an
// empty string, which is not the same as no result.
std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::string& error) {
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t start = at;
        const auto code_point = next_code_point(utf8, at);
        if (!code_point) {
            error = "broken UTF-8 at byte " + std::to_string(start + 1);
            return std::nullopt;
        }
        // 20h to 7Fh mean the same in both encodings here and skip the table. Codes below 20h do
        // not: they must be found in it like any other character.
        if (*code_point < 0x80 && *code_point >= 0x20) {
            out += static_cast<char>(*code_point);
            continue;
        }
        const auto found = unicode_to_cp437().find(*code_point);
        if (found == unicode_to_cp437().end()) {
            error = "character " + code_point_name(*code_point) + " at byte " +
                    std::to_string(start + 1) + " has no code page 437 form";
            return std::nullopt;
        }
        // The lookup succeeded, but the code would act as a control in the working copy, so the
        // conversion is refused rather than the glyph dropped.
        if (const char* control = control_meaning(found->second)) {
            error = "the glyph " + std::string(utf8.substr(start, at - start)) + " (" +
                    code_point_name(*code_point) + ") at byte " + std::to_string(start + 1) +
                    " is code " + hex_byte(found->second) + " in the working copy, " + control +
                    ", not a glyph";
            return std::nullopt;
        }
        out += found->second;
    }
    return out;
}

std::size_t visible_length(std::string_view line) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '|') {
            // Together with the loop's own step this passes the bar and two characters: "|07Hi"
            // has length 2. A bar within the two skipped characters starts no new code, and a code
            // cut short by the line's end adds nothing.
            i += 2;
        } else {
            ++length;
        }
    }
    return length;
}

namespace {

// The working copy as lines, by the DOS text-file rules.
std::vector<std::string> dos_text_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    bool open_line = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\x1A') {
            break;
        }
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
            open_line = false;
            // Only an LF straight after a CR is swallowed. A lone LF stays in the line as a
            // character and counts towards its length.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            continue;
        }
        line += c;
        open_line = true;
    }
    // Text after the last CR is a line only if it has at least one character: "a CR LF" gives one
    // line, "a CR LF b" gives two.
    if (open_line) {
        lines.push_back(line);
    }
    return lines;
}

// An optional sign and at least one digit. "-5" passes here, so that the caller can report it as
// out of range instead of as no number.
bool is_number(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (i == text.size()) {
        return false;
    }
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<IssueProblem> check_working_copy(std::string_view text, const std::string& file) {
    std::vector<IssueProblem> problems;
    const auto lines = dos_text_lines(text);
    for (const std::string& name : issue_section_names()) {
        std::size_t at = 0;
        // Each search starts at the top, so the order of the sections is not checked. The first
        // line equal to the name counts, and a trailing blank is enough to prevent a match.
        while (at < lines.size() && lines[at] != name) {
            ++at;
        }
        if (at == lines.size()) {
            problems.push_back({file + ": " + name, "the section is missing"});
            continue;
        }
        // The count: blanks, tabs and empty lines skipped, the word up to the next blank.
        std::size_t count_line = at + 1;
        std::string word;
        while (count_line < lines.size()) {
            const std::string& l = lines[count_line];
            const std::size_t start = l.find_first_not_of(" \t");
            if (start != std::string::npos) {
                std::size_t stop = start;
                // The word ends at the first byte of 32 or less. The cast keeps codes above 7Fh in
                // the word where char is signed.
                while (stop < l.size() && static_cast<unsigned char>(l[stop]) > 32) {
                    ++stop;
                }
                word = l.substr(start, stop - start);
                break;
            }
            ++count_line;
        }
        const std::string place = file + ": " + name;
        if (word.empty()) {
            problems.push_back({place, "the line count is missing"});
            continue;
        }
        // The length limit keeps the value small enough for std::stol, which throws on overflow. A
        // seven-digit count is therefore reported as not a number.
        if (!is_number(word) || word.size() > 6) {
            problems.push_back(
                {place + ", count", "the line count \"" + word + "\" is not a number"});
            continue;
        }
        const long count = std::stol(word);
        if (count < 0 || count > static_cast<long>(section_line_limit)) {
            problems.push_back({place, "the line count " + word + " is outside 0-150"});
            continue;
        }
        for (long k = 1; k <= count; ++k) {
            const std::size_t index = count_line + static_cast<std::size_t>(k);
            // With a count of 3 and two lines left, k = 3 falls outside and the message says 2 of
            // 3. Stopping here gives one problem, not one for each absent line.
            if (index >= lines.size()) {
                problems.push_back({place, "the file ends after " + std::to_string(k - 1) +
                                               " of its " + word + " lines"});
                break;
            }
            const std::string& l = lines[index];
            const std::string line_place = place + ", line " + std::to_string(k);
            // This limit counts stored bytes, pipe codes included; the next counts what is shown.
            // A line of 86 bytes with three codes shows 77 and passes both. A line too long in
            // bytes gets only the first message.
            if (l.size() > text_line_limit) {
                problems.push_back({line_place, "the line is " + std::to_string(l.size()) +
                                                    " characters long (at most 255)"});
            } else if (visible_length(l) > reader_columns) {
                problems.push_back({line_place, "the line shows " +
                                                    std::to_string(visible_length(l)) +
                                                    " characters (at most 80)"});
            }
        }
    }
    return problems;
}

// The count comes from the lines themselves, so the two cannot disagree; a section without lines
// gets the count 0. The limits are not checked here, and a line must not contain CR or Ctrl-Z, at
// which dos_text_lines would cut it.
std::string section_text(const IssueSection& section) {
    std::string text = section.name + "\r\n" + std::to_string(section.lines.size()) + "\r\n";
    for (const std::string& line : section.lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace vorlane
