// The module player as the magazine uses it, on a headless machine: the
// chip test, the four operations with their results in their order, the
// sound they leave on the chip, and the exit hook at every end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/settings.h"
#include "data/song_bank.h"
#include "music/music.h"
#include "music/music_support.h"
#include "platform/machine.h"
#include "platform/module_player.h"
#include "platform/opl2.h"
#include "platform/pc.h"
#include "platform/real_time_host.h"
#include "platform/runner.h"
#include "startup/error_report.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::run_magazine;
using testing::RunOptions;
using testing::ScratchDir;

// The chip a test entry puts on the machine's AdLib ports, as a front end
// would; the test makes its samples (and so runs the player's ticks).
std::unique_ptr<Opl2> chip;

void attach_chip() {
    Opl2* c = chip.get();
    machine().adlib.chip = c;
    machine().adlib.sink = [c](std::uint8_t reg, std::uint8_t value) { c->write(reg, value); };
}

void sound_for(int ms) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(testing::test_rate * ms / 1000));
    chip->generate(samples.data(), samples.size());
}

std::array<std::uint8_t, 256> chip_registers() {
    std::array<std::uint8_t, 256> values{};
    for (int reg = 0; reg < 256; ++reg) {
        values[static_cast<std::size_t>(reg)] =
            chip->register_value(static_cast<std::uint8_t>(reg));
    }
    return values;
}

bool any_key_down() {
    for (int reg = 0xB0; reg <= 0xB8; ++reg) {
        if ((chip->register_value(static_cast<std::uint8_t>(reg)) & 0x20) != 0) {
            return true;
        }
    }
    return false;
}

// The trace events that begin with one of `prefixes`, in their order, without the time.
std::vector<std::string> events_of(const std::vector<std::string>& trace,
                                   const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        const std::string event = line.substr(line.find(' ') + 1);
        for (const std::string& prefix : prefixes) {
            if (event.rfind(prefix, 0) == 0) {
                out.push_back(event);
            }
        }
    }
    return out;
}

bool chip_present = false;

void test_for_the_chip() {
    chip_present = adlib_chip_present();
}

TEST(AdlibChipTest, FindsTheChipOnlyWhereTheMachineHasOne) {
    for (const bool card : {true, false}) {
        ScratchDir dir;
        RunOptions options;
        options.entry = test_for_the_chip;
        options.profile = [card](MachineProfile& p) { p.sound_card = card; };
        chip_present = !card;
        const auto run = run_magazine(dir, options);
        EXPECT_EQ(chip_present, card);
        // Both timers left stopped and masked.
        if (card) {
            EXPECT_EQ(run.machine->adlib.registers[0x04] & 0x03, 0);
        }
    }
}

// On the real clock port reads pass far faster than on an ISA bus: the
// test still waits the timer out.
TEST(AdlibChipTest, FindsTheChipOnTheRealClockToo) {
    Machine m{MachineProfile{}};
    RealTimeHost host;
    m.host = &host;
    chip_present = false;
    run_program(m, test_for_the_chip);
    EXPECT_TRUE(chip_present);
}

// One call sequence of a test and what its last play_module said.
struct PlayCase {
    const char* name;
    bool sound_card;
    void (*calls)();
    std::uint8_t result;
    bool playing_after;
    int module_after;
};

std::uint8_t last_result = 255;
bool playing_after = false;
int module_after = -1;

const std::array<std::uint8_t, 20> NotRad = {'X', 'A', 'D', ' ', 'b', 'y'};
const std::array<std::uint8_t, 20> Version2 = {'R', 'A', 'D', ' ', 'b', 'y', ' ', 'R',  'E',
                                               'A', 'L', 'i', 'T', 'Y', '!', '!', 0x21, 0x00};
const std::array<std::uint8_t, 4> SignatureOnly = {'R', 'A', 'D', ' '};

void record(std::uint8_t result) {
    last_result = result;
    playing_after = music_playing();
    module_after = module_player_report(machine()).module;
}

