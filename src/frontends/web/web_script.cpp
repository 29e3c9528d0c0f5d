/*
 * Plays a headless script on the page's own canvas. The page's script object holds the text, which
 * is copied into C++ memory, parsed and handed to a HeadlessHost. The host calls draw_snap for its
 * snaps, and the page is told the exit status at the end, also when the text does not parse.
 */
#include "frontends/web/web_script.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <variant>

#include "frontends/headless/dumps.h"
#include "frontends/headless/headless_host.h"
#include "frontends/headless/script.h"
#include "frontends/web/web_page.h"
#include "platform/machine.h"

namespace vorlane {

namespace {

// clang-format off
EM_JS(char*, script_text_copy, (), {
    const text = Module.vorlaneScript;
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
// clang-format on

// A snap: the picture on the canvas, kept under its name, and the screen's
// text over it.
std::string draw_snap(const Machine& machine, const std::string& name) {
    // Picture and text are both taken from the same machine state, so they describe one screen; a
    // graphics mode has no cells to read and gives an empty text.
    const RgbaImage image = snap_picture(machine);
    const bool graphics = written_view(machine).mode != DisplayMode::text;
    const std::string text = graphics ? std::string() : page_text(displayed_page(machine));
    // The page has to copy what these pointers show during the call, since the image and the text
    // are freed when this function returns.
    EM_ASM({ Module.vorlaneSnap(UTF8ToString($0), $1, $2, $3, $4, $5); }, name.c_str(),
           image.pixels.data(), image.width, image.height, graphics ? 1 : 0, text.c_str());
    return {};
}

} // namespace

// clang-format off
bool page_has_script() {
    return EM_ASM_INT({ return typeof Module.vorlaneScript === "string" ? 1 : 0; }) != 0;
}
// clang-format on

std::string page_script_text() {
    // The copy comes from the C heap through _malloc, so it is released with free once the string
    // holds it. Call this only when page_has_script() is true, since the copying measures a
    // string.
    char* copy = script_text_copy();
    std::string text(copy);
    std::free(copy);
    return text;
}

int run_page_script(Machine& machine, ProgramEntry entry, const std::string& text) {
    ::umask(022);
    machine.profile.directory = page_folder;
    auto parsed = parse_script(text);
    if (const ScriptError* error = std::get_if<ScriptError>(&parsed)) {
        const std::string message =
            "script line " + std::to_string(error->line) + ": " + error->message;
        // Status 2 goes with a message here, while a finished run passes its status alone.
        EM_ASM({ Module.vorlaneEnded(2, UTF8ToString($0)); }, message.c_str());
        return 2;
    }
    HeadlessHost host(std::get<Script>(std::move(parsed)), draw_snap);
    const int status = run_headless(machine, entry, host);
    EM_ASM({ Module.vorlaneEnded($0); }, status);
    return status;
}

} // namespace vorlane
