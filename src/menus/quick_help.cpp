// The status line under the main menu and the list menus, and the quick
// help: a five-row box that rises from the bottom of the screen, waits for
// one of its closing keys, sinks away and hands that key back.
#include <array>
#include <string>

#include "menus/menu_common.h"
#include "menus/menus.h"
#include "platform/console.h"
#include "screen/pipe.h"
#include "screen/primitives.h"

namespace vorlane {

namespace {

constexpr std::string_view main_status_text =
    "   |08[|15~|08] - |07quickhelp |08\xFA [|15esc|08] - |07exit vorlane";
constexpr std::string_view list_status_text =
    "   |08[|15~|08] - |07quickhelp |08\xFA [|15esc|08] - |07back to main menu";
constexpr int status_column = 22;

// The box lines, 77 cells each from column 2, for write_pipe_fg: codes 16-31
// pick the foreground on the bright form of the background in force.
std::string box_edge(std::string_view head, int rule_cells, char right) {
    return std::string(head) + std::string(static_cast<std::size_t>(rule_cells), '\xC4') + right;
}

const std::array<std::string, 5>& box_lines() {
    static const std::array<std::string, 5> lines{
        box_edge("|23\xDA\xC4[ |31quickhelp |23]", 61, '\xBF'),
        "|23\xB3" + std::string(75, ' ') + "\xB3",
        "|23\xB3      |23[|31f1|23] help |27\xFA |23[|31f2|23] |25quickhelp "
        "|27\xFA |16[f3] contact info |27\xFA |16[f4] credits        |23\xB3",
        "|23\xB3                 [|31alt|23-|31s|23] screen saver  |26\xFA  "
        "|23[|31alt|23-|31o|23] options                  |23\xB3",
        box_edge("|23\xC0", 75, '\xD9'),
    };
    return lines;
}

constexpr int box_column = 2;
constexpr int box_rows = 5;
constexpr unsigned stage_ms = 15;

bool closes_quick_help(std::uint8_t code) {
    switch (code) {
    case key_code::alt_o:
    case key_code::escape:
    case key_code::alt_s:
    case key_code::f1:
    case key_code::f3:
    case key_code::f4:
    case key_code::backquote:
    case key_code::tilde:
        return true;
    default:
        return false;
    }
}

// Lines 1 to `shown` of the box on the bottom rows, line 1 on row 26 - shown.
// `reset_colours` writes each line from grey on black, as the sinking box does.
void draw_box_stage(int shown, bool reset_colours) {
    const auto& lines = box_lines();
    for (int line = 1; line <= shown; ++line) {
        gotoxy(box_column, screen_rows - shown + line);
        if (reset_colours) {
            write_pipe("|16|07");
        }
        write_pipe_fg(lines[static_cast<std::size_t>(line - 1)]);
    }
}

std::uint8_t wait_for_closing_key() {
    for (;;) {
        const std::uint8_t code = read_menu_key().code;
        if (closes_quick_help(code)) {
            return code;
        }
    }
}

} // namespace

void draw_status_line(std::uint8_t mode) {
    gotoxy(status_column, screen_rows);
    if (mode == 1) {
        write_pipe(main_status_text);
    } else if (mode == 2) {
        write_pipe(list_status_text);
    }
}

void quick_help(std::uint8_t& key) {
    const HeapBlock saved = save_display_block();
    key = key_code::none;
    // The box rises over whatever is shown, in the background the caller left set.
    for (int shown = 1; shown <= box_rows; ++shown) {
        draw_box_stage(shown, false);
        delay(stage_ms);
        discard_keys();
    }
    const std::uint8_t closing = wait_for_closing_key();
    key = closing == key_code::escape ? key_code::none : closing;
    flush_bios_keyboard();
    for (int shown = box_rows - 1; shown >= 1; --shown) {
        restore_display_block(saved);
        draw_box_stage(shown, true);
        delay(stage_ms);
        discard_keys();
    }
    restore_display_block(saved);
    discard_keys();
    write_pipe("|16|07");
}

} // namespace vorlane
