/*
 * Turns a pending run-time error into a message on the screen and exit code 1.
 * install_error_report hooks run_error_report in as the exit procedure and keeps the one it
 * replaces. When the program ends, the hook looks up the error code, prints the report, clears the
 * error and puts the earlier procedure back. An exit without an error does only the last step.
 */
#include "startup/error_report.h"

#include <array>
#include <string>
#include <utility>

#include "common/files.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "screen/pipe.h"
#include "screen/primitives.h"

#ifndef VORLANE_CONTACT_ADDRESS
#error "VORLANE_CONTACT_ADDRESS is set by the build"
#endif

namespace vorlane {

const std::string_view contact_address = VORLANE_CONTACT_ADDRESS;

namespace {

// The count is part of the type: a new entry needs a larger one, and a count too large leaves
// entries of code 0 with no text.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 45> ErrorMessages{{
    {2, "file not found "},
    {3, "path not found "},
    {4, "too many open files "},
    {5, "file access denied "},
    {6, "invalid file handle "},
    {8, "insufficient memory "},
    {12, "invalid file access code "},
    {15, "invalid drive number "},
    {16, "cannot remove current directory "},
    {17, "cannot rename across drives "},
    {100, "disk read error "},
    {101, "disk write error "},
    {102, "file not assigned "},
    {103, "file not open "},
    {104, "file not open for input "},
    {105, "file not open for output "},
    {106, "invalid numeric format "},
    {150, "disk is write-protected "},
    {151, "unknown unit "},
    {152, "drive not ready "},
    {153, "unknown command "},
    {154, "crc error in data "},
    {155, "bad drive request structure length "},
    {156, "disk seek error "},
    {157, "unknown media type "},
    {158, "sector not found "},
    {159, "printer out of paper "},
    {160, "device write fault "},
    {161, "device read fault "},
    {162, "hardware failure "},
    {200, "division by zero "},
    {201, "range check error "},
    {202, "stack overflow error "},
    {203, "heap overflow error "},
    {204, "invalid pointer operation "},
    {205, "floating-point overflow "},
    {206, "floating-point underflow "},
    {207, "invalid floating-point operation "},
    {208, "overlay manager not installed "},
    {209, "overlay file read error "},
    {210, "object not initialized "},
    {211, "call to abstract method "},
    {212, "stream register error "},
    {213, "collection index out of range "},
    {214, "collection overflow error "},
}};

// A leftover file of the magazine's that the report clears away.
constexpr std::string_view stale_file_name = "veda.q9!";

// Filled by install_error_report, which must therefore run once, before the hook is called.
ExitProcedure previous_exit_proc = nullptr;

// The address with its at signs and dots in colour 11 and the rest in colour 3.
std::string coloured_address() {
    // Each character gets its own colour code in front, so "a@b" becomes "|03a|11@|03b".
    std::string text;
    for (const char c : contact_address) {
        text += (c == '@' || c == '.') ? "|11" : "|03";
        text += c;
    }
    return text;
}

} // namespace

// Searches from the front, so the first entry with the code wins. An unlisted code gives an empty
// view, and the report then shows its heading with no message.
std::string_view error_message(std::uint16_t code) {
    for (const auto& [listed, message] : ErrorMessages) {
        if (listed == code) {
            return message;
        }
    }
    return {};
}

void install_error_report() {
    // Read before the next line replaces it, or the earlier procedure would be lost.
    previous_exit_proc = exit_proc();
    set_exit_proc(run_error_report);
}

void run_error_report() {
    if (error_pending()) {
        const std::string_view message = error_message(error_code());
        trace_event("error report " + std::to_string(error_code()));
        set_text_attr(0x07);
        if (file_exists(stale_file_name)) {
            delete_file(stale_file_name);
        }
        reset_text_mode();
        write_pipe("|08[|10v|02uzaz |10e|02zozari|08]|07 error|08:|15 ");
        write_pipe(message);
        write_pipe("|07\n\r");
        write_pipe("|07please contact the coder at|08:|07 ");
        write_pipe(coloured_address());
        write_pipe("|07 about this problem...\n\r");
        write_line_end();
        // Cleared only now, since the test and the lookups above need the error still pending.
        clear_error();
        set_exit_code(1);
    }
    // Outside the test, so an ordinary exit restores the earlier procedure too.
    set_exit_proc(previous_exit_proc);
}

} // namespace vorlane
