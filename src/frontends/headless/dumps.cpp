/*
 * Turns the machine's video state into text, coloured terminal output, raw cells, JSON and a
 * picture. written_view decodes the registers; displayed_page uses its display start to copy one
 * page out of text memory. page_text and screen_copy work on such a copy alone, so they need no
 * machine. The write functions join one of these steps to the output layer and hand back its
 * problem string.
 */
#include "frontends/headless/dumps.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/display_view.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/module_player.h"
#include "platform/output_file.h"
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
    // Without colours a blank leaves no trace, whatever its background.
    if (!ansi) {
        return true;
    }
    // Bit 7 is a background colour only while blink is off. A blank with attribute 80h therefore
    // shows with blink off and is invisible with blink on.
    const bool bright_background = !blink && (attribute & 0x80) != 0;
    return (attribute & 0x70) == 0 && !bright_background;
}

// Attribute 1Eh gives "0;93;44": foreground 14 is bright, 90 + AnsiColour[6], and background 1 is
// 40 + AnsiColour[1]. 9Eh gives background 104 with blink off, or 44 and a final 5 with blink on.
// The leading 0 clears what the sequence before had set, blinking above all.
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
    // Walks in from the right and stops at the first cell that shows, so blanks between characters
    // stay counted. A result of 0 means an empty row.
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

// Both displayed_page and the JSON state come through here, so they agree on the display start.
DisplayView written_view(const Machine& machine) {
    return decode_display(machine.vga.snapshot(Vga::DisplayStart::written), machine.known_fonts);
}

PageCells displayed_page(const Machine& machine) {
    const std::span<const std::uint8_t> text = machine.memory.text_memory();
    // The display start counts cells, and a cell is two bytes.
    const std::size_t start = static_cast<std::size_t>(written_view(machine).display_start) * 2;
    PageCells page{};
    for (std::size_t i = 0; i < page.size(); ++i) {
        // From cell 16000 the copy begins at byte 32000; in 32 KB of text memory, the first 768
        // bytes come from the end and the other 3232 from the beginning.
        page[i] = text[(start + i) % text.size()];
    }
    return page;
}

std::string page_text(const PageCells& page) {
    std::string out;
    // A code page 437 character takes at most three bytes in UTF-8; the extra page_rows are for
    // the line feeds.
    out.reserve(page_columns * page_rows * 3 + page_rows);
    for (std::size_t i = 0; i < page.size(); i += 2) {
        append_cp437_as_utf8(out, page[i]);
        // `i` steps over character and attribute together, so i / 2 is the cell, and column 79
        // ends the row.
        if ((i / 2) % page_columns == page_columns - 1) {
            out += '\n';
        }
    }
    return out;
}

std::string screen_copy(const PageCells& page, bool ansi, bool blink) {
    int rows = page_rows;
    // Only rows below the last used one are dropped; an empty row further up stays as an empty
    // line. With `ansi`, a coloured background alone keeps a row. A wholly empty page gives "".
    while (rows > 0 && used_columns(page, rows - 1, ansi, blink) == 0) {
        --rows;
    }
    std::string out;
    for (int row = 0; row < rows; ++row) {
        const std::size_t base = static_cast<std::size_t>(row) * row_bytes;
        const std::size_t used = used_columns(page, row, ansi, blink);
        // No attribute byte equals -1, so the first cell of each row always sends its colours. It
        // has to, since the row before ended with a reset.
        int shown_attribute = -1;
        for (std::size_t column = 0; column < used; ++column) {
            const std::uint8_t attribute = page[base + column * 2 + 1];
            // A sequence is sent only where the attribute changes, not for each cell.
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

// The view is taken once, so the cursor, font and display fields describe the same moment. The
// text is put together by hand: each entry brings its own comma except the last, so a new one
// belongs before time_ms.
std::string machine_state_json(const Machine& machine) {
    const DisplayView view = written_view(machine);
    const CursorView& cursor = view.cursor;
    std::string j = "{\n";
    j +=
        "  \"video_mode\": " + std::to_string(machine.memory.read8(bda::segment, bda::video_mode)) +
        ",\n";
    j += "  \"cell_width\": " + std::to_string(view.cell_width) + ",\n";
    j += std::string("  \"blink\": ") + json_bool(view.blink_enabled) + ",\n";
    // The cursor's cell counted from the display start, whether it is on,
    // and its lines as programmed.
    j += "  \"cursor\": {\"row\": " + std::to_string(cursor.row + 1) +
         ", \"column\": " + std::to_string(cursor.column + 1) +
         ", \"visible\": " + json_bool(cursor.enabled) +
         ", \"start\": " + std::to_string(cursor.start_line) +
         ", \"end\": " + std::to_string(cursor.end_line) + "},\n";
    j += "  \"display_start\": " + std::to_string(view.display_start) + ",\n";
    j += "  \"preset_row_scan\": " + std::to_string(view.preset_row_scan) + ",\n";
    j += "  \"dac\": [";
    for (std::size_t i = 0; i < 64; ++i) {
        // Eight entries to a line; the first gets no separator.
        j += (i == 0) ? "" : (i % 8 == 0 ? ",\n          " : ", ");
        append_dac_entry(j, machine.vga.dac.entries[i]);
    }
    j += "],\n";
    // A view without a font number gives a bare null, not a string.
    j += "  \"font\": " + (view.font ? std::to_string(*view.font) : std::string("null")) + ",\n";
    const ModulePlayerReport music = module_player_report(machine);
    j += std::string("  \"music\": {\"installed\": ") + json_bool(music.installed) +
         ", \"playing\": " + json_bool(music.playing) +
         ", \"module\": " + std::to_string(music.module) + "},\n";
    // Whole milliseconds, rounded down: 1999 us give 1.
    j += "  \"time_ms\": " + std::to_string(machine.now_us / 1000) + "\n";
    j += "}\n";
    return j;
}

RgbaImage snap_picture(const Machine& machine) {
    RgbaImage image;
    // Takes the snapshot with its default argument, whereas written_view asks for the display
    // start as written.
    render_frame(machine.vga.snapshot(), image);
    return image;
}

std::string write_text_dump(const Machine& machine, const std::string& path) {
    return write_output_file(path, page_text(displayed_page(machine)));
}

std::string write_cells_dump(const Machine& machine, const std::string& path) {
    const PageCells page = displayed_page(machine);
    // The 4000 bytes go out as they are, character then attribute, with no conversion and no line
    // ends.
    return write_output_file(path, std::span<const std::uint8_t>(page));
}

std::string write_state_dump(const Machine& machine, const std::string& path) {
    return write_output_file(path, machine_state_json(machine));
}

} // namespace vorlane
