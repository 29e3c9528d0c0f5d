// The RAD module player, a platform service as a music kit library offered
// it to a DOS program: it tests for the AdLib chip at ports 388h/389h,
// installs itself with an exit hook, plays a RAD 1.0 module from memory
// where it lies, 50 ticks a second, looping, stops, and says whether it
// plays. It drives the sound card's OPL2 chip (platform/opl2.h): the
// chip's 50 Hz tick hook is the player's timer interrupt.
//
// Threads: the operations run on the machine thread; the tick runs where
// the chip's samples are made (a window's audio thread, or the machine
// thread when a headless run writes a sound file). What both touch, the
// playing module and its position, is guarded by the chip's audio lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/opl2.h"
#include "platform/rad_reader.h"

namespace vorlane {

class Machine;

// Results of module_player_play.
enum class PlayResult : std::uint8_t {
    playing = 0,
    no_chip = 1,       // the chip test found no AdLib
    not_installed = 2, // module_player_install has not run
    not_a_module = 3,  // the data does not begin with "RAD "
    not_version_1 = 4, // the version byte (the 17th) is not 10h
};

// Where the player's register writes go: one OPL2 register and its value.
using ChipWrite = std::function<void(std::uint8_t reg, std::uint8_t value)>;

// Writes to a chip whose audio lock the caller holds (a tick, a music operation).
inline ChipWrite held_chip_write(const Opl2::Held& chip) {
    return [&chip](std::uint8_t reg, std::uint8_t value) { chip.write(reg, value); };
}

// A RAD 1.0 replay on one OPL2 (nine two-operator voices), reading the
// module in place. Each tick is one timer interrupt of the 50 Hz timer.
// Owner: whoever holds it; the module player keeps its one under the
// chip's audio lock.
class RadReplay {
  public:
    // Starts `module` from its beginning: every chip register cleared (the
    // envelopes left to fall away), waveform select on, then the first line
    // waits for the first tick. The bytes must outlive the replay. A module
    // whose parts end early plays what is there; reads never leave it.
    void start(std::span<const std::uint8_t> module, const ChipWrite& write);
    // Forgets the module and clears the chip as start() does: silence.
    void stop(const ChipWrite& write);
    // One tick: a new line when the speed count runs out, then the slides.
    void tick(const ChipWrite& write);
    // Ticks of the 50 Hz timer that play a tick of the song: all of them,
    // or 91 in 250 for a module with the slow 18.2 Hz timer flag.
    void timer_tick(const ChipWrite& write);

    bool started() const { return !module_.empty(); }
    int order() const { return order_; } // the order-list entry playing
    int line() const { return line_; }
    // Set once an order entry is reached a second time: one whole pass of
    // the order list is over and the song has looped.
    bool looped() const { return looped_; }

  private:
    struct Slides {
        std::int8_t portamento = 0;   // added to the frequency every tick
        std::int8_t volume_slide = 0; // taken off the volume every tick
        std::int8_t tone_direction = 0;
        std::uint16_t tone_target_frequency = 0;
        std::uint8_t tone_target_octave = 0;
        std::uint8_t tone_speed = 0;
    };
    struct Voice {
        int instrument = 0; // 1-31, 0 none yet
        std::uint8_t volume = 0;
        std::uint8_t key_flags = 0;
        std::uint16_t frequency = 0;
        std::uint8_t octave = 0;
        Slides slides;
    };

    void set(const ChipWrite& write, std::uint8_t reg, std::uint8_t value);
    void clear_chip(const ChipWrite& write);
    void enter_order(); // the pattern of order_, following a jump
    void play_line(const ChipWrite& write);
    void play_event(const ChipWrite& write, const RadEvent& event);
    void load_instrument(const ChipWrite& write, int channel);
    void play_note(const ChipWrite& write, int channel, int note, int octave);
    void set_volume(const ChipWrite& write, int channel, int volume);
    void start_tone_slide(int channel);
    void slide(const ChipWrite& write, int channel, int amount, bool to_target);
    void continue_slides(const ChipWrite& write, int channel);
    void skip_to_line(int target);

    std::span<const std::uint8_t> module_;
    RadLayout layout_;
    std::array<RadInstrumentRegisters, rad_max_instruments> instruments_{};
    std::array<Voice, rad_channels> voices_{};
    std::array<std::uint8_t, 256> registers_{}; // the values last written, as the player keeps them
    std::array<bool, rad_max_orders> orders_seen_{};
    std::size_t track_ = 0;        // the next line entry of the pattern; 0 when it has no more
    std::uint8_t speed_ = 0;       // ticks a line
    std::uint8_t speed_count_ = 0; // ticks left of this line (a speed of 0 counts 256)
    int order_ = 0;
    int line_ = 0;
    int line_jump_ = -1;
    int slow_timer_sum_ = 0; // 250ths of a tick carried for a slow-timer module
    bool looped_ = false;
};

// The operations, on the machine thread of the machine that runs; what they
// keep is that machine's (Machine::music). The installation lasts until the
// exit hook runs at the end of the program. The player drives the chip the
// front end has put on the machine (AdLib::chip) at the time of each
// operation, and none once it has been taken away.

// The classic AdLib test: timer 1 started through 388h/389h must raise the
// status flags C0h after 80 us and not before. Leaves the timers stopped.
bool adlib_chip_present();

// Tests for the chip, remembers the result, hooks the tick into the chip
// and links the exit hook into the exit-procedure chain. A second call does
// nothing. False when it did nothing.
bool module_player_install();

// True when the player is installed and its chip test found the chip.
bool module_player_chip_found();

// Codes not_installed and no_chip return before anything is stopped; the
// others after the music that played has been stopped.
PlayResult module_player_play(std::span<const std::uint8_t> module);

// What the player makes of `module` itself: playing when it would start it,
// not_a_module or not_version_1 when it would refuse it.
PlayResult module_check(std::span<const std::uint8_t> module);

// Stops playing and silences the chip; harmless when nothing plays.
void module_player_stop();

// True from a successful module_player_play until module_player_stop.
bool module_player_playing();

// The exit hook: the music stopped, the chip silent, the tick unhooked,
// the installation undone; then the exit procedure that was in place before.
void module_player_exit_hook();

// A front end that makes its sound in machine time (a headless sound file)
// sets this to render the chip up to the present machine time; the player
// calls it before it changes what plays, so that the sound before the
// change is made with the music as it was. Owner: the machine thread.
void set_module_player_catch_up(Machine& machine, std::function<void()> catch_up);

// What the player says of itself on `machine`: whether it is installed,
// whether it plays, and which of machine.known_modules it plays (from 1; 0
// when nothing plays or the module is none of them). For the state dump and tests.
struct ModulePlayerReport {
    bool installed = false;
    bool playing = false;
    int module = 0;
};
ModulePlayerReport module_player_report(const Machine& machine);

} // namespace vorlane
