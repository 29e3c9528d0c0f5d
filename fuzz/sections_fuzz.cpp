// libFuzzer harness of the working-copy check and of the UTF-8 reader. The
// input is checked as a working copy as it is (it lies in a buffer of its
// own size, so a read past the text is caught), then, when its first byte
// is odd, its lines (LF-separated, CR, LF and Ctrl-Z left out, at most 80
// bytes) are made into every section of a working copy that must pass the
// check. Checked whatever the input: every problem names the file and says
// something; a well-formed working copy has none; the UTF-8 reader either
// gives text or an error, never both or neither.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/issue_text.h"

namespace {

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

const std::string file_name = "fuzz.001";

void check_problems(const std::vector<vorlane::IssueProblem>& problems) {
    for (const auto& problem : problems) {
        check(problem.place.starts_with(file_name + ": "));
        check(!problem.message.empty());
    }
}

std::string well_formed_copy(std::string_view text) {
    static const std::vector<std::string> names = vorlane::issue_section_names();
    static const std::set<std::string> name_set(names.begin(), names.end());
    std::vector<std::string> lines;
    std::string line;
    auto end_line = [&] {
        if (line.size() > 80) {
            line.resize(80);
        }
        if (!name_set.contains(line) && lines.size() < vorlane::section_line_limit) {
            lines.push_back(line);
        }
        line.clear();
    };
    for (const char c : text) {
        if (c == '\n') {
            end_line();
        } else if (c != '\r' && c != '\x1A') {
            line += c;
        }
    }
    end_line();
    std::string copy;
    for (const std::string& name : names) {
        copy += vorlane::section_text({name, lines});
    }
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    check_problems(vorlane::check_working_copy(text, file_name));

    if (size > 0 && (data[0] & 1) != 0) {
        const std::string copy = well_formed_copy(text.substr(1));
        const auto problems = vorlane::check_working_copy(copy, file_name);
        check(problems.empty());
    }

    std::string error;
    const auto cp437 = vorlane::utf8_to_cp437(text, error);
    check(cp437.has_value() != !error.empty());
    if (cp437) {
        check(cp437->size() <= size);
        check_problems(vorlane::check_working_copy(*cp437, file_name));
    }
    return 0;
}
