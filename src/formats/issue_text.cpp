#include "formats/issue_text.h"

#include <unordered_map>

#include "platform/cp437.h"

namespace vorlane {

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

const std::unordered_map<char32_t, char>& unicode_to_cp437() {
    static const std::unordered_map<char32_t, char> table = [] {
        std::unordered_map<char32_t, char> t;
        for (int code = 255; code >= 1; --code) {
            t[cp437_to_unicode(static_cast<std::uint8_t>(code))] = static_cast<char>(code);
        }
        t[U' '] = ' ';
        return t;
    }();
    return table;
}

// The next code point of `text` from `at`, or nothing when the bytes are not UTF-8.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t value = 0;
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
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return value;
}

} // namespace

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
        if (*code_point < 0x80 && *code_point >= 0x20) {
            out += static_cast<char>(*code_point);
            continue;
        }
        const auto found = unicode_to_cp437().find(*code_point);
        if (found == unicode_to_cp437().end()) {
            error = "character U+" + std::to_string(static_cast<unsigned>(*code_point)) +
                    " at byte " + std::to_string(start + 1) + " has no code page 437 form";
            return std::nullopt;
        }
        out += found->second;
    }
    return out;
}

std::string section_text(const IssueSection& section) {
    std::string text = section.name + "\r\n" + std::to_string(section.lines.size()) + "\r\n";
    for (const std::string& line : section.lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace vorlane
