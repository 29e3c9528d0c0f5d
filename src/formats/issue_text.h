// The issue's texts as the editors keep them (one UTF-8 file a section) and
// as the magazine reads them (one code page 437 working copy of sections).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// Every section the magazine asks for, in the order the working copy holds them.
std::vector<std::string> issue_section_names();

inline constexpr std::size_t section_line_limit = 150;

// UTF-8 text to code page 437; empty with `error` set when a character has no
// code page 437 form or the UTF-8 is broken.
std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::string& error);

struct IssueSection {
    std::string name;
    std::vector<std::string> lines; // code page 437
};

// One section as the working copy writes it: its name line, its count line
// and its lines, each ended with CR LF.
std::string section_text(const IssueSection& section);

} // namespace vorlane
