// Support for the menus' end-to-end tests: the menus run on the headless
// machine as the start-up leaves them (8-dot text mode, bright backgrounds,
// the palette black after the intro), an issue with every section and
// gallery image marked, and a small builder for the key scripts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "common/text_screen.h"
#include "support/magazine_run.h"

namespace vorlane::testing {

// What the menu entry sets up before it calls `body` (main_menu unless a test says otherwise).
struct MenuSetup {
    Settings settings;
    void (*body)() = nullptr;
    std::uint32_t heap_bytes = 0; // the machine's heap; 0 for the default
};
extern MenuSetup menu_setup;

// The settings of a test run: no animation, no clock, no saver, no music.
Settings quiet_settings();

// The program entry for menu tests: the error report installed and the
// screen set up as at start-up, the settings of `menu_setup`, the palette
// faded out, then the body.
void menu_entry();

// The first line of section `name` in the working copy, and the first
// character of every cell of gallery image `number` (1-10).
std::string section_marker(std::string_view name);
char gallery_marker(int number);

// Writes the working copy (every section, its marker on line 1) and the gallery file.
void write_issue(const ScratchDir& dir);

// A headless script whose dump files live in the scratch directory.
class KeyScript {
  public:
    explicit KeyScript(const ScratchDir& dir) : dir_(dir) {}
    KeyScript& wait(int ms);
    KeyScript& key(std::string_view name);
    KeyScript& keys(std::initializer_list<std::string_view> names, int gap_ms);
    KeyScript& type(std::string_view text);
    KeyScript& text(const std::string& name);
    KeyScript& cells(const std::string& name);
    KeyScript& state(const std::string& name);
    KeyScript& snap(const std::string& name);
    const std::string& str() const { return script_; }

  private:
    KeyScript& line(const std::string& command);
    const ScratchDir& dir_;
    std::string script_;
};

// Runs `menu_entry` with `setup` and the script.
RunResult run_menus(const ScratchDir& dir, const MenuSetup& setup, const KeyScript& script);

// The dumps written by a script.
std::vector<std::string> text_rows(const ScratchDir& dir, const std::string& name);
TextScreen cells_dump(const ScratchDir& dir, const std::string& name);

// Visible pieces of a screen: characters of a row from `column`, and one cell's attribute.
std::string row_text(const TextScreen& screen, int row, int column, int length);
std::uint8_t attribute_at(const TextScreen& screen, int column, int row);

// A screen of distinct cells, none of them blank, to find again after a
// pop-up or page has been over it.
inline TextScreen marked_screen() {
    TextScreen s{};
    for (std::size_t i = 0; i < s.size(); i += 2) {
        s[i] = static_cast<std::uint8_t>('a' + (i / 2) % 26);
        s[i + 1] = static_cast<std::uint8_t>(0x01 + (i / 2) % 0x0E);
    }
    return s;
}

// The rows from `first` to `last` whose cell at `column` has a blue background: the highlight bar.
std::vector<int> highlighted_rows(const TextScreen& screen, int column, int first, int last);

// Whether the screen shows `text` (code page 437) anywhere in `row`.
bool row_shows(const TextScreen& screen, int row, std::string_view text);
// The first row that shows `text`, or 0.
int row_showing(const TextScreen& screen, std::string_view text);

// The screens equal but for the clock's cells at columns 3-24 of `clock_row`.
std::string screen_diff_but_clock(TextScreen shown, TextScreen expected, int clock_row);

// Empty when the screens are equal, else the cells that differ (at most a few).
std::string screen_diff(const TextScreen& shown, const TextScreen& expected);

// How many trace lines contain `event`.
int trace_count(const RunResult& run, std::string_view event);

} // namespace vorlane::testing
