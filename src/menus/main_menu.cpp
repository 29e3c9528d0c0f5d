#include "menus/main_menu.h"

#include "platform/console.h"

namespace vorlane {

// The menu itself comes with the reader; until then it waits for one key
// (Esc or anything else) and the magazine ends as after "exit".
void main_menu() {
    if (readkey() == 0) {
        readkey();
    }
}

} // namespace vorlane
