// The launcher's command line: which machine to build, which front end to
// show it on, and what a headless run plays. Parsed here as plain values so
// that tests can check every option without starting a process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/opl_core.h"
#include "platform/profile.h"

namespace vorlane {

enum class Display { sdl, terminal, headless };

struct LaunchOptions {
    std::optional<std::string> directory; // --dir; not given: the launcher chooses
    std::optional<Display> display;       // not given: a window when a display is available, else
                                          // the terminal when there is one, else headless
    std::optional<std::string> script;
    std::optional<std::uint32_t> start_time_seconds; // --time
    std::optional<std::string> trace;
    std::optional<std::string> wav; // the sound card's output as a WAV file (headless)
    bool sound = true;
    OplCore opl = OplCore::fast; // --opl
    bool vga = true;
    std::optional<WindowsVersion> windows;
    std::uint32_t heap_bytes = 400000;
    int scale = 0; // 0: the largest whole factor that fits
    bool fullscreen = false;
    bool aspect = false;
};

// What the command line asks for: a run, or an answer and an exit status
// (the help or version text with 0, a message about a bad option with 2).
struct LaunchRequest {
    std::optional<LaunchOptions> options;
    int exit_status = 0;
    std::string out; // for standard output
    std::string err; // for standard error
};

// `arguments` without the program name; `help_footer` ends the --help text.
LaunchRequest parse_launch_options(const std::vector<std::string>& arguments,
                                   const std::string& help_footer = {});

// "HH:MM:SS" (00:00:00 to 23:59:59) as seconds after midnight.
std::optional<std::uint32_t> parse_clock_time(std::string_view text);

// "X.Y" as Windows reports it through int 2Fh: "3.10" is major 3, minor 10;
// "4.0" major 4, minor 0; "3.11" minor 11.
std::optional<WindowsVersion> parse_windows_version(std::string_view text);

// The machine the options describe. A headless run without --time starts
// at midnight so that every run is the same; a window uses the host's clock.
MachineProfile machine_profile(const LaunchOptions& options, Display display);

} // namespace vorlane
