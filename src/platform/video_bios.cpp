#include "platform/video_bios.h"

#include <algorithm>
#include <string>

#include "platform/display_view.h"
#include "platform/machine.h"
#include "platform/ports.h"

namespace vorlane {

namespace {

constexpr std::uint16_t default_cursor_shape = 0x0607; // start line 6, end line 7
constexpr std::uint8_t pages = 8;

// AH=00h: the mode's registers, memory and font, and the BIOS data area
// that describes it. AL bit 7 keeps video memory as it is.
void set_video_mode(Machine& m, std::uint8_t al) {
    const auto mode = static_cast<std::uint8_t>(al & 0x7F);
    if (!m.vga.set_mode(mode, (al & 0x80) == 0)) {
        return;
    }
    const bool text = mode == 0x03;
    m.memory.write8(bda::segment, bda::video_mode, mode);
    m.memory.write16(bda::segment, bda::video_columns, text ? 80 : 40);
    m.memory.write16(bda::segment, bda::page_size, text ? 4096 : 64000);
    m.memory.write16(bda::segment, bda::page_start, 0);
    for (std::uint16_t page = 0; page < pages; ++page) {
        m.memory.write16(bda::segment, static_cast<std::uint16_t>(bda::cursor_position + 2 * page),
                         0);
    }
    m.memory.write16(bda::segment, bda::cursor_shape, default_cursor_shape);
    m.memory.write8(bda::segment, bda::active_page, 0);
    m.memory.write16(bda::segment, bda::crtc_base, ports::crtc_index);
    m.memory.write8(bda::segment, bda::rows_minus_one, 24);
    m.memory.write16(bda::segment, bda::char_height, text ? 16 : 8);
}

// The BIOS's cursor emulation: a shape given for the 8 lines of a CGA cell
// keeps its place in a taller cell. Lines in the lower half move down with
// the cell's bottom (06h-07h, the underline, becomes 0Dh-0Eh of 16); lines
// in the upper half stay where they are.
std::uint8_t emulated_cursor_line(std::uint8_t line, std::uint8_t cell_height) {
    if (cell_height <= 8 || line >= 8 || line < 4) {
        return line;
    }
    return static_cast<std::uint8_t>(line + cell_height - 9);
}

// AH=01h: CH start line (bit 5 switches the cursor off), CL end line. The
// data area keeps the shape as given; the CRTC gets the emulated lines.
void set_cursor_shape(Machine& m, std::uint16_t cx) {
    m.memory.write16(bda::segment, bda::cursor_shape, cx);
    Crtc& crtc = m.vga.crtc;
    const auto height = static_cast<std::uint8_t>(crtc.cell_height());
    const auto start = static_cast<std::uint8_t>((cx >> 8) & 0x1F);
    const auto end = static_cast<std::uint8_t>(cx & 0x1F);
    crtc.cursor_off = ((cx >> 8) & 0x20) != 0;
    crtc.cursor_start_line = emulated_cursor_line(start, height);
    crtc.cursor_end_line = emulated_cursor_line(end, height);
}

std::uint16_t cursor_slot(std::uint8_t page) {
    return static_cast<std::uint16_t>(bda::cursor_position + 2 * (page % pages));
}

// AH=02h: BH page, DH row, DL column. The hardware cursor follows the
// active page only.
void set_cursor_position(Machine& m, std::uint8_t page, std::uint8_t row, std::uint8_t column) {
    m.memory.write16(bda::segment, cursor_slot(page),
                     static_cast<std::uint16_t>((row << 8) | column));
    if (page % pages != m.memory.read8(bda::segment, bda::active_page)) {
        return;
    }
    const std::uint16_t columns = m.memory.read16(bda::segment, bda::video_columns);
    const std::uint16_t page_start = m.memory.read16(bda::segment, bda::page_start);
    m.vga.crtc.cursor_location =
        static_cast<std::uint16_t>(page_start / 2 + row * columns + column);
}

// AH=03h: CX the cursor shape, DX (row, column) of page BH.
void read_cursor(Machine& m, Registers& r) {
    r.cx = m.memory.read16(bda::segment, bda::cursor_shape);
    r.dx = m.memory.read16(bda::segment, cursor_slot(r.bh()));
}

// AH=0Fh: AL mode, AH columns, BH active page.
void get_mode(Machine& m, Registers& r) {
    r.set_al(m.memory.read8(bda::segment, bda::video_mode));
    r.set_ah(static_cast<std::uint8_t>(m.memory.read16(bda::segment, bda::video_columns)));
    r.set_bh(m.memory.read8(bda::segment, bda::active_page));
}

// AX=1003h: BL 1 lets attribute bit 7 blink, 0 makes it a bright background.
void set_blink(Machine& m, std::uint8_t bl) {
    if (bl <= 1) {
        m.vga.attribute.blink = bl == 1;
    }
}

// "font load entry N, C glyphs" when the data holds a font the machine
// knows (its glyphs 0-254, as the state dump names the font RAM), else
// "font load C glyphs".
std::string font_load_event(const Machine& m, std::span<const std::uint8_t> data,
                            std::uint8_t bytes_per_glyph, std::uint16_t loaded) {
    const std::optional<std::size_t> known = known_font_index(data, bytes_per_glyph, m.known_fonts);
    const std::string glyphs = std::to_string(loaded) + " glyphs";
    if (!known) {
        return "font load " + glyphs;
    }
    return "font load entry " + std::to_string(*known) + ", " + glyphs;
}

// AX=1100h / 1110h: CX glyphs of BH bytes from code DX into block BL, read
// from ES:BP. The font RAM holds block 0 only, so a load elsewhere does
// nothing. 1110h also makes the cell BH lines high (rows follow in the BDA).
void load_user_font(Machine& m, Registers& r, bool set_cell_height) {
    const std::uint8_t bytes_per_glyph = r.bh();
    if (r.bl() != 0 || bytes_per_glyph == 0 || bytes_per_glyph > 32) {
        return;
    }
    const std::uint16_t loaded = m.vga.load_font(r.es_bp_data, r.cx, r.dx, bytes_per_glyph);
    m.trace_event(font_load_event(m, r.es_bp_data, bytes_per_glyph, loaded));
    if (set_cell_height) {
        m.vga.crtc.max_scan_line = static_cast<std::uint8_t>(bytes_per_glyph - 1);
        m.memory.write16(bda::segment, bda::char_height, bytes_per_glyph);
        m.memory.write8(bda::segment, bda::rows_minus_one,
                        static_cast<std::uint8_t>(400 / bytes_per_glyph - 1));
    }
}

// AX=1A00h: AL=1Ah says the call is supported; BL=08h a VGA with a colour
// display, BH=00h no second display. Without a VGA nothing answers.
void display_combination(Machine& m, Registers& r) {
    if (!m.profile.vga) {
        return;
    }
    r.set_al(0x1A);
    r.set_bl(0x08);
    r.set_bh(0x00);
}

} // namespace

void video_bios(Machine& machine, Registers& r) {
    switch (r.ah()) {
    case 0x00:
        set_video_mode(machine, r.al());
        break;
    case 0x01:
        set_cursor_shape(machine, r.cx);
        break;
    case 0x02:
        set_cursor_position(machine, r.bh(), r.dh(), r.dl());
        break;
    case 0x03:
        read_cursor(machine, r);
        break;
    case 0x0F:
        get_mode(machine, r);
        break;
    case 0x10:
        if (r.al() == 0x03) {
            set_blink(machine, r.bl());
        }
        break;
    case 0x11:
        if (r.al() == 0x00 || r.al() == 0x10) {
            load_user_font(machine, r, r.al() == 0x10);
        }
        break;
    case 0x1A:
        if (r.al() == 0x00) {
            display_combination(machine, r);
        }
        break;
    default:
        break;
    }
}

} // namespace vorlane
