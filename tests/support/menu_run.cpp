/*
 * Runs the menus, or another body a test names, on the headless machine and examines the screens
 * they leave. The setup travels through a global: run_menus stores it and passes menu_entry as the
 * program entry, which reads it back once the machine runs. Key scripts name their dump files
 * inside the scratch directory, where text_rows and cells_dump find them again by the same short
 * name. The remaining helpers search or compare such dumps, with columns and rows counted from 1.
 */
#include "support/menu_run.h"

#include <stdexcept>

#include "content/gallery.h"
#include "formats/issue_files.h"
#include "formats/issue_text.h"
#include "menus/main_menu.h"
#include "platform/console.h"
#include "screen/palette.h"
#include "startup/error_report.h"
#include "startup/services.h"

namespace vorlane::testing {

// Shared by the whole process, because the entry is called without a setup of its own; run_menus
// replaces it whole, so nothing carries over from the run before, but two runs must not overlap.
MenuSetup menu_setup;

Settings quiet_settings() {
    Settings s;
    s.font_number = 1;
    s.screen_saver_delay = 1;
    s.screen_saver_minutes = 1;
    s.which_song = 1;
    return s;
}

void menu_entry() {
    install_error_report();
    init_screen();
    // In place before the fade and the body, so that both run under the test's settings.
    settings = menu_setup.settings;
    fade_out();
    if (menu_setup.body != nullptr) {
        menu_setup.body();
    } else {
        main_menu();
    }
}

std::string section_marker(std::string_view name) {
    return "marker of " + std::string(name);
}

// Image 1 gives 'A' and image 10 gives 'J'.
char gallery_marker(int number) {
    return static_cast<char>('A' + number - 1);
}

void write_issue(const ScratchDir& dir) {
    std::string copy;
    for (const auto& name : issue_section_names()) {
        copy += section_text({name, {section_marker(name), "second line of " + name}});
    }
    dir.write("vorlane.q9!", copy);
    std::string gallery;
    for (std::size_t image = 0; image < GalleryRows.size(); ++image) {
        // Each cell takes two bytes, marker and attribute, so an image of 25 rows would have 2000
        // cells and add 4000 bytes.
        const std::size_t cells = GalleryRows[image] * std::size_t{80};
        for (std::size_t cell = 0; cell < cells; ++cell) {
            gallery += gallery_marker(static_cast<int>(image) + 1);
            gallery += '\x07';
        }
    }
    // The images lie end to end without separators, so a row table that disagrees with the file
    // size would shift every image after the wrong one; the check stops the test here instead.
    if (gallery.size() != gallery_file_bytes) {
        throw std::logic_error("gallery file of the wrong size");
    }
    dir.write(std::string(gallery_file_name), gallery);
}

// Every command passes through here and gets its own newline; returning the builder lets calls be
// chained.
KeyScript& KeyScript::line(const std::string& command) {
    script_ += command;
    script_ += '\n';
    return *this;
}

KeyScript& KeyScript::wait(int ms) {
    return line("wait " + std::to_string(ms));
}

KeyScript& KeyScript::key(std::string_view name) {
    return line("key " + std::string(name));
}

// The gap follows the last key too, which gives the program time to react before the next command:
// two keys with a gap of 50 make key, wait 50, key, wait 50.
KeyScript& KeyScript::keys(std::initializer_list<std::string_view> names, int gap_ms) {
    for (const auto name : names) {
        key(name);
        wait(gap_ms);
    }
    return *this;
}

KeyScript& KeyScript::type(std::string_view text) {
    return line("type " + std::string(text));
}

// The builder keeps only a reference to the scratch directory, which must therefore outlive it.
KeyScript& KeyScript::text(const std::string& name) {
    return line("text " + (dir_ / name).string());
}

KeyScript& KeyScript::cells(const std::string& name) {
    return line("cells " + (dir_ / name).string());
}

KeyScript& KeyScript::state(const std::string& name) {
    return line("state " + (dir_ / name).string());
}

KeyScript& KeyScript::snap(const std::string& name) {
    return line("snap " + (dir_ / name).string());
}

RunResult run_menus(const ScratchDir& dir, const MenuSetup& setup, const KeyScript& script) {
    menu_setup = setup;
    RunOptions options;
    options.entry = menu_entry;
    options.script = script.str();
    // With 0 no profile hook is set, and the machine keeps its default heap size.
    if (setup.heap_bytes != 0) {
        options.profile = [bytes = setup.heap_bytes](MachineProfile& profile) {
            profile.heap_bytes = bytes;
        };
    }
    return run_magazine(dir, options);
}

std::vector<std::string> text_rows(const ScratchDir& dir, const std::string& name) {
    return read_text_dump(dir / name);
}

TextScreen cells_dump(const ScratchDir& dir, const std::string& name) {
    TextScreen screen{};
    const auto bytes = dir.read(name);
    // A missing or cut-off dump throws, as comparing a partly zero screen would give misleading
    // differences.
    if (!bytes || bytes->size() != screen.size()) {
        throw std::runtime_error("no cells dump " + name);
    }
    std::copy(bytes->begin(), bytes->end(), screen.begin());
    return screen;
}

std::string row_text(const TextScreen& screen, int row, int column, int length) {
    std::string text;
    // Stops at the right edge: on 80 columns, ten characters from column 78 come back as three.
    for (int c = column; c < column + length && c <= screen_columns; ++c) {
        text += static_cast<char>(screen[cell_offset(c, row)]);
    }
    return text;
}

std::uint8_t attribute_at(const TextScreen& screen, int column, int row) {
    return screen[cell_offset(column, row) + 1];
}

std::string screen_diff(const TextScreen& shown, const TextScreen& expected) {
    std::string diff;
    int listed = 0;
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const std::size_t at = cell_offset(column, row);
            if (shown[at] == expected[at] && shown[at + 1] == expected[at + 1]) {
                continue;
            }
            // Six differing cells are written out, shown before expected, as in " (3,2): 65/7 not
            // 66/7"; the seventh only adds the dots and ends the search.
            if (++listed > 6) {
                return diff + " ...";
            }
            diff += " (" + std::to_string(column) + "," + std::to_string(row) +
                    "): " + std::to_string(shown[at]) + "/" + std::to_string(shown[at + 1]) +
                    " not " + std::to_string(expected[at]) + "/" + std::to_string(expected[at + 1]);
        }
    }
    return diff;
}

