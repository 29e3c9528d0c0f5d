// What a script and the launcher take out of the machine: the displayed
// text page (cells, UTF-8 text, the copy left on standard output), the
// rendered frame as PNG, and the video, font and music state as JSON.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/display_view.h"
#include "platform/render/renderer.h"

namespace vorlane {

class Machine;

inline constexpr int page_columns = 80;
inline constexpr int page_rows = 25;
inline constexpr std::size_t page_bytes = page_columns * page_rows * 2;

// One 80x25 page: character then attribute, row by row.
using PageCells = std::array<std::uint8_t, page_bytes>;

// The page the CRTC shows: 4000 bytes of text memory from its start address
// (counted in cells), wrapping at the end of the 32 KB of text memory.
// The picture the registers as the program wrote them give, now.
DisplayView written_view(const Machine& machine);
PageCells displayed_page(const Machine& machine);

// 25 lines of 80 characters, code page 437 as UTF-8, each ended by LF.
std::string page_text(const PageCells& page);

// The page as a DOS prompt keeps it in view: each row without its trailing
// blanks, the empty rows at the bottom left out. With `ansi`, colours as SGR
// sequences (16 foreground colours; bit 7 a bright background, or blinking
// when `blink` is on), every row ending with a reset.
std::string screen_copy(const PageCells& page, bool ansi, bool blink);

// Video mode, cell width, blink, cursor, display start, preset row scan,
// DAC entries 0-63, font (the entry of machine.known_fonts whose glyphs
// 0-254 the font RAM holds), music and machine time, as one JSON object.
// The display start, preset row scan and cursor are the registers as the
// program wrote them.
std::string machine_state_json(const Machine& machine);

// The picture a snap takes: the frame as the screen shows it now.
RgbaImage snap_picture(const Machine& machine);

// The dump files, written through the output layer. Each returns "" when
// written, else the problem ("'PATH': reason").
std::string write_snap(const Machine& machine, const std::string& path);
std::string write_text_dump(const Machine& machine, const std::string& path);
std::string write_cells_dump(const Machine& machine, const std::string& path);
std::string write_state_dump(const Machine& machine, const std::string& path);

} // namespace vorlane
