#include "frontends/headless/dumps.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/output_file.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"

namespace vorlane {

namespace {

constexpr std::size_t row_bytes = page_columns * 2;

// Text colours in the PC's order (blue 1, red 4) as the ANSI colour numbers
// (red 1, blue 4).
constexpr std::array<int, 8> AnsiColour{0, 4, 2, 6, 1, 5, 3, 7};

// A character cell that shows no ink: blank, NUL or the blank at FFh.
bool blank_character(std::uint8_t c) {
    return c == 0x00 || c == 0x20 || c == 0xFF;
}

// A cell that shows nothing on a black screen: a blank on a black background.
bool invisible_cell(std::uint8_t character, std::uint8_t attribute, bool ansi, bool blink) {
    if (!blank_character(character)) {
        return false;
    }
    if (!ansi) {
        return true;
    }
    const bool bright_background = !blink && (attribute & 0x80) != 0;
    return (attribute & 0x70) == 0 && !bright_background;
}

std::string sgr(std::uint8_t attribute, bool blink) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool bit7 = (attribute & 0x80) != 0;
    std::string s = "\x1b[0;";
    s += std::to_string(foreground < 8 ? 30 + AnsiColour[foreground]
                                       : 90 + AnsiColour[foreground - 8]);
    s += ';';
    s +=
        std::to_string(bit7 && !blink ? 100 + AnsiColour[background] : 40 + AnsiColour[background]);
    if (bit7 && blink) {
        s += ";5";
    }
    s += 'm';
    return s;
}

// Cells of one row that carry something, counted from the left.
std::size_t used_columns(const PageCells& page, int row, bool ansi, bool blink) {
    std::size_t used = page_columns;
    const std::size_t base = static_cast<std::size_t>(row) * row_bytes;
    while (used > 0 && invisible_cell(page[base + (used - 1) * 2], page[base + (used - 1) * 2 + 1],
                                      ansi, blink)) {
        --used;
    }
    return used;
}

void append_dac_entry(std::string& out, const std::array<std::uint8_t, 3>& rgb) {
    out += '[';
    out += std::to_string(rgb[0]);
    out += ',';
    out += std::to_string(rgb[1]);
    out += ',';
    out += std::to_string(rgb[2]);
    out += ']';
}

const char* json_bool(bool b) {
    return b ? "true" : "false";
}

} // namespace

PageCells displayed_page(const Machine& machine) {
    const std::span<const std::uint8_t> text = machine.memory.text_memory();
    const std::size_t start = static_cast<std::size_t>(machine.vga.crtc.start_address()) * 2;
    PageCells page{};
    for (std::size_t i = 0; i < page.size(); ++i) {
        page[i] = text[(start + i) % text.size()];
    }
    return page;
}

std::string page_text(const PageCells& page) {
    std::string out;
    out.reserve(page_columns * page_rows * 3 + page_rows);
    for (std::size_t i = 0; i < page.size(); i += 2) {
        append_cp437_as_utf8(out, page[i]);
        if ((i / 2) % page_columns == page_columns - 1) {
            out += '\n';
        }
    }
    return out;
}

std::string screen_copy(const PageCells& page, bool ansi, bool blink) {
    int rows = page_rows;
    while (rows > 0 && used_columns(page, rows - 1, ansi, blink) == 0) {
        --rows;
    }
    std::string out;
    for (int row = 0; row < rows; ++row) {
        const std::size_t base = static_cast<std::size_t>(row) * row_bytes;
        const std::size_t used = used_columns(page, row, ansi, blink);
        int shown_attribute = -1;
        for (std::size_t column = 0; column < used; ++column) {
            const std::uint8_t attribute = page[base + column * 2 + 1];
            if (ansi && attribute != shown_attribute) {
                out += sgr(attribute, blink);
                shown_attribute = attribute;
            }
            append_cp437_as_utf8(out, page[base + column * 2]);
        }
        if (ansi && used > 0) {
            out += "\x1b[0m";
        }
        out += '\n';
    }
    return out;
}

