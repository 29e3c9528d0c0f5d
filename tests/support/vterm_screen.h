// A terminal emulator (libvterm) that tests feed what vorlane writes to a
// terminal, and read back cell by cell: the glyph, its colours, the cursor.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vorlane::test {

struct VtermColour {
    bool is_default = false; // the terminal's own colour
    bool indexed = false;    // set by a palette index (SGR 30-37, 90-97, 38;5)
    int index = -1;
    std::uint8_t r = 0; // as the emulator shows it
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

struct VtermCell {
    char32_t glyph = U' ';
    VtermColour foreground;
    VtermColour background;
};

class VtermScreen {
  public:
    VtermScreen(int columns, int rows);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void write(std::string_view bytes);
    void resize(int columns, int rows);

    VtermCell cell(int column, int row) const; // 0-based
    int cursor_row() const;
    int cursor_column() const;
    bool cursor_visible() const { return cursor_visible_; }
    bool in_alternate_screen() const { return alternate_; }
    // The text of one row, UTF-8, blanks kept.
    std::string row_text(int row) const;
    int columns() const { return columns_; }
    int rows() const { return rows_; }

  private:
    static int set_property(VTermProp prop, VTermValue* value, void* self);

    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    int columns_;
    int rows_;
    bool cursor_visible_ = true;
    bool alternate_ = false;
};

} // namespace vorlane::test
