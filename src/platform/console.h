// The run time's text console: cursor, current attribute, writing with the
// control characters 7, 8, 10 and 13, wrap and scroll, clearing, line insert
// and delete, key-waiting test and key read, delay, random numbers and
// Ctrl-Break. It writes the colour text page at B800h:0000.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlane {

class Machine;

class Console {
  public:
    explicit Console(Machine& machine);

    void write(char c);
    void write(std::string_view text);
    void gotoxy(int column, int row); // 1-based; a cell off the screen is ignored
    int wherex() const;
    int wherey() const;
    void clrscr();
    void clreol();
    void insline();
    void delline();
    bool keypressed();
    char readkey(); // extended keys read as 0, then the scan code; waits for a key
    // The second code of an extended key whose first code was read: the next
    // readkey returns it at once. Asking lets no machine time pass.
    bool code_pending() const { return pending_scan_ >= 0; }
    void delay(unsigned ms);
    void randomize();                          // seed from the time of day
    std::uint32_t random(std::uint32_t range); // 0 .. range-1

    std::uint8_t text_attr = 0x07; // owner: machine thread
    std::uint32_t rand_seed = 0;   // the random generator's state
    bool break_pending = false;    // Ctrl-Break seen, acted on at the next key read or write

  private:
    struct Position {
        int column; // 1..80
        int row;    // 1..25
    };

    void check_break();
    Position cursor() const;
    void set_cursor(int column, int row);
    void put(std::uint8_t c);
    void line_feed(Position at);
    void scroll_up();
    void copy_row(int from, int to);
    void blank_row(int row, int first_column);

    Machine& machine_;
    int pending_scan_ = -1; // second code of an extended key; -1 when none
};

// Free-function forms for magazine code (the current machine's console).
void write_text(std::string_view text);
void write_char(char c);
void write_line_end(); // CR LF
void gotoxy(int column, int row);
int wherex();
int wherey();
std::uint8_t text_attr();
void set_text_attr(std::uint8_t attribute);
void clrscr();
void clreol();
void insline();
void delline();
bool keypressed();
char readkey();
bool key_code_pending();
void delay(unsigned ms);
void randomize();
std::uint32_t random(std::uint32_t range);

} // namespace vorlane
