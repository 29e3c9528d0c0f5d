// The section reader: the reader background slides up, the section's header
// and text appear, and the window of 17 lines pages through the section on
// the navigation keys until Esc. The page is drawn again only when the key
// moved it.
#include "content/reader.h"

#include <algorithm>
#include <string>

#include "common/settings.h"
#include "content/headers.h"
#include "content/help_screen.h"
#include "content/page_keys.h"
#include "content/sections.h"
#include "data/screen_bank.h"
#include "idle/clock.h"
#include "idle/savers.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "screen/palette.h"
#include "screen/pipe.h"
#include "screen/primitives.h"
#include "settings/options_menu.h"

namespace vorlane {

namespace {

constexpr int window_first_row = 7;
constexpr int window_last_row = 23;
constexpr int indicator_row = 6;
constexpr int closing_bracket_column = 80;
constexpr std::int16_t page_step = 16; // a page moves by 16 lines, so one line stays in view

constexpr int slide_steps = 27;
constexpr unsigned slide_step_ms = 10;
constexpr std::size_t row_bytes = screen_columns * 2;

constexpr std::uint8_t light_grey = 0x07;

constexpr std::string_view summary_hint =
    "|08[|15\x1E\x1F|08]|07 |03\xFA|07 |08[|15pgup|08/|15dn|08]|07 |10\xFA|07 "
    "|08[|15home|08/|15end|08]|07 |03\xFA|07 |08[|15esc|08]|07 |10\xFA|07 |08[|15f1|08]|07";

// The reader background comes up from below: at step k (26 down to 0)
// screen rows k + 1 to 25 show background rows 1 to 25 - k, and rows 1 to
// k keep what the screen showed before.
void slide_background_up(const TextScreen& background) {
    TextScreen shown = read_display();
    for (int k = slide_steps - 1; k >= 0; --k) {
        const int visible_rows = std::max(screen_rows - k, 0);
        const auto bytes = static_cast<std::size_t>(visible_rows) * row_bytes;
        const auto at = static_cast<std::size_t>(screen_rows - visible_rows) * row_bytes;
        std::copy_n(background.begin(), bytes, shown.begin() + static_cast<std::ptrdiff_t>(at));
        write_display(shown);
        delay(slide_step_ms);
        discard_keys();
    }
}

void show_background() {
    const TextScreen& background = ScreenBank[screen_index::section_reader];
    if (settings.menu_animation != 0) {
        slide_background_up(background);
    } else {
        write_display(background);
    }
}

// Line n (1-based) of the section, or nothing past its count or the buffer.
std::string_view section_line(int n) {
    if (n < 1 || n > section_line_count || n > line_buffer_lines) {
        return {};
    }
    return LineBuffer[static_cast<std::size_t>(n - 1)];
}

enum class ReaderKind { section, summary };

// The key loop, from the first page until Esc. The page is up already.
void run_reader_keys(ReaderKind kind) {
    std::int16_t top = 1;
    for (;;) {
        wait_for_key(ClockRow::none);
        const MenuKey key = read_menu_key();
        const std::int16_t previous_top = top;
        if (key.extended) {
            top = navigate_top(top, key.code, section_line_count);
        }
        top = clamp_top(top, section_line_count);
        if (top != previous_top) {
            draw_page(top);
        }
        if (key.code == key_code::escape) {
            write_pipe("|16|07");
            return;
        }
        if (key.code == key_code::f1) {
            show_help_screen(HelpKind::reader);
        } else if (kind == ReaderKind::summary) {
            continue; // the summary has no options pop-up and no saver key
        } else if (options_or_saver_key(
                       key.code,
                       {.show_clock = false, .clock = ClockRow::row_25, .keep_clock_area = true}) &&
                   key.code == key_code::alt_o && settings.screen_saver_active != 0) {
            arm_screen_saver();
        }
    }
}

} // namespace

std::int16_t navigate_top(std::int16_t top, std::uint8_t code, std::int16_t count) {
    int moved = top;
    switch (code) {
    case key_code::home:
        moved = 1;
        break;
    case key_code::up:
        moved = top - 1;
        break;
    case key_code::page_up:
        moved = top - page_step;
        break;
    case key_code::end:
        moved = count - page_step;
        break;
    case key_code::down:
        moved = top + 1;
        break;
    case key_code::page_down:
        moved = top + page_step;
        break;
    default:
        break;
    }
    return static_cast<std::int16_t>(moved);
}

std::int16_t clamp_top(std::int16_t top, std::int16_t count) {
    int kept = top;
    if (kept > count - page_step) {
        kept = count - page_step;
    }
    if (kept < 1) {
        kept = 1;
    }
    return static_cast<std::int16_t>(kept);
}

int indicator_column(std::int16_t count) {
    if (count < 100) {
        return 70;
    }
    return count <= 101 ? 68 : 67;
}

std::string indicator_text(std::int16_t top, std::int16_t count) {
    const int last = std::min(top + page_step, static_cast<int>(count));
    return "|07" + std::to_string(top) + "|08..|07" + std::to_string(last) + "|08/|07" +
           std::to_string(count);
}

void draw_page(std::int16_t top) {
    if (top < 1) {
        return;
    }
    trace_event("reader page " + std::to_string(top));
    // Each row is cleared in the colours the text before it left, so a line
    // ending with a background code colours the empty part of the next row.
    for (int row = window_first_row; row <= window_last_row; ++row) {
        gotoxy(1, row);
        clreol();
        write_pipe(section_line(top + (row - window_first_row)));
    }
    set_text_attr(light_grey);
    gotoxy(indicator_column(section_line_count), indicator_row);
    write_pipe("|08[|07");
    write_pipe(indicator_text(top, section_line_count));
    clreol();
    gotoxy(closing_bracket_column, indicator_row);
    write_pipe("|08]|07");
}

void read_section(std::uint8_t index, std::uint8_t kind) {
    show_background();
    if (kind == review_kind) {
        draw_review_header(index);
        load_pack_section(index);
        draw_page(1);
        fade_in();
    } else {
        draw_article_header(index);
        load_article_section(index);
        draw_page(1);
    }
    run_reader_keys(ReaderKind::section);
}

void read_summary() {
    show_background();
    gotoxy(1, screen_rows);
    clreol();
    write_pipe_centred(summary_hint, screen_rows);
    load_pack_section(12);
    draw_summary_header();
    draw_page(1);
    fade_in();
    run_reader_keys(ReaderKind::summary);
}

} // namespace vorlane
