// The magazine in a web page: the machine on the page's own thread (its
// host gives the thread back to the browser at every wait point) and what
// the page's script calls between those points, from its animation frames,
// its audio timer and its key handlers, to show, hear and type to it
// (the functions web_page.cpp exports: vorlane_frame, vorlane_key ...).
#pragma once

#include "platform/runner.h"

namespace vorlane {

class Machine;

// The magazine's folder: the issue the page brought and the files the
// magazine writes, kept in the browser's storage (the page mounts it).
inline constexpr const char* page_folder = "/vorlane";

// Runs `entry` on `machine` in the page until it ends: its exit status.
int run_page(Machine& machine, ProgramEntry entry);

} // namespace vorlane