std::optional<std::size_t> known_font_index(const Machine& machine) {
    constexpr std::size_t compared_glyphs = 255; // codes 0-254
    constexpr std::size_t glyph_lines = 16;
    constexpr std::size_t slot_bytes = 32; // font RAM keeps 32 bytes a glyph
    const auto& ram = machine.vga.font;
    for (std::size_t index = 0; index < machine.known_fonts.size(); ++index) {
        const std::span<const std::uint8_t> known = machine.known_fonts[index];
        if (known.size() < compared_glyphs * glyph_lines) {
            continue;
        }
        bool same = true;
        for (std::size_t glyph = 0; glyph < compared_glyphs && same; ++glyph) {
            same =
                std::equal(known.begin() + static_cast<std::ptrdiff_t>(glyph * glyph_lines),
                           known.begin() + static_cast<std::ptrdiff_t>((glyph + 1) * glyph_lines),
                           ram.begin() + static_cast<std::ptrdiff_t>(glyph * slot_bytes));
        }
        if (same) {
            return index;
        }
    }
    return std::nullopt;
}

std::string machine_state_json(const Machine& machine) {
    const Vga& vga = machine.vga;
    const Crtc& crtc = vga.crtc;
    const std::uint8_t cursor_start = crtc.regs[Crtc::cursor_start];
    const int start_line = cursor_start & 0x1F;
    const int end_line = crtc.regs[Crtc::cursor_end] & 0x1F;
    // The cursor as the CRTC shows it: its cell counted from the display
    // start; hidden by bit 5 of the start register, or by a start line below
    // the end line.
    const int cursor_cell =
        static_cast<std::uint16_t>(crtc.cursor_location() - crtc.start_address());
    const bool cursor_visible = (cursor_start & 0x20) == 0 && start_line <= end_line;

    std::string j = "{\n";
    j +=
        "  \"video_mode\": " + std::to_string(machine.memory.read8(bda::segment, bda::video_mode)) +
        ",\n";
    j += "  \"cell_width\": " + std::to_string(vga.sequencer.eight_dot ? 8 : 9) + ",\n";
    j += std::string("  \"blink\": ") + json_bool(vga.attribute.blink) + ",\n";
    j += "  \"cursor\": {\"row\": " + std::to_string(cursor_cell / page_columns + 1) +
         ", \"column\": " + std::to_string(cursor_cell % page_columns + 1) +
         ", \"visible\": " + json_bool(cursor_visible) +
         ", \"start\": " + std::to_string(start_line) + ", \"end\": " + std::to_string(end_line) +
         "},\n";
    j += "  \"display_start\": " + std::to_string(crtc.start_address()) + ",\n";
    j +=
        "  \"preset_row_scan\": " + std::to_string(crtc.regs[Crtc::preset_row_scan] & 0x1F) + ",\n";
    j += "  \"dac\": [";
    for (std::size_t i = 0; i < 64; ++i) {
        j += (i == 0) ? "" : (i % 8 == 0 ? ",\n          " : ", ");
        append_dac_entry(j, vga.dac.entries[i]);
    }
    j += "],\n";
    const std::optional<std::size_t> font = known_font_index(machine);
    j += "  \"font\": " + (font ? std::to_string(*font) : std::string("null")) + ",\n";
    j += std::string("  \"music\": {\"installed\": ") + json_bool(machine.music.installed) +
         ", \"playing\": " + json_bool(machine.music.playing) +
         ", \"module\": " + std::to_string(machine.music.module) + "},\n";
    j += "  \"time_ms\": " + std::to_string(machine.now_us / 1000) + "\n";
    j += "}\n";
    return j;
}

std::string write_snap(const Machine& machine, const std::string& path) {
    RgbaImage image;
    render_frame(machine.vga.snapshot(), image);
    std::string problem;
    write_png(path, image, &problem);
    return problem;
}

std::string write_text_dump(const Machine& machine, const std::string& path) {
    return write_output_file(path, page_text(displayed_page(machine)));
}

std::string write_cells_dump(const Machine& machine, const std::string& path) {
    const PageCells page = displayed_page(machine);
    return write_output_file(path, std::span<const std::uint8_t>(page));
}

std::string write_state_dump(const Machine& machine, const std::string& path) {
    return write_output_file(path, machine_state_json(machine));
}

} // namespace vorlane
