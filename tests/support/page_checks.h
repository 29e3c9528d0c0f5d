// Looks at the page a headless run left: cell characters and colours of a
// stretch of one row, and when an event reached the trace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/text_screen.h"
#include "frontends/headless/dumps.h"
#include "platform/machine.h"

namespace vorlane::testing {

// The characters (code page 437 bytes) of columns first..last of a row.
inline std::string page_chars(const PageCells& page, int row, int first, int last) {
    std::string out;
    for (int column = first; column <= last; ++column) {
        out.push_back(static_cast<char>(page.at(cell_offset(column, row))));
    }
    return out;
}

// The attributes of columns first..last of a row, one character a cell: the
// foreground as a hex digit when every background is black ("8FF7"), else
// each attribute as two hex digits ("1F07").
inline std::string page_colours(const PageCells& page, int row, int first, int last,
                                bool with_background = false) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (int column = first; column <= last; ++column) {
        const std::uint8_t attribute = page.at(cell_offset(column, row) + 1);
        if (with_background) {
            out.push_back(Hex[attribute >> 4]);
        }
        out.push_back(Hex[attribute & 0x0F]);
    }
    return out;
}

inline std::uint8_t page_attribute(const PageCells& page, int column, int row) {
    return page.at(cell_offset(column, row) + 1);
}

// Machine milliseconds of each trace line that ends with `event`.
inline std::vector<std::uint64_t> trace_times(const std::vector<std::string>& trace,
                                              const std::string& event) {
    std::vector<std::uint64_t> times;
    for (const auto& line : trace) {
        const auto blank = line.find(' ');
        if (blank != std::string::npos && line.compare(blank + 1, std::string::npos, event) == 0) {
            times.push_back(std::stoull(line.substr(0, blank)));
        }
    }
    return times;
}

} // namespace vorlane::testing
