#include "platform/console.h"

#include "platform/machine.h"

namespace vorlane {

Console::Console(Machine& machine) : machine_(machine) {}
void Console::write(char) {}
void Console::write(std::string_view) {}
void Console::gotoxy(int, int) {}
int Console::wherex() const { return 1; }
int Console::wherey() const { return 1; }
void Console::clrscr() {}
void Console::clreol() {}
void Console::insline() {}
void Console::delline() {}
bool Console::keypressed() { return false; }
char Console::readkey() { return 0; }
void Console::delay(unsigned) {}
void Console::randomize() {}
std::uint32_t Console::random(std::uint32_t) { return 0; }
void Console::check_break() {}
void Console::scroll_up() {}
void Console::put(std::uint8_t) {}
void Console::set_cursor(int, int) {}

} // namespace vorlane
