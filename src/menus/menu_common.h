// Pieces the menus share: the quick-help keys, the clock blanking, the
// highlight bar and the whole-screen slides and scrolls. (The key read and
// the screen saves are the screen layer's, screen/primitives.h.)
#pragma once

#include <cstdint>
#include <string_view>

#include "common/text_screen.h"
#include "screen/key_codes.h"
#include "screen/primitives.h"

namespace vorlane {

bool opens_quick_help(std::uint8_t code); // the backquote or the tilde

// Blanks the clock at column 3 of `row`: 21 grey blanks over its text up to
// the dot (its 22nd cell is a blank already).
void blank_clock(int row);

// Draws one entry at (column, row): the bar colour (blue when highlighted,
// black when not), `bar_cells` blanks in it, then the entry over them.
void draw_entry_bar(int column, int row, std::string_view entry, bool highlighted, int bar_cells);

// Whole-screen moves of 25 steps of 10 ms: the screen pushed down off the
// bottom (a blank row inserted at the top each step) or up off the top.
void push_screen_down();
void push_screen_up();

// Slides `source` down from above in 27 steps of 10 ms: at step k (26 down
// to 0) rows 1 to 25 - k show source rows k + 1 to 25; keys typed meanwhile
// are dropped.
void slide_in_from_above(const TextScreen& source);

} // namespace vorlane
