// The launcher: reads the options, builds the machine they describe, runs
// the magazine on the chosen front end, leaves the magazine's last screen on
// standard output and ends with the magazine's exit code.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <variant>

#include "data/known_data.h"
#include "formats/wav.h"
#include "frontends/headless/dumps.h"
#include "frontends/headless/headless_host.h"
#include "frontends/headless/script.h"
#include "frontends/sdl/sdl_frontend.h"
#include "frontends/terminal/terminal_frontend.h"
#include "launcher/launch_options.h"
#include "launcher/magazine_folder.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "startup/program.h"

namespace {

using namespace vorlane;

// A DOS or run-time file error code in words.
std::string file_error_text(std::uint16_t code) {
    const char* meaning = nullptr;
    switch (code) {
    case dos_error::file_not_found:
        meaning = "file not found";
        break;
    case dos_error::path_not_found:
        meaning = "path not found";
        break;
    case dos_error::access_denied:
        meaning = "access denied";
        break;
    case dos_error::disk_read_error:
        meaning = "disk read error";
        break;
    case dos_error::disk_write_error:
        meaning = "disk write error";
        break;
    case dos_error::file_not_open:
        meaning = "file not open";
        break;
    default:
        break;
    }
    std::string text = "error " + std::to_string(code);
    if (meaning != nullptr) {
        text += std::string(" (") + meaning + ")";
    }
    return text;
}

} // namespace

namespace {

using namespace vorlane;

constexpr int bad_usage_status = 2;
constexpr int failure_status = 1;

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// This program's own file: as the kernel tells it, or, where /proc is not
// mounted (a bare chroot), as it was started: a path, or a name on PATH.
std::filesystem::path program_path(const std::string& argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::path program = fs::read_symlink("/proc/self/exe", ec); !ec) {
        return program;
    }
    if (argv0.find('/') == std::string::npos) {
        std::istringstream path(environment("PATH").value_or(""));
        for (std::string folder; std::getline(path, folder, ':');) {
            const fs::path candidate = fs::path(folder.empty() ? "." : folder) / argv0;
            if (access(candidate.c_str(), X_OK) == 0) {
                return fs::absolute(candidate, ec);
            }
        }
    }
    return fs::absolute(argv0, ec);
}

// Which folder a run without --dir would use, from where it was started,
// the environment and where this program is installed.
FolderPlan folder_plan(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = program_path(argv0 != nullptr ? argv0 : "vorlane");
    std::optional<std::string> home = environment("HOME");
    if (!home || home->empty()) {
        if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
            home = user->pw_dir;
        }
    }
    const fs::path start = fs::current_path(ec);
    return plan_magazine_folder(ec ? fs::path(".") : start,
                                user_issue_folder(environment("XDG_DATA_HOME"), home),
                                installed_issue_folder(program));
}

// Without --dir: makes the chosen folder ready and says on standard error,
// as the run's first line there, which one it is. False when the user's
// folder cannot be made. Runs once the command line, the script and the
// output files have been found good, so that a refused run makes no folder.
bool choose_folder(LaunchOptions& options, const FolderPlan& plan) {
    if (options.directory) {
        return true;
    }
    std::string error;
    if (!prepare_user_folder(plan, error)) {
        std::cerr << "vorlane: " << error << "\n";
        return false;
    }
    std::cerr << folder_line(plan, plan.copy_needed) << "\n";
    options.directory = plan.folder.string();
    return true;
}
// An output the run was asked for (a dump, the trace, the sound file) was
// not written in full, although the magazine itself ended well or was
// stopped by its script's end.
constexpr int output_lost_status = 3;

// Reads and checks the whole script before anything runs.
std::optional<Script> load_script(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "vorlane: cannot read the script '" << path << "'\n";
        return std::nullopt;
    }
    std::variant<std::string, ScriptError> text = read_script_text(file);
    if (file.bad()) {
        std::cerr << "vorlane: cannot read the script '" << path << "'\n";
        return std::nullopt;
    }
    std::variant<Script, ScriptError> parsed = ScriptError{};
    if (const std::string* read = std::get_if<std::string>(&text)) {
        parsed = parse_script(*read);
    } else {
        parsed = std::get<ScriptError>(std::move(text));
    }
    if (const ScriptError* error = std::get_if<ScriptError>(&parsed)) {
        std::cerr << "vorlane: " << path << ":" << error->line << ": " << error->message << "\n";
        return std::nullopt;
    }
    return std::get<Script>(std::move(parsed));
}

