/*
 * Turns the command line into a LaunchRequest, and its options into a MachineProfile. CLI11 fills
 * LaunchOptions directly where a value needs no further work and RawOptions where it does;
 * resolve_options then converts the raw texts and checks the combinations. Help, version and
 * errors come back as text in the request, so nothing is printed or ended here.
 */
#include "launcher/launch_options.h"

#include <CLI/CLI.hpp>
#include <charconv>

namespace vorlane {

namespace {

// A whole decimal number of at most `digits` digits, nothing else.
template <typename Number>
std::optional<Number> parse_number(std::string_view text, std::size_t digits) {
    // The digit limit is checked before the conversion, so a caller's limit also bounds the value:
    // nine digits give at most 999999999, which fits in 32 bits, signed or not.
    Number value{};
    if (text.empty() || text.size() > digits) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so "12x" is
    // caught only by comparing the end.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Every refusal goes through here, so each has exit status 2 and the same pointer to the help.
LaunchRequest bad_option(const std::string& message) {
    LaunchRequest request;
    request.exit_status = 2;
    request.err = "vorlane: " + message + "\nRun with --help for more information.\n";
    return request;
}

} // namespace

std::optional<std::uint32_t> parse_clock_time(std::string_view text) {
    // With the length and both colons fixed, the three substr calls below stay within the text.
    // One-digit hours such as 9:00:00 are refused.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') {
        return std::nullopt;
    }
    const auto hours = parse_number<std::uint32_t>(text.substr(0, 2), 2);
    const auto minutes = parse_number<std::uint32_t>(text.substr(3, 2), 2);
    const auto seconds = parse_number<std::uint32_t>(text.substr(6, 2), 2);
    if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 59) {
        return std::nullopt;
    }
    // Seconds since midnight, from 0 to 86399: 23:59:59 is 82800 + 3540 + 59.
    return *hours * 3600 + *minutes * 60 + *seconds;
}

std::optional<WindowsVersion> parse_windows_version(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    // The parts are separate whole numbers, not a decimal fraction: 3.10 gives major 3 and minor
    // 10, while 3.1 gives minor 1. A second dot lands in the minor part and makes it fail.
    const auto major = parse_number<unsigned>(text.substr(0, dot), 3);
    const auto minor = parse_number<unsigned>(text.substr(dot + 1), 3);
    // Major 0 means "no Windows" to the version call, and 80h and FFh mean
    // older Windows there, so the major version is 1 to 127.
    if (!major || !minor || *major < 1 || *major > 127 || *minor > 255) {
        return std::nullopt;
    }
    // The range check above makes both casts to a byte keep their value.
    return WindowsVersion{static_cast<std::uint8_t>(*major), static_cast<std::uint8_t>(*minor)};
}

