/*
 * Carries out the tool's play, songs and export commands: the constructor declares them to CLI11,
 * and run, called after the command line is parsed, starts the one chosen. For play, the source
 * becomes a view of a built-in song or of a file's bytes, which then passes the refusal check, a
 * warning about damage and the choice of a length in ticks before play_through gets it. Songs and
 * export take their modules straight from SongBank. Helpers signal failure by an empty optional,
 * which the commands turn into exit status 1.
 */
#include "music_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "data/song_bank.h"
#include "platform/module_player.h"
#include "platform/opl2.h"
#include "platform/rad_reader.h"
#include "playback.h"
#include "stop_signals.h"

namespace vorlane::issue_tool {

namespace {

constexpr std::string_view song_prefix = "song:";
constexpr double longest_seconds = 24 * 60 * 60;
constexpr std::uint8_t rad_version_2 = 0x21;
constexpr int failed_status = 1;

// What each built-in song plays for in the magazine, module 1 first.
constexpr std::array<const char*, song_bank_size> SongUses{"the animated saver", "options song 1",
                                                           "options song 2", "options song 3"};

// A number as a person writes it: decimal digits with at most one point
// among them. "nan", "inf", "1e3" and "0x10" are no lengths of time.
const CLI::Validator decimal_number(
    [](std::string& text) -> std::string {
        std::size_t digits = 0;
        std::size_t points = 0;
        for (const char c : text) {
            if (c >= '0' && c <= '9') {
                ++digits;
            } else if (c == '.') {
                ++points;
            } else {
                // Zeroing the count makes the final test fail whatever came before: "1e3" has
                // counted one digit when the "e" drops it back to 0. A sign is refused the same
                // way.
                digits = 0;
                break;
            }
        }
        // CLI11 takes an empty string as acceptance and anything else as the error text. "5." and
        // ".5" pass; "." has no digit and "1.2.3" has two points, so both are refused.
        return digits > 0 && points <= 1 ? std::string() : "a decimal number, not '" + text + "'";
    },
    "DECIMAL");

// "song:N" as the number 1-4; nullopt when `source` is not of that form, 0
// when N is not a built-in song.
std::optional<int> song_number(const std::string& source) {
    // With position 0, rfind matches only at the very start, so "./song:1" still names a file.
    if (source.rfind(song_prefix, 0) != 0) {
        return std::nullopt;
    }
    const std::string digits = source.substr(song_prefix.size());
    // Exactly one digit is accepted, so "song:01" and "song:12" both give 0. This holds only while
    // the bank has at most nine songs.
    if (digits.size() != 1 || digits[0] < '1' || digits[0] > '0' + song_bank_size) {
        return 0;
    }
    return digits[0] - '0';
}

// The song's name: the first line of its description up to " - ".
std::string song_name(std::span<const std::uint8_t> module) {
    // When a separator is missing, find gives npos and substr keeps the whole text, so a
    // description without a line break or " - " is used in full. An empty name becomes "-", which
    // keeps its column in the song list filled.
    const std::string text = rad_description_text(module, read_rad_layout(module));
    std::string name = text.substr(0, text.find('\n'));
    name = name.substr(0, name.find(" - "));
    return name.empty() ? "-" : name;
}

// Why the player refuses `module`, as a sentence that follows its name;
// nullopt when it plays it.
std::optional<std::string> refusal(std::span<const std::uint8_t> module) {
    // The order of the tests matters: each one either picks the more exact message or makes the
    // next one's reads valid.
    const PlayResult result = module_check(module);
    const auto too_short = [&] {
        return "is too short for a RAD module: " + std::to_string(module.size()) +
               " bytes, where the header alone takes " + std::to_string(rad_header_size);
    };
    // Only as many bytes as the module has are compared, so a file holding just "RA" counts as a
    // cut-off signature and is called too short, not foreign. An empty module would match too,
    // which is why it is tested first.
    const bool begins_as_signature =
        std::equal(module.begin(), module.begin() + std::min(module.size(), rad_signature.size()),
                   rad_signature.begin());
    if (module.empty()) {
        return "is empty";
    }
    if (result == PlayResult::not_a_module) {
        if (begins_as_signature) {
            return too_short();
        }
        return "is not a RAD module: it does not begin with \"RAD \"";
    }
    // Guards the read of the version byte below: a module of exactly rad_version_offset bytes ends
    // just before it.
    if (module.size() <= rad_version_offset) {
        return too_short();
    }
    if (result == PlayResult::not_version_1) {
        const std::uint8_t version = module[rad_version_offset];
        if (version == rad_version_2) {
            return "is a RAD version 2 module; the magazine's player plays version 1 modules "
                   "only";
        }
        std::array<char, 80> text{};
        std::snprintf(text.data(), text.size(),
                      "is not a RAD version 1 module: its version byte is %02Xh, not 10h", version);
        return std::string(text.data());
    }
    if (module.size() < rad_header_size) {
        return too_short();
    }
    return std::nullopt;
}

// A module to play: a built-in song where it lies, or a file's bytes.
struct Module {
    // Stays empty for a built-in song, whose bytes are not copied.
    std::vector<std::uint8_t> file;
    // Views SongBank or the vector above. Moving a Module keeps the view valid, because a moved
    // vector hands over its buffer; the view in a copy would still point into the original's
    // vector.
    std::span<const std::uint8_t> bytes;
    std::string name;
};

std::optional<Module> load(const std::string& source, const ToolFiles& files) {
    Module module;
    // This tests whether there is a number, not its value, so 0 enters the branch and gets its own
    // message instead of being tried as a file name.
    if (const auto number = song_number(source)) {
        if (*number == 0) {
            std::fprintf(stderr, "vorlane-issue: %s: the built-in songs are song:1 to song:%d\n",
                         source.c_str(), song_bank_size);
            return std::nullopt;
        }
        module.bytes = SongBank[static_cast<std::size_t>(*number - 1)];
        module.name = source + " " + song_name(module.bytes);
        return module;
    }
    auto bytes = files.read(source);
    if (!bytes) {
        return std::nullopt;
    }
    module.file = std::move(*bytes);
    // Must follow the move above, so that the view refers to the vector that is returned.
    module.bytes = module.file;
    module.name = std::filesystem::path(source).filename().string();
    return module;
}

// A key press is an ordinary end and gives 0. A failed playing needs no message here, since both
// ways of playing print the reason before they return it.
int exit_status(PlayEnd end) {
    switch (end) {
    case PlayEnd::over:
    case PlayEnd::key:
        return 0;
    case PlayEnd::signal:
        return status_after_signal(StopSignals::signal_number());
    case PlayEnd::failed:
        break;
    }
    return failed_status;
}

} // namespace

// CLI11 keeps references to the members bound here and fills them while parsing, so this object
// must stay at its address until parsing is over.
MusicCommands::MusicCommands(CLI::App& app) {
    play_ = app.add_subcommand("play", "play a RAD module through the magazine's own player");
    play_->add_option("MODULE", module_, "a RAD version 1 module file, or song:1 to song:4")
        ->required();
    play_->add_option("--wav", wav_, "write the sound to F (16-bit mono, 44100 Hz), no device")
        ->type_name("F");
    play_
        ->add_option("--registers", registers_,
                     "write the chip's register writes to F (\"RR <- VV\", \"r50.00\" a tick)")
        ->type_name("F");
    play_
        ->add_option("--opl", opl_,
                     "the FM chip's emulation: fast (the default) or exact (the cycle-exact "
                     "core, about three times the processor time)")
        ->type_name("fast|exact")
        ->check(CLI::IsMember({"fast", "exact"}).description(""));
    // The lower bound of 0.02 seconds is one tick at 50 Hz.
    play_->add_option("--seconds", seconds_, "play N seconds (looping) instead of one pass")
        ->type_name("N")
        ->check(decimal_number)
        ->check(CLI::Range(0.02, longest_seconds));
    play_->footer(
        "Without --wav or --registers the module plays on the sound device until its order list\n"
        "has played once through (or for --seconds N); a key or Ctrl+C stops it sooner. With\n"
        "either file nothing sounds, and the files are written as fast as they can be made.\n"
        "On a terminal a line shows the order entry, the line (both counted from 0, as in the\n"
        "tracker) and the time. A damaged module plays what is there, after a warning.\n"
        "Exit status: 0 played, 1 a module the player refuses, a file that cannot be read or\n"
        "written, or no sound device; 130 stopped by Ctrl+C.");

    songs_ = app.add_subcommand("songs", "list the built-in songs");
    songs_->footer("song:N names a song for play and export.");

    export_ = app.add_subcommand("export", "write a built-in song out as a RAD module file");
    export_->add_option("SONG", song_, "song:1 to song:4")->required();
    export_->add_option("OUT", output_, "the .rad file to write")->required();
}

std::optional<int> MusicCommands::run(const ToolFiles& files) const {
    // A CLI::App converts to true once its command was parsed, so before parsing run would find
    // none of them chosen.
    if (*play_) {
        return play(files);
    }
    if (*songs_) {
        return list_songs();
    }
    if (*export_) {
        return export_song(files);
    }
    return std::nullopt;
}

int MusicCommands::play(const ToolFiles& files) const {
    const auto module = load(module_, files);
    if (!module) {
        return failed_status;
    }
    // Refusal comes before rad_problem: a refused module ends the command, while damage in an
    // accepted one only brings a warning.
    if (const auto refused = refusal(module->bytes)) {
        std::fprintf(stderr, "vorlane-issue: %s %s\n", module_.c_str(), refused->c_str());
        return failed_status;
    }
    if (const std::string problem = rad_problem(module->bytes); !problem.empty()) {
        std::fprintf(stderr, "vorlane-issue: warning: %s: %s; it plays what is there\n",
                     module_.c_str(), problem.c_str());
    }
    PlayRequest request;
    // Only a view is passed on, so the loaded module has to outlive play_through.
    request.module = module->bytes;
    request.name = module->name;
    request.wav = wav_;
    request.registers = registers_;
    request.core = opl_core_named(opl_).value_or(OplCore::fast);
    if (seconds_) {
        // Rounds to the nearest tick, so 1.5 seconds become 75. The false marks a length that is
        // not a whole pass, and the register log then closes its last tick with a tick line as
        // well.
        const auto ticks = std::llround(*seconds_ * Opl2::tick_hz);
        request.length = {static_cast<std::uint64_t>(std::max(1LL, ticks)), false};
    } else {
        // Counted by replaying the module without sound until it loops or a limit is reached; an
        // empty order list gives 0. A pass of exactly longest_pass_ticks still counts as whole.
        const std::uint64_t pass = pass_ticks(module->bytes);
        const bool cut = pass > longest_pass_ticks;
        request.length = {std::min(pass, longest_pass_ticks), !cut};
        if (cut) {
            std::fprintf(stderr,
                         "vorlane-issue: %s: one pass of its order list lasts longer than %s; "
                         "the first %s plays (--seconds N for longer)\n",
                         module_.c_str(), play_time(longest_pass_ticks).c_str(),
                         play_time(longest_pass_ticks).c_str());
        }
    }
    // Stays in scope until exit_status has read the signal number; meanwhile the playing loops
    // poll StopSignals::caught().
    const StopSignals signals;
    const PlayEnd end = play_through(request);
    if (end == PlayEnd::signal) {
        std::fprintf(stderr, "vorlane-issue: stopped\n");
    }
    return exit_status(end);
}

int MusicCommands::list_songs() const {
    // The widths here have to match those of the row format below, or the columns drift apart.
    std::printf("%-7s %-10s %6s %6s %12s %7s %9s %7s  %s\n", "song", "name", "bytes", "speed",
                "instruments", "orders", "patterns", "time", "plays in the magazine");
    for (std::size_t k = 0; k < SongBank.size(); ++k) {
        const auto module = SongBank[k];
        const RadLayout layout = read_rad_layout(module);
        const std::string song = std::string(song_prefix) + std::to_string(k + 1);
        // The time is that of one pass through the order list, found by replaying the song, so it
        // follows speed changes and jumps within the patterns.
        std::printf("%-7s %-10s %6zu %6d %12zu %7zu %9d %7s  %s\n", song.c_str(),
                    song_name(module).c_str(), module.size(), layout.initial_speed(),
                    layout.instruments.size(), layout.order_list.size(), layout.pattern_count(),
                    play_time(pass_ticks(module)).c_str(), SongUses[k]);
    }
    return 0;
}

int MusicCommands::export_song(const ToolFiles& files) const {
    const auto number = song_number(song_);
    // Unlike play, export has no file to fall back on, so a source without the prefix and a number
    // outside the bank get the same message.
    if (!number || *number == 0) {
        std::fprintf(stderr,
                     "vorlane-issue: %s: export writes a built-in song, song:1 to song:%d\n",
                     song_.c_str(), song_bank_size);
        return failed_status;
    }
    const auto module = SongBank[static_cast<std::size_t>(*number - 1)];
    return files.write(output_, std::vector<std::uint8_t>(module.begin(), module.end()))
               ? 0
               : failed_status;
}

} // namespace vorlane::issue_tool
