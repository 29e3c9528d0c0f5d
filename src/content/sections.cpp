// The section loader. Every request opens the working copy, scans it from
// its first line for the section's name line, reads the count and that many
// text lines into the line buffer, and closes the file again.
#include "content/sections.h"

#include <algorithm>
#include <string>

#include "formats/issue_files.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace vorlane {

std::array<std::string, line_buffer_lines> LineBuffer;
std::int16_t section_line_count = 0;

namespace {

// The names behind the two loaders' indexes.
constexpr std::array<std::string_view, 16> ArticleSectionNames{
    "article0",  "article1",  "article2",  "article3", "article4",  "article5",
    "article6",  "article7",  "article8",  "article9", "article10", "article11",
    "article12", "article13", "article14", "article15"};
constexpr std::array<std::string_view, 12> PackSectionNames{"pack1", "pack2",  "pack3",  "pack4",
                                                            "pack5", "pack6",  "pack7",  "pack8",
                                                            "pack9", "pack10", "pack11", "special"};

// The working copy cannot be opened: the issue cannot be read, so the
// magazine stops here with the two lines over whatever the screen shows.
[[noreturn]] void report_missing_working_copy() {
    write_text("something is afoot watson...");
    write_line_end();
    write_text("..the vorlane veda data file can't be found!");
    write_line_end();
    halt(0);
}

void clear_line_buffer() {
    for (std::string& line : LineBuffer) {
        line.clear();
    }
}

// Reads line after line until one is exactly `name`; false when the file
// ends first.
bool find_name_line(TextFile& file, std::string_view name) {
    while (!file.eof()) {
        if (file.read_line() == name) {
            return true;
        }
    }
    return false;
}

// A count outside 0-150 is outside the format: the buffer holds 150 lines,
// so the section is cut to them, and a negative count gives an empty one.
std::int16_t stored_count(std::int32_t count) {
    return static_cast<std::int16_t>(std::clamp(count, 0, line_buffer_lines));
}

void clear_section() {
    clear_line_buffer();
    section_line_count = 0;
}

} // namespace

void load_section(std::string_view name) {
    clear_line_buffer();
    TextFile file;
    file.assign(working_copy_name);
    set_io_checking(false);
    file.reset();
    set_io_checking(true);
    if (io_result() != 0) {
        report_missing_working_copy();
    }
    if (!find_name_line(file, name)) {
        // A name the issue lacks reads as an empty section.
        trace_event("section missing " + std::string(name));
        section_line_count = 0;
        file.close();
        return;
    }
    section_line_count = stored_count(file.read_integer());
    file.skip_line();
    for (int i = 0; i < section_line_count; ++i) {
        LineBuffer[static_cast<std::size_t>(i)] = file.read_line();
    }
    file.close();
}

void load_article_section(std::uint8_t index) {
    if (index < ArticleSectionNames.size()) {
        load_section(ArticleSectionNames[index]);
    } else {
        clear_section();
    }
}

void load_pack_section(std::uint8_t index) {
    if (index >= 1 && index <= PackSectionNames.size()) {
        load_section(PackSectionNames[index - 1u]);
    } else {
        clear_section();
    }
}

} // namespace vorlane
