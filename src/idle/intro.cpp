/*
 * Shows the intro picture in text memory, fades it in, scrolls it until its end or until Esc is
 * down, then pauses and fades out. The smooth way loads the whole picture once and moves the
 * display start over it; the row way leaves the start alone and copies a new window of rows for
 * each step.
 */
#include "idle/intro.h"

#include <algorithm>

#include "data/pictures.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "screen/palette.h"
#include "screen/primitives.h"

namespace vorlane {

namespace {

constexpr std::uint8_t esc_make_code = 0x01;
constexpr unsigned closing_pause_ms = 4000;
constexpr int intro_visible_rows = 24;

void crtc_write(std::uint8_t index, std::uint8_t value) {
    // One word write serves both registers: the low byte selects the CRTC index, the high byte
    // goes to the data port after it.
    port_outw(ports::crtc_index, static_cast<std::uint16_t>(index | (value << 8)));
}

bool esc_held() {
    // This looks at the last scan code at the port without taking a key from the BIOS queue.
    return port_in(ports::keyboard_data) == esc_make_code;
}

} // namespace

void set_scroll_position(std::uint16_t scan_lines) {
    // The start address counts character cells, 80 to a row of 16 scan lines. Position 20 gives
    // start 80 and a preset row scan of 4; position 1136 gives 71 * 80 = 5680 and 0.
    const auto start = static_cast<std::uint16_t>((scan_lines / 16) * 80);
    crtc_write(crtc_register::start_address_high, static_cast<std::uint8_t>(start >> 8));
    crtc_write(crtc_register::start_address_low, static_cast<std::uint8_t>(start & 0xFF));
    // The start address is taken at the next frame; the preset row scan is
    // written during the retrace so that each step is shown whole.
    wait_for_retrace_bit(true);
    crtc_write(crtc_register::preset_row_scan, static_cast<std::uint8_t>(scan_lines % 16));
    wait_for_retrace_bit(false);
}

void show_picture_rows(int first_row, int row_count) {
    // A window that does not lie wholly within the picture, or is taller than the screen, leaves
    // the screen as it was.
    if (row_count > 25 || first_row < 0 || first_row + row_count > intro_rows) {
        return;
    }
    const auto bytes =
        static_cast<std::uint32_t>(static_cast<std::size_t>(row_count) * intro_row_bytes);
    const auto from =
        IntroPicture.begin() + static_cast<std::ptrdiff_t>(first_row * intro_row_bytes);
    std::copy_n(from, bytes, memory_span(text_segment, 0, bytes).begin());
}

void run_smooth_intro() {
    trace_event("intro smooth start");
    clrscr();
    std::uint16_t position = 0;
    set_scroll_position(0);
    // The picture is longer than the screen; the rows below the visible ones wait in text memory
    // until the start address reaches them.
    std::copy(
        IntroPicture.begin(), IntroPicture.end(),
        memory_span(text_segment, 0, static_cast<std::uint32_t>(IntroPicture.size())).begin());
    fade_in();
    do {
        position = static_cast<std::uint16_t>(position + smooth_scroll_step);
        set_scroll_position(position);
    } while (position < smooth_scroll_end && !esc_held());
    if (!esc_held()) {
        delay(closing_pause_ms);
    }
    fade_out();
    // Text written from offset 0 would be off the screen if the start stayed at the last position.
    // It goes back after the fade, so the jump is not seen.
    set_scroll_position(0);
    clrscr();
    trace_event("intro smooth end");
}

void run_row_intro() {
    trace_event("intro rows start");
    int first_row = 0;
    clrscr();
    show_picture_rows(0, intro_visible_rows);
    fade_in();
    do {
        ++first_row;
        // Two retraces for each row set the pace: a step takes two display refreshes.
        wait_vertical_retrace();
        wait_vertical_retrace();
        show_picture_rows(first_row, intro_visible_rows);
    } while (first_row < row_intro_last_row && !esc_held());
    if (!esc_held()) {
        delay(closing_pause_ms);
    }
    fade_out();
    clrscr();
    trace_event("intro rows end");
}

} // namespace vorlane