namespace {

// Options taken as text or flags first and turned into values afterwards.
struct RawOptions {
    // An empty text here means the option was not given, since the list of allowed names refuses
    // an empty one. The same holds for opl; the other texts have no such list, so the parser's
    // count tells whether they were given.
    std::string display;
    std::string time;
    std::string windows;
    std::string heap; // numbers are read here, always in decimal
    std::string scale;
    std::string opl;
    bool no_sound = false;
    bool no_vga = false;
};

// Every option, its help line and its value's name as the usage line names it.
void declare_options(CLI::App& app, LaunchOptions& options, RawOptions& raw) {
    // CLI11 keeps references to the fields of options and raw and writes them during the parse, so
    // both have to outlive it. The empty descriptions on the checks keep the checks' own wording
    // out of the help lines.
    app.set_version_flag("--version", std::string("vorlane ") + VORLANE_VERSION);
    app.add_option("--dir", options.directory,
                   "the magazine's folder: its issue (vorlane.001, vorlane.002) and settings")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory.description(""));
    app.add_option("--display", raw.display,
                   "sdl (a window; the default with a display), terminal (this terminal; the "
                   "default without a display) or headless (virtual clock; the default when not "
                   "started from a terminal)")
        ->type_name("sdl|terminal|headless")
        ->check(CLI::IsMember({"sdl", "terminal", "headless"}).description(""));
    app.add_option("--script", options.script, "headless script to play (implies headless)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    app.add_option("--time", raw.time, "time of day at power-on (headless default: 00:00:00)")
        ->type_name("HH:MM:SS");
    app.add_option("--trace", options.trace, "write the event trace to FILE")->type_name("FILE");
    app.add_option("--wav", options.wav,
                   "write what the sound card plays to FILE as WAV, in machine time (implies "
                   "headless)")
        ->type_name("FILE");
    app.add_flag("--no-sound", raw.no_sound, "a machine without a sound card");
    app.add_option("--opl", raw.opl,
                   "the FM chip's emulation: fast (the default) or exact (the cycle-exact core, "
                   "about three times the processor time while music plays)")
        ->type_name("fast|exact")
        ->check(CLI::IsMember({"fast", "exact"}).description(""));
    app.add_flag("--no-vga", raw.no_vga, "a machine without a VGA adapter");
    app.add_option("--windows", raw.windows,
                   "Windows running, as its version call gives it: 3.10, 4.0")
        ->type_name("X.Y");
    app.add_option("--heap", raw.heap,
                   "conventional memory left to the magazine, 0 to 655360 (400000)")
        ->type_name("BYTES");
    app.add_option("--scale", raw.scale, "window scale, a whole factor from 1 to 16")
        ->type_name("N");
    app.add_flag("--fullscreen", options.fullscreen, "fill the screen");
    app.add_flag("--aspect", options.aspect, "show the 4:3 picture of a VGA monitor");
}

// Turns the text options into values and checks how they go together.
LaunchRequest resolve_options(LaunchOptions options, const RawOptions& raw, const CLI::App& app) {
    // The allowed names were checked in the parse, so the last branch is reached by headless
    // alone.
    if (!raw.display.empty()) {
        options.display = raw.display == "sdl"        ? Display::sdl
                          : raw.display == "terminal" ? Display::terminal
                                                      : Display::headless;
    }
    // Asking for the count rather than for a non-empty text means that an empty value is refused
    // with a message instead of being ignored.
    if (app.count("--time") > 0) {
        options.start_time_seconds = parse_clock_time(raw.time);
        if (!options.start_time_seconds) {
            return bad_option("--time takes HH:MM:SS (00:00:00 to 23:59:59), not '" + raw.time +
                              "'");
        }
    }
    if (app.count("--windows") > 0) {
        options.windows = parse_windows_version(raw.windows);
        if (!options.windows) {
            return bad_option("--windows takes a version X.Y such as 3.10, 3.11 or 4.0, not '" +
                              raw.windows + "'");
        }
    }
    // Decimal whatever the digits: 0400000 is four hundred thousand, 08 is eight.
    if (app.count("--heap") > 0) {
        // Nine digits leave room for leading zeros before the largest value, 655360, and cannot
        // overflow the type.
        const auto heap = parse_number<std::uint32_t>(raw.heap, 9);
        if (!heap || *heap > 655360) {
            return bad_option("--heap takes a number of bytes from 0 to 655360, not '" + raw.heap +
                              "'");
        }
        options.heap_bytes = *heap;
    }
    if (app.count("--scale") > 0) {
        const auto scale = parse_number<int>(raw.scale, 9);
        if (!scale || *scale < 1 || *scale > 16) {
            return bad_option("--scale takes a whole factor from 1 to 16, not '" + raw.scale + "'");
        }
        options.scale = *scale;
    }
    // The conflict is looked for before script or wav sets the headless display below; afterwards
    // a window or terminal the user asked for would be replaced without a word.
    const bool real_time = options.display == Display::sdl || options.display == Display::terminal;
    if (options.script && real_time) {
        return bad_option("--script plays only on the headless display");
    }
    if (options.wav && real_time) {
        return bad_option("--wav records only on the headless display");
    }
    if (options.script || options.wav) {
        options.display = Display::headless;
    }
    options.sound = !raw.no_sound;
    if (!raw.opl.empty()) {
        // The dereference relies on the parser's list, which lets only fast and exact through. A
        // new core name has to be added to that list and be known to opl_core_named.
        options.opl = *opl_core_named(raw.opl);
    }
    options.vga = !raw.no_vga;
    LaunchRequest request;
    request.options = std::move(options);
    return request;
}

} // namespace

LaunchRequest parse_launch_options(const std::vector<std::string>& arguments,
                                   const std::string& help_footer) {
    LaunchOptions options;
    RawOptions raw;
    CLI::App app{"vorlane: the text-mode magazine of the ANSI-art scene, on its own emulated PC.",
                 "vorlane"};
    declare_options(app, options, raw);
    app.footer(help_footer);
    // CLI11 takes a vector of arguments last one first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        // Help and version requests arrive as exceptions too. CLI11 derives them from ParseError,
        // so their handlers have to stand before the general one, or --help would come back as a
        // bad option.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        LaunchRequest request;
        request.out = app.help();
        return request;
    } catch (const CLI::CallForVersion&) {
        LaunchRequest request;
        request.out = app.version() + "\n";
        return request;
    } catch (const CLI::ParseError& e) {
        return bad_option(e.what());
    }
    // Moving the options away is fine at this point: the parse has written its last value, and
    // resolve_options asks the app only for counts.
    return resolve_options(std::move(options), raw, app);
}

// The display is passed on its own, and this function uses that one rather than the one in the
// options.
MachineProfile machine_profile(const LaunchOptions& options, Display display) {
    MachineProfile profile;
    profile.directory = options.directory.value_or(".");
    profile.vga = options.vga;
    profile.windows = options.windows;
    profile.sound_card = options.sound;
    profile.opl_core = options.opl;
    profile.heap_bytes = options.heap_bytes;
    // A real clock's time of day steps as a PC's did; a headless run keeps
    // its hundredths, which its scripts and tests count on.
    profile.time_of_day_in_timer_ticks = display != Display::headless;
    // The magazine reads the time of day for its clock, its screen saver's
    // deadline and its random seeds; only the seeds take the hundredths, and
    // a seed is never drawn in a loop that waits for a key.
    profile.hundredths_unused = true;
    // A given time wins on every display: 01:02:03 starts the machine at second 3723. Without one,
    // a headless run starts at midnight, so that its clock does not depend on the host, and the
    // other displays keep the profile's own defaults.
    if (options.start_time_seconds) {
        profile.start_time_seconds = *options.start_time_seconds;
        profile.start_time_from_host = false;
    } else if (display == Display::headless) {
        profile.start_time_seconds = 0;
        profile.start_time_from_host = false;
    }
    return profile;
}

} // namespace vorlane
