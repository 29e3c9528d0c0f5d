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

// One thing wrong with an issue's files, and where.
struct IssueProblem {
    std::string place;   // "vorlane.001: article3, line 12" and the like
    std::string message; // what is wrong
};

inline constexpr std::size_t reader_columns = 80;
inline constexpr std::size_t text_line_limit = 255;

// The visible length of a pipe-coded line: every "|" and the two characters
// after it left out.
std::size_t visible_length(std::string_view line);

// A working copy read as the magazine reads it (CR ends a line, an LF after
// it belongs to it, Ctrl-Z or the end ends the file): every section the
// magazine asks for present, its count a number from 0 to 150, its lines
// there, none longer than 80 visible characters.
std::vector<IssueProblem> check_working_copy(std::string_view text, const std::string& file);

} // namespace vorlane
