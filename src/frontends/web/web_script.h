// The page's test hook: a script of the headless format (keys, waits,
// snaps) played in machine time, as a headless run plays it, with each snap
// drawn on the page's canvas and kept for the test to read. A test sets
// Module.vorlaneScript before the page's module runs; a reader's page never
// has one.
#pragma once

#include <string>

#include "platform/runner.h"

namespace vorlane {

class Machine;

// Whether the page was given a script, and its text.
bool page_has_script();
std::string page_script_text();

// Runs `entry` on `machine` under the script: the exit status (2 when the
// script cannot be read; the page is told why).
int run_page_script(Machine& machine, ProgramEntry entry, const std::string& text);

} // namespace vorlane
