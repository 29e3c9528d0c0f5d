// The launcher's options as values: the machine they build, and the
// answers and statuses of help, version and bad options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/launch_options.h"

namespace vorlane {
namespace {

TEST(LaunchOptions, ClockTimes) {
    struct Case {
        const char* text;
        // Empty means refused, which is not the same as 0: midnight is a good time with the value
        // 0.
        std::optional<std::uint32_t> seconds;
    };
    // The value is seconds since midnight: 12 * 3600 + 34 * 60 + 56 = 45296. Each field needs two
    // digits. "+1:00:00" and "12-34-56" have the right length, so a length check alone would let
    // them in.
    const std::vector<Case> cases = {
        {"00:00:00", 0},
        {"23:59:59", 86399},
        {"12:34:56", 45296},
        {"24:00:00", std::nullopt},
        {"12:60:00", std::nullopt},
        {"12:00:60", std::nullopt},
        {"1:02:03", std::nullopt},
        {"12:34", std::nullopt},
        {"+1:00:00", std::nullopt},
        {"12-34-56", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_clock_time(c.text), c.seconds) << c.text;
    }
}

TEST(LaunchOptions, WindowsVersions) {
    struct Case {
        const char* text;
        int major; // 0: refused
        int minor;
    };
    // The minor part is a whole number, not a fraction: 3.1 gives 1 and 3.10 gives 10. Major 0 is
    // itself refused, as 0.5 shows, which leaves 0 free to mark the refused rows.
    const std::vector<Case> cases = {
        {"3.10", 3, 10}, {"3.11", 3, 11}, {"4.0", 4, 0},   {"3.1", 3, 1}, {"4.10", 4, 10},
        {"3", 0, 0},     {"0.5", 0, 0},   {"3.256", 0, 0}, {"x.1", 0, 0}, {"3.", 0, 0},
        {"-1.0", 0, 0},  {"4.0.1", 0, 0}, {"128.0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto version = parse_windows_version(c.text);
        ASSERT_EQ(version.has_value(), c.major != 0);
        if (version) {
            EXPECT_EQ(version->major, c.major);
            EXPECT_EQ(version->minor, c.minor);
        }
    }
}

// For arguments that must be accepted. On a refusal the failure is recorded with the parser's
// message and default options come back, so the caller still has something to check.
LaunchOptions parse_good(const std::vector<std::string>& arguments) {
    LaunchRequest request = parse_launch_options(arguments);
    EXPECT_TRUE(request.options.has_value()) << request.err;
    return request.options.value_or(LaunchOptions{});
}

TEST(LaunchOptions, MachineProfileFollowsTheOptions) {
    const LaunchOptions plain = parse_good({});
    const MachineProfile window = machine_profile(plain, Display::sdl);
    EXPECT_TRUE(window.vga);
    EXPECT_TRUE(window.sound_card);
    EXPECT_FALSE(window.windows.has_value());
    EXPECT_EQ(window.heap_bytes, 400000u);
    EXPECT_TRUE(window.start_time_from_host);
    EXPECT_EQ(window.opl_core, OplCore::fast);
    EXPECT_EQ(machine_profile(parse_good({"--opl", "exact"}), Display::sdl).opl_core,
              OplCore::exact);
    EXPECT_EQ(machine_profile(parse_good({"--opl", "fast"}), Display::sdl).opl_core, OplCore::fast);
    // Headless runs are the same every time: midnight unless told.
    const MachineProfile headless = machine_profile(plain, Display::headless);
    EXPECT_FALSE(headless.start_time_from_host);
    EXPECT_EQ(headless.start_time_seconds, 0u);

    const LaunchOptions all =
        parse_good({"--dir", VORLANE_SOURCE_DIR, "--no-sound", "--no-vga", "--windows", "4.0",
                    "--heap", "123456", "--time", "07:08:09", "--display", "headless", "--scale",
                    "3", "--fullscreen", "--aspect", "--trace", "t.log"});
    // The display is passed on its own, here the window although the options name headless. Above,
    // the window took its start time from the host; with --time given it no longer does.
    const MachineProfile p = machine_profile(all, Display::sdl);
    EXPECT_EQ(p.directory, VORLANE_SOURCE_DIR);
    EXPECT_FALSE(p.vga);
    EXPECT_FALSE(p.sound_card);
    ASSERT_TRUE(p.windows.has_value());
    EXPECT_EQ(p.windows->major, 4);
    EXPECT_EQ(p.windows->minor, 0);
    EXPECT_EQ(p.heap_bytes, 123456u);
    EXPECT_FALSE(p.start_time_from_host);
    EXPECT_EQ(p.start_time_seconds, 7u * 3600 + 8 * 60 + 9);
    EXPECT_EQ(all.display, Display::headless);
    EXPECT_EQ(all.scale, 3);
    EXPECT_TRUE(all.fullscreen);
    EXPECT_TRUE(all.aspect);
    EXPECT_EQ(all.trace, "t.log");
}

// Every number on the command line is decimal: leading zeros are no octal,
// and a sign, a base prefix or an exponent is no number.
TEST(LaunchOptions, NumbersAreDecimal) {
    struct Case {
        const char* option;
        const char* text;
        std::optional<std::uint32_t> value;
    };
    // An empty value means the option is refused. Read as octal, 010 would give 8 and 016 would
    // give 14, and 08 would be no number at all. 655360 is the largest heap taken: one more is
    // refused in BadOptionsAreRefusedWithStatus2.
    const std::vector<Case> cases = {
        {"--heap", "0400000", 400000}, {"--heap", "08", 8},     {"--heap", "000", 0},
        {"--heap", "655360", 655360},  {"--heap", "0x100", {}}, {"--heap", "1e5", {}},
        {"--heap", "+5", {}},          {"--heap", " 5", {}},    {"--scale", "08", 8},
        {"--scale", "010", 10},        {"--scale", "0b11", {}}, {"--scale", "016", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.text);
        const LaunchRequest request = parse_launch_options({c.option, c.text});
        ASSERT_EQ(request.options.has_value(), c.value.has_value()) << request.err;
        if (!c.value) {
            EXPECT_EQ(request.exit_status, 2);
            continue;
        }
        const std::uint32_t got = std::string(c.option) == "--heap"
                                      ? request.options->heap_bytes
                                      : static_cast<std::uint32_t>(request.options->scale);
        EXPECT_EQ(got, *c.value);
    }
}

TEST(LaunchOptions, AScriptMeansHeadless) {
    // The file only has to exist: CMakeLists.txt is no key script, yet the options accept it, so
    // its contents are not judged at this stage.
    const std::string script = std::string(VORLANE_SOURCE_DIR) + "/CMakeLists.txt";
    EXPECT_EQ(parse_good({"--script", script}).display, Display::headless);
}

TEST(LaunchOptions, EachDisplayByName) {
    EXPECT_EQ(parse_good({"--display", "sdl"}).display, Display::sdl);
    EXPECT_EQ(parse_good({"--display", "terminal"}).display, Display::terminal);
    EXPECT_EQ(parse_good({"--display", "headless"}).display, Display::headless);
    // No default is filled in: the field stays empty, so an unnamed display can be told from a
    // chosen one.
    EXPECT_FALSE(parse_good({}).display.has_value());
    // The terminal is a real clock: the host's time of day, as in the window.
    EXPECT_TRUE(machine_profile(parse_good({}), Display::terminal).start_time_from_host);
}

// Help and version give no options, just as a refusal does; the status of 0 and the text in out
// set them apart from a refusal's status 2.
TEST(LaunchOptions, HelpAndVersionAnswerWithStatus0) {
    const LaunchRequest help = parse_launch_options({"--help"});
    EXPECT_FALSE(help.options.has_value());
    EXPECT_EQ(help.exit_status, 0);
    // Looks for each name anywhere in the text, so the wording and order of the help are free to
    // change.
    for (const char* option :
         {"--dir", "--display", "--script", "--time", "--trace", "--no-sound", "--no-vga",
          "--windows", "--heap", "--scale", "--fullscreen", "--aspect", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const LaunchRequest version = parse_launch_options({"--version"});
    EXPECT_FALSE(version.options.has_value());
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.out, std::string("vorlane ") + VORLANE_VERSION + "\n");
}

TEST(LaunchOptions, BadOptionsAreRefusedWithStatus2) {
    const std::string script = std::string(VORLANE_SOURCE_DIR) + "/CMakeLists.txt";
    // Besides unknown names and missing or bad values, some rows are refused for a conflict: a
    // script implies the headless display, so naming sdl or terminal with it fails, and --wav does
    // not go with the terminal. Scale 0 is a proper decimal number and fails on its range alone.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"stray"},
        {"--display", "vga"},
        {"--display"},
        {"--dir", "/no/such/directory"},
        {"--script", "/no/such/script"},
        {"--script", script, "--display", "sdl"},
        {"--script", script, "--display", "terminal"},
        {"--wav", "out.wav", "--display", "terminal"},
        {"--time", "25:00:00"},
        {"--time", ""},
        {"--windows", "3"},
        {"--heap", "655361"},
        {"--heap", "lots"},
        {"--scale", "0"},
        {"--opl", "nuked"},
        {"--opl"},
    };
    for (const auto& arguments : cases) {
        // Shows only the first two arguments, so the two --script rows that differ in their
        // display have the same trace.
        SCOPED_TRACE(arguments.front() + (arguments.size() > 1 ? " " + arguments[1] : ""));
        const LaunchRequest request = parse_launch_options(arguments);
        EXPECT_FALSE(request.options.has_value());
        EXPECT_EQ(request.exit_status, 2);
        // A refusal must say something, but the wording is left open.
        EXPECT_FALSE(request.err.empty());
    }
}

} // namespace
} // namespace vorlane
