/*
 * Feeds bytes to libvterm and reads its screen back as plain cells. Cursor visibility and the
 * alternate screen arrive through a callback during write and are remembered, while glyphs,
 * colours and the cursor position are fetched from the emulator when asked for. Columns and rows
 * count from 0, and libvterm takes rows before columns.
 */
#include "support/vterm_screen.h"

#include "platform/cp437.h"

namespace vorlane::test {

VtermScreen::VtermScreen(int columns, int rows)
    : vt_(vterm_new(rows, columns)), columns_(columns), rows_(rows) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &VtermScreen::set_property;
    // Registered before the reset, so that properties the reset announces already reach this
    // object. The library keeps both pointers, so the object must stay where it is.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    // Without this libvterm has no second buffer and doesn't switch to the alternate screen.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
    // Frees the screen as well, which belongs to the terminal.
    vterm_free(vt_);
}

int VtermScreen::set_property(VTermProp prop, VTermValue* value, void* self) {
    auto* screen = static_cast<VtermScreen*>(self);
    if (prop == VTERM_PROP_CURSORVISIBLE) {
        screen->cursor_visible_ = value->boolean != 0;
    } else if (prop == VTERM_PROP_ALTSCREEN) {
        screen->alternate_ = value->boolean != 0;
    }
    return 1;
}

void VtermScreen::write(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

void VtermScreen::resize(int columns, int rows) {
    vterm_set_size(vt_, rows, columns);
    columns_ = columns;
    rows_ = rows;
}

VtermCell VtermScreen::cell(int column, int row) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
    VtermCell out;
    // An empty cell holds 0 and reads as a blank; of a glyph with combining marks only the first
    // code point is kept.
    out.glyph = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
    const auto colour = [this](VTermColor v, bool background) {
        VtermColour k;
        k.is_default = background ? VTERM_COLOR_IS_DEFAULT_BG(&v) : VTERM_COLOR_IS_DEFAULT_FG(&v);
        k.indexed = VTERM_COLOR_IS_INDEXED(&v);
        if (k.indexed) {
            k.index = v.indexed.idx;
        }
        // The conversion overwrites `v` in place, so the default and index marks have to be read
        // before it.
        vterm_screen_convert_color_to_rgb(screen_, &v);
        k.r = v.rgb.red;
        k.g = v.rgb.green;
        k.b = v.rgb.blue;
        return k;
    };
    out.foreground = colour(c.fg, false);
    out.background = colour(c.bg, true);
    return out;
}

int VtermScreen::cursor_row() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

int VtermScreen::cursor_column() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

std::string VtermScreen::row_text(int row) const {
    std::string out;
    for (int column = 0; column < columns_; ++column) {
        append_utf8(out, cell(column, row).glyph);
    }
    return out;
}

} // namespace vorlane::test