int run(LaunchOptions options, const FolderPlan& plan) {
    std::optional<Script> script;
    if (options.script) {
        script = load_script(*options.script);
        if (!script) {
            return bad_usage_status;
        }
    }
    // The display is looked for only when the window is wanted or may be;
    // without one, the terminal vorlane was started from, if it was.
    const bool window_possible =
        (!options.display || *options.display == Display::sdl) && display_available();
    const Display display = options.display.value_or(
        window_possible ? Display::sdl
                        : (terminal_available() ? Display::terminal : Display::headless));
    if (display == Display::sdl && !window_possible) {
        std::cerr << "vorlane: no display to open a window on (try --display terminal or "
                     "--display headless)\n";
        return bad_usage_status;
    }
    if (display == Display::terminal && !terminal_available()) {
        std::cerr << "vorlane: standard input and output are not a terminal that can show the "
                     "magazine (try --display headless)\n";
        return bad_usage_status;
    }

    Machine machine(machine_profile(options, display));
    // The fonts and songs the trace and the state dump name by number.
    name_built_in_data(machine);
    if (options.trace && !machine.trace.open(*options.trace)) {
        std::cerr << "vorlane: cannot write the trace " << machine.trace.problem() << "\n";
        return bad_usage_status;
    }

    // --wav: the sound card heard in machine time.
    std::optional<HeadlessSound> sound;
    if (options.wav && !sound.emplace(machine).open(*options.wav)) {
        std::cerr << "vorlane: cannot write the sound file " << sound->problem() << "\n";
        return bad_usage_status;
    }

    // The magazine's files are opened only once it runs, so its folder can
    // still be chosen now that nothing can refuse the run any more.
    if (!choose_folder(options, plan)) {
        return failure_status;
    }
    machine.profile.directory = *options.directory;
    if (!options.display && display == Display::headless) {
        // Nobody can type: say so, since a magazine waiting in a menu waits forever.
        std::cerr << "vorlane: no display, running headless; give keys with --script FILE\n";
    }

    int status = 0;
    bool output_lost = false;
    bool terminal_lost = false;
    if (display == Display::headless) {
        int failed_dumps = 0;
        status = run_headless(machine, vorlane_main, std::move(script), &failed_dumps);
        output_lost = failed_dumps > 0;
        if (sound) {
            if (const std::string lost = sound->finish(); !lost.empty()) {
                std::cerr << "vorlane: " << lost << "\n";
                output_lost = true;
            }
        }
    } else if (display == Display::terminal) {
        TerminalOptions terminal;
        terminal.sound = options.sound;
        status = run_in_terminal(machine, vorlane_main, terminal, terminal_lost);
    } else {
        WindowOptions window;
        window.scale = options.scale;
        window.fullscreen = options.fullscreen;
        window.aspect = options.aspect;
        window.sound = options.sound;
        status = run_in_window(machine, vorlane_main, window);
    }
    if (const std::string lost = machine.trace.finish(); !lost.empty()) {
        std::cerr << "vorlane: the trace is lost: cannot write " << lost << "\n";
        output_lost = true;
    }
    // The error report on the screen gives the code; the file it was on is
    // named here, so that a settings file that could not be written is
    // known for what it is.
    if (status == 1 && machine.program.ended && !machine.dos.failed_file.empty()) {
        std::cerr << "vorlane: the run ended on a file error: "
                  << (machine.profile.directory / machine.dos.failed_file).string() << ": "
                  << file_error_text(machine.dos.failed_file_code) << "\n";
    }
    if (status == script_ended_status && !options.script && display == Display::headless) {
        std::cerr << "vorlane: stopped: the magazine waits for a key, and nobody can type in a "
                     "headless run; give keys with --script FILE\n";
    }
    // The DOS prompt keeps the magazine's last screen in view (unless the
    // terminal it would go to has hung up).
    if (machine.program.ended && !terminal_lost) {
        const bool terminal = isatty(STDOUT_FILENO) == 1;
        std::cout << screen_copy(displayed_page(machine), terminal,
                                 written_view(machine).blink_enabled);
        std::cout.flush();
        if (!std::cout) {
            std::cerr << "vorlane: the last screen is lost: standard output cannot be written\n";
            output_lost = true;
        }
    }
    if (output_lost && (status == 0 || status == script_ended_status)) {
        status = output_lost_status;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // A pipe whose reader went away fails its write, which is reported,
    // instead of ending the process on the spot.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const FolderPlan plan = folder_plan(argv[0]);
    LaunchRequest request = parse_launch_options(arguments, folder_help(plan));
    std::cout << request.out;
    std::cerr << request.err;
    if (!request.options) {
        return request.exit_status;
    }
    return run(*std::move(request.options), plan);
}