const PlayCase PlayCases[] = {
    {"not_installed", true, [] { record(play_module(song_bank_module(2))); }, 2, false, 0},
    {"no_chip", false,
     [] {
         install_music_timer();
         record(play_module(song_bank_module(2)));
     },
     1, false, 0},
    {"plays", true,
     [] {
         install_music_timer();
         record(play_module(song_bank_module(3)));
     },
     0, true, 3},
    {"not_a_module_stops_first", true,
     [] {
         install_music_timer();
         play_module(song_bank_module(2));
         record(play_module(NotRad));
     },
     3, false, 0},
    {"not_version_1_stops_first", true,
     [] {
         install_music_timer();
         play_module(song_bank_module(2));
         record(play_module(Version2));
     },
     4, false, 0},
    {"no_version_byte", true,
     [] {
         install_music_timer();
         play_module(song_bank_module(2));
         record(play_module(SignatureOnly));
     },
     4, false, 0},
    {"stop", true,
     [] {
         install_music_timer();
         record(play_module(song_bank_module(1)));
         stop_music();
         playing_after = music_playing();
         module_after = module_player_report(machine()).module;
     },
     0, false, 0},
};

class PlayModule : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayModule, ReturnsItsCodeAndLeavesTheMusicAsItSays) {
    const PlayCase& c = GetParam();
    ScratchDir dir;
    RunOptions options;
    options.entry = c.calls;
    options.profile = [&c](MachineProfile& p) { p.sound_card = c.sound_card; };
    last_result = 255;
    run_magazine(dir, options);
    EXPECT_EQ(last_result, c.result);
    EXPECT_EQ(playing_after, c.playing_after);
    EXPECT_EQ(module_after, c.module_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayModule, ::testing::ValuesIn(PlayCases),
                         [](const auto& test) { return std::string(test.param.name); });

ExitProcedure after_first = nullptr;
ExitProcedure after_second = nullptr;

void install_twice() {
    install_music_timer();
    after_first = exit_proc();
    install_music_timer();
    after_second = exit_proc();
}

TEST(InstallMusicTimer, ASecondCallDoesNothing) {
    ScratchDir dir;
    RunOptions options;
    options.entry = install_twice;
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(after_first, &module_player_exit_hook);
    EXPECT_EQ(after_second, after_first);
    EXPECT_EQ(events_of(run.trace, {"music"}),
              (std::vector<std::string>{"music install: adlib found",
                                        "music install: already installed", "music exit"}));
}

// Stopping leaves every key up, and the ticks that follow write nothing.
bool keys_while_playing = false;
bool keys_after_stop = true;
bool registers_moved_after_stop = true;

void play_then_stop() {
    attach_chip();
    install_music_timer();
    play_module(song_bank_module(2));
    sound_for(2000);
    keys_while_playing = any_key_down();
    stop_music();
    keys_after_stop = any_key_down();
    const auto before = chip_registers();
    sound_for(500);
    registers_moved_after_stop = chip_registers() != before;
}

TEST(StopMusic, SilencesTheChipAndTheTicksStayQuiet) {
    chip = std::make_unique<Opl2>(testing::test_rate);
    ScratchDir dir;
    RunOptions options;
    options.entry = play_then_stop;
    run_magazine(dir, options);
    EXPECT_TRUE(keys_while_playing);
    EXPECT_FALSE(keys_after_stop);
    EXPECT_FALSE(registers_moved_after_stop);
}

// A front end that takes its chip away (a window closing) leaves the player
// without one: what the player does next reaches no chip it held before.
bool detached_chip_written = true;

void play_then_lose_the_chip() {
    attach_chip();
    install_music_timer();
    play_module(song_bank_module(2));
    sound_for(1000);
    machine().adlib.chip = nullptr;
    machine().adlib.sink = nullptr;
    const auto before = chip_registers();
    stop_music();
    play_module(song_bank_module(3));
    detached_chip_written = chip_registers() != before;
}

TEST(StopMusic, AChipTheFrontEndTookAwayIsNotWrittenAgain) {
    chip = std::make_unique<Opl2>(testing::test_rate);
    ScratchDir dir;
    RunOptions options;
    options.entry = play_then_lose_the_chip;
    run_magazine(dir, options);
    EXPECT_FALSE(detached_chip_written);
}

// A song played again while it plays starts over: after its first tick the
// chip holds what a fresh start's first tick writes.
std::array<std::uint8_t, 256> restarted{};

void play_twice() {
    attach_chip();
    install_music_timer();
    play_module(song_bank_module(4));
    sound_for(3000); // whole ticks: the next sample begins with a tick
    play_module(song_bank_module(4));
    sound_for(1);
    restarted = chip_registers();
}

TEST(PlayModule, StartsTheModuleFromItsBeginningEvenWhileItPlays) {
    chip = std::make_unique<Opl2>(testing::test_rate);
    ScratchDir dir;
    RunOptions options;
    options.entry = play_twice;
    run_magazine(dir, options);
    std::array<std::uint8_t, 256> fresh{};
    const ChipWrite write = [&](std::uint8_t reg, std::uint8_t value) { fresh[reg] = value; };
    RadReplay replay;
    replay.start(SongBank[3], write);
    replay.tick(write);
    for (int reg = 0x20; reg < 0xF6; ++reg) {
        EXPECT_EQ(restarted[static_cast<std::size_t>(reg)], fresh[static_cast<std::size_t>(reg)])
            << "register " << std::hex << reg;
    }
}

// At the end the exit hook stops the music before the error report runs.
bool keys_before_end = false;

void die_while_music_plays() {
    install_error_report();
    attach_chip();
    install_music_timer();
    settings.which_song = 1;
    start_song();
    sound_for(1500);
    keys_before_end = any_key_down();
    run_error(101);
}

void end_while_music_plays() {
    install_error_report();
    attach_chip();
    install_music_timer();
    settings.which_song = 2;
    start_song();
    sound_for(1500);
    keys_before_end = any_key_down();
}

struct EndCase {
    const char* name;
    ProgramEntry entry;
    int status;
    std::vector<std::string> events;
};

class MusicAtTheEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(MusicAtTheEnd, TheExitHookStopsItFirstAndLeavesTheChipSilent) {
    chip = std::make_unique<Opl2>(testing::test_rate);
    ScratchDir dir;
    RunOptions options;
    options.entry = GetParam().entry;
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(events_of(run.trace, {"music", "runtime error", "error report", "exit"}),
              GetParam().events);
    EXPECT_TRUE(keys_before_end);
    EXPECT_FALSE(any_key_down());
    EXPECT_FALSE(module_player_report(*run.machine).installed);
    EXPECT_FALSE(module_player_report(*run.machine).playing);
    // The tick is unhooked and the chip falls silent for good.
    sound_for(500);
    std::vector<std::int16_t> after(testing::test_rate);
    chip->generate(after.data(), after.size());
    EXPECT_LT(testing::rms(after), 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, MusicAtTheEnd,
    ::testing::Values(EndCase{"runtime_error",
                              die_while_music_plays,
                              1,
                              {"music install: adlib found", "music play module 2 -> 0",
                               "runtime error 101", "music exit", "error report 101", "exit 1"}},
                      EndCase{"normal",
                              end_while_music_plays,
                              0,
                              {"music install: adlib found", "music play module 3 -> 0",
                               "music exit", "exit 0"}}),
    [](const auto& test) { return std::string(test.param.name); });

// The audio thread ticks the player while the machine thread plays and
// stops: both go through the chip's audio lock, and the music ends silent.
void play_and_stop_against_the_audio_thread() {
    attach_chip();
    install_music_timer();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<std::int16_t> samples(256);
        while (!done.load()) {
            chip->generate(samples.data(), samples.size());
        }
    });
    for (int k = 0; k < 200; ++k) {
        play_module(song_bank_module(1 + k % 4));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (k % 3 == 0) {
            stop_music();
        }
    }
    stop_music();
    done = true;
    audio.join();
}

TEST(ModulePlayerThreads, OperationsAndTicksMeetOnlyUnderTheAudioLock) {
    chip = std::make_unique<Opl2>(testing::test_rate);
    ScratchDir dir;
    RunOptions options;
    options.entry = play_and_stop_against_the_audio_thread;
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(any_key_down());
}

} // namespace
} // namespace vorlane
