// The ANSI gallery: one image of the gallery file read whole into a heap
// block and shown 25 rows at a time, scrolled by the movement keys, with the
// credits bar on row 25 while a Ctrl key is held.
#include "content/gallery.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "common/text_screen.h"
#include "formats/issue_files.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/pc.h"
#include "screen/palette.h"
#include "screen/pipe.h"
#include "screen/primitives.h"

namespace vorlane {

namespace {

constexpr std::int16_t shown_rows = screen_rows;
constexpr std::int16_t page_rows = 25;

constexpr std::uint8_t full_brightness = 63;
constexpr std::uint8_t blank_character = ' ';
constexpr std::uint8_t blank_attribute = 0x07;

constexpr int credits_column = 2;
constexpr std::size_t credits_blanks = 48;
constexpr std::string_view credits_text = " |15c o d e d  b y  q u e n r i d";

// The gallery file cannot be opened: the magazine stops with two lines at
// the top left of the cleared screen. The palette is brought back first so
// that the lines can be read.
[[noreturn]] void report_missing_gallery_file() {
    set_palette_level(full_brightness);
    write_text("something is afoot watson...");
    write_line_end();
    write_text("...the vorlane veda data file can't be found!");
    write_line_end();
    halt(0);
}

// The image as the file supplied it; what a short file left out is blank.
HeapBlock read_image(std::uint8_t number) {
    const std::uint32_t image_bytes = GalleryRows[number - 1u] * gallery_row_bytes;
    ByteFile file;
    file.assign(gallery_file_name);
    set_io_checking(false);
    file.reset();
    set_io_checking(true);
    if (io_result() != 0) {
        report_missing_gallery_file();
    }
    file.seek(gallery_image_offset(number));
    HeapBlock image = heap_get(image_bytes);
    const std::uint32_t supplied = file.block_read(image.bytes());
    file.close();
    const std::span<std::uint8_t> bytes = image.bytes();
    for (std::size_t i = supplied; i < bytes.size(); ++i) {
        bytes[i] = i % 2 == 0 ? blank_character : blank_attribute;
    }
    return image;
}

// Image rows first to first + 24 onto the screen; `first` is kept within
// the image.
void show_image_rows(const HeapBlock& image, std::int16_t first) {
    const std::size_t image_rows = image.bytes().size() / gallery_row_bytes;
    const std::size_t last_first = image_rows >= static_cast<std::size_t>(shown_rows)
                                       ? image_rows - static_cast<std::size_t>(shown_rows)
                                       : 0;
    const std::size_t row = std::min(static_cast<std::size_t>(std::max<int>(first, 0)), last_first);
    TextScreen screen{};
    const auto from = image.bytes().subspan(row * gallery_row_bytes,
                                            std::min(screen.size(), image.bytes().size()));
    std::copy(from.begin(), from.end(), screen.begin());
    write_display(screen);
}

void draw_credits_bar() {
    write_pipe("|15|18");
    gotoxy(credits_column, screen_rows);
    write_pipe(std::string(credits_text) + std::string(credits_blanks, ' '));
}

} // namespace

std::uint32_t gallery_image_offset(std::uint8_t number) {
    const auto before = std::min<std::size_t>(number > 0 ? number - 1u : 0, GalleryRows.size());
    const std::uint32_t rows = std::accumulate(
        GalleryRows.begin(), GalleryRows.begin() + static_cast<std::ptrdiff_t>(before),
        std::uint32_t{0});
    return rows * gallery_row_bytes;
}

std::int16_t gallery_first_row_after(std::int16_t first, std::uint8_t code, std::int16_t rows) {
    const int last_first = rows - page_rows;
    int moved = first;
    switch (code) {
    case key_code::up:
        if (first > 0) {
            moved = first - 1;
        }
        break;
    case key_code::down:
        if (first < last_first) {
            moved = first + 1;
        }
        break;
    case key_code::page_up:
        moved = first - page_rows < 1 ? 0 : first - page_rows;
        break;
    case key_code::page_down:
        moved = first + 2 * page_rows < rows ? first + page_rows : last_first;
        break;
    case key_code::home:
        if (first > 0) {
            moved = 0;
        }
        break;
    case key_code::end:
        if (first < rows) {
            moved = last_first;
        }
        break;
    default:
        break;
    }
    return static_cast<std::int16_t>(moved);
}

void show_gallery_image(std::uint8_t number) {
    if (number < 1 || number > GalleryRows.size()) {
        return;
    }
    fade_out();
    clrscr();
    hide_cursor();
    const auto rows = static_cast<std::int16_t>(GalleryRows[number - 1u]);
    const HeapBlock image = read_image(number);
    std::int16_t first = 0;
    show_image_rows(image, first);
    fade_in();
    for (;;) {
        // Keys typed while the screen was drawn, and a held key's backlog, are dropped.
        flush_bios_keyboard();
        while (!keypressed()) {
            if (ctrl_held()) {
                draw_credits_bar();
            } else {
                show_image_rows(image, first);
            }
        }
        const MenuKey key = read_menu_key();
        if (key.extended) {
            first = gallery_first_row_after(first, key.code, rows);
        }
        show_image_rows(image, first);
        if (key.code == key_code::escape) {
            write_pipe("|07|16");
            fade_out();
            clrscr();
            return;
        }
    }
}

} // namespace vorlane