std::vector<int> highlighted_rows(const TextScreen& screen, int column, int first, int last) {
    std::vector<int> rows;
    for (int row = first; row <= last; ++row) {
        // The mask keeps the three background bits and drops the top bit and the foreground: 0x1F
        // and 0x9E both count as blue, 0x2F doesn't.
        if ((attribute_at(screen, column, row) & 0x70) == 0x10) {
            rows.push_back(row);
        }
    }
    return rows;
}

bool row_shows(const TextScreen& screen, int row, std::string_view text) {
    return row_text(screen, row, 1, screen_columns).find(text) != std::string::npos;
}

int row_showing(const TextScreen& screen, std::string_view text) {
    // Rows start at 1, which leaves 0 free to mean that no row has the text.
    for (int row = 1; row <= screen_rows; ++row) {
        if (row_shows(screen, row, text)) {
            return row;
        }
    }
    return 0;
}

// Both screens are copies, so overwriting the clock's cells with the expected ones leaves the
// caller's screens untouched.
std::string screen_diff_but_clock(TextScreen shown, TextScreen expected, int clock_row) {
    for (int column = 3; column <= 24; ++column) {
        const std::size_t at = cell_offset(column, clock_row);
        shown[at] = expected[at];
        shown[at + 1] = expected[at + 1];
    }
    return screen_diff(shown, expected);
}

// Counts lines and not occurrences: a line holding the text twice adds one, and a match inside a
// longer word counts.
int trace_count(const RunResult& run, std::string_view event) {
    int count = 0;
    for (const auto& line : run.trace) {
        if (line.find(event) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

} // namespace vorlane::testing
