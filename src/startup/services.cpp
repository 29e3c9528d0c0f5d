#include "startup/services.h"

#include <string>

#include "data/screen_bank.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "screen/fonts.h"
#include "screen/palette.h"
#include "screen/pipe.h"
#include "screen/primitives.h"
#include "settings/settings.h"
#include "startup/run_flags.h"

namespace vorlane {

bool sound_card_found = false;
bool windows95_running = false;

namespace {

// DOS function 4Eh, find first matching file.
constexpr std::uint8_t dos_find_first = 0x4E;
// DOS function 41h, delete file.
constexpr std::uint8_t dos_delete = 0x41;
// Every attribute: read-only, hidden, system, volume label, directory, archive.
constexpr std::uint16_t any_attribute = 0x3F;
// The delete service takes a zero-terminated name of at most 79 characters.
constexpr std::size_t dos_name_limit = 79;

// Sound Blaster DSP ports, as offsets from the card's base port.
constexpr std::uint16_t dsp_reset = 0x06;
constexpr std::uint16_t dsp_read_data = 0x0A;
constexpr std::uint16_t dsp_read_status = 0x0E;
constexpr std::uint8_t dsp_ready_answer = 0xAA;
constexpr std::uint16_t first_base = 0x210;
constexpr std::uint16_t last_base = 0x260;
constexpr int resets_per_base = 10;
constexpr int status_polls = 50;

constexpr int end_title_row = 22;

// One reset of the DSP at `base`: true when it answers AAh.
bool dsp_answers(std::uint16_t base) {
    port_out(static_cast<std::uint16_t>(base + dsp_reset), 1);
    port_out(static_cast<std::uint16_t>(base + dsp_reset), 0);
    bool ready = false;
    for (int i = 0; i < status_polls && !ready; ++i) {
        ready = (port_in(static_cast<std::uint16_t>(base + dsp_read_status)) & 0x80) != 0;
    }
    return ready && port_in(static_cast<std::uint16_t>(base + dsp_read_data)) == dsp_ready_answer;
}

} // namespace

bool file_exists(std::string_view name) {
    Registers r;
    r.ax = static_cast<std::uint16_t>(dos_find_first << 8);
    r.cx = any_attribute;
    r.ds_dx_text = name;
    intr(0x21, r);
    return !r.carry;
}

void delete_file(std::string_view name) {
    Registers r;
    r.ax = static_cast<std::uint16_t>(dos_delete << 8);
    r.ds_dx_text = name.substr(0, dos_name_limit);
    intr(0x21, r);
}

void probe_sound_card() {
    bool found = false;
    std::uint16_t base = first_base;
    int tries = resets_per_base;
    while (base <= last_base && !found) {
        found = dsp_answers(base);
        if (!found && --tries == 0) {
            tries = resets_per_base;
            base = static_cast<std::uint16_t>(base + 0x10);
        }
    }
    sound_card_found = found;
}

void init_screen() {
    set_text_attr(0x07);
    set_blinking(false);
    settings.font_number = 1;
    load_font(0);
    set_8_dot_mode();
    hide_cursor();
    clrscr();
}

void show_end_screen() {
    delay(100);
    fade_out();
    delay(20);
    clrscr();
    reset_text_mode();
    hide_cursor();
    write_display(ScreenBank[screen_index::end_screen]);
    write_pipe_centred(magazine_title, end_title_row);
    fade_in();
    write_line_end();
    delay(200);
    show_cursor();
}

} // namespace vorlane
