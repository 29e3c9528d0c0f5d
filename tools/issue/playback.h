// A RAD module played outside the magazine, through the magazine's own
// replay (RadReplay) and OPL2 chip: for a whole pass of its order list or
// for a set time, into a WAV file or onto the sound device, with its chip
// register writes in a log that can be set beside another player's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/module_player.h"
#include "platform/opl_core.h"
#include "platform/output_file.h"

namespace vorlane {
class Opl2;
}

namespace vorlane::issue_tool {

// The register log, one line each: "RR <- VV" for a write (hex, lower case,
// no leading zeros), "r50.00" after every 50 Hz tick that the song goes on
// after. The writes that start the module come first, in the first tick.
class RegisterLog {
  public:
    bool open(const std::string& path);
    void write(std::uint8_t reg, std::uint8_t value);
    void end_tick();
    bool close(); // false when a write failed
    std::string problem() const { return out_.problem(); }

  private:
    OutputFile out_;
};

// How long to play, in ticks of the 50 Hz timer.
struct PlayLength {
    std::uint64_t ticks = 0;
    // The ticks are one pass of the order list: the song ends with the last
    // of them, which the register log, like another player's, does not follow
    // with a tick mark.
    bool whole_pass = false;
};

// The longest pass played when no length is asked for: four minutes, more
// than a song of the tracker's usually lasts. A module whose pass would be
// longer (a speed of 0 makes a line of 256 ticks, an order list of 128 such
// patterns plays for hours) is cut there, so that a small file never makes
// an output of gigabytes.
inline constexpr std::uint64_t longest_pass_ticks = 4 * 60 * 50;

// Timer ticks of one pass of the order list: up to the tick after which the
// replay has come back to an order entry it played. A module without an
// order list plays nothing and has none; a damaged one is cut off after the
// longest pass its order list could make. Counted up to `limit` ticks at
// most (a pass longer than that gives limit + 1).
std::uint64_t pass_ticks(std::span<const std::uint8_t> module,
                         std::uint64_t limit = longest_pass_ticks);

// "m:ss.s" for a number of 50 Hz ticks.
std::string play_time(std::uint64_t ticks);

// The module playing: each tick() is one tick of the 50 Hz timer, its
// register writes sent to the chip and the log when there are. Owner: the
// thread that ticks (under the chip's audio lock when the chip ticks it).
class Playback {
  public:
    // The module's first writes go to `chip` (null: none) and the log.
    Playback(std::span<const std::uint8_t> module, PlayLength length, Opl2* chip, RegisterLog* log);

    // One tick, its writes to `chip` (empty: none) and the log; nothing once over().
    void tick(const ChipWrite& chip);
    bool over() const { return ticks_ >= length_.ticks; }
    std::uint64_t ticks() const { return ticks_; }
    std::uint64_t length() const { return length_.ticks; }
    int order() const { return replay_.order(); }
    int line() const { return replay_.line(); }

  private:
    RadReplay replay_;
    PlayLength length_;
    RegisterLog* log_;
    std::uint64_t ticks_ = 0;
};

// How a playing ended.
enum class PlayEnd { over, key, signal, failed };

struct PlayRequest {
    std::span<const std::uint8_t> module;
    std::string name; // for the progress line
    PlayLength length;
    std::optional<std::string> wav;       // a WAV file instead of the sound device
    std::optional<std::string> registers; // the register log
    OplCore core = OplCore::fast;         // the chip's emulation
};

// Plays into the files asked for, as fast as the chip can be computed; the
// sound device when no file is asked for. A progress line on standard error
// when it is a terminal; messages there when something fails.
PlayEnd play_through(const PlayRequest& request);

} // namespace vorlane::issue_tool
