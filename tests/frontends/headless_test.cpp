// The headless host's virtual clock: when script commands run, where a
// blocking key read lands, and how a run ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "frontends/headless/dumps.h"
#include "frontends/headless/headless_host.h"
#include "frontends/headless/script.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace vorlane {
namespace {

// A directory of its own for one test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        static int made = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("vorlane-headless-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// What the test programs saw, written by them and read by the tests.
struct Seen {
    std::vector<std::uint64_t> times_us;
    std::vector<std::uint16_t> keys;
    std::vector<std::uint8_t> shift_flags;
    std::vector<std::uint8_t> port_60h;
    bool break_seen = false;
};
Seen seen;

Script script_of(const std::string& text) {
    auto parsed = parse_script(text);
    if (const auto* error = std::get_if<ScriptError>(&parsed)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->message;
        return {};
    }
    return std::get<Script>(std::move(parsed));
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void wait_for(WaitKind kind, std::uint64_t us) {
    machine().wait({kind, us});
}

// Takes the keys that wait, noting each with the machine time.
void take_waiting_keys() {
    while (machine().keyboard.key_waiting()) {
        seen.keys.push_back(machine().keyboard.take_key());
        seen.times_us.push_back(machine().now_us);
    }
}

class HeadlessClock : public ::testing::Test {
  protected:
    void SetUp() override { seen = Seen{}; }

    int run(ProgramEntry entry, std::optional<Script> script) {
        return run_headless(m, entry, std::move(script));
    }

    Machine m{MachineProfile{}};
    ScratchDir dir;
};

// One delay of a second; a state dump scripted at 500 ms is taken inside it.
void one_second_delay() {
    wait_for(WaitKind::delay, 1'000'000);
    seen.times_us.push_back(machine().now_us);
    halt(0);
}

TEST_F(HeadlessClock, CommandInsideADelayRunsAtItsOwnTime) {
    const auto state = dir / "s.json";
    EXPECT_EQ(run(one_second_delay, script_of("wait 500\nstate " + state.string() + "\n")), 0);
    EXPECT_NE(read_file(state).find("\"time_ms\": 500\n"), std::string::npos) << read_file(state);
    ASSERT_EQ(seen.times_us.size(), 1u);
    EXPECT_EQ(seen.times_us[0], 1'000'000u); // and then on to the delay's end
}

// Delays of 300 ms, looking for keys after each.
void three_short_delays() {
    for (int i = 0; i < 3; ++i) {
        wait_for(WaitKind::delay, 300'000);
        take_waiting_keys();
    }
    halt(0);
}

TEST_F(HeadlessClock, KeyArrivesAtTheFirstWaitPointPastItsTime) {
    EXPECT_EQ(run(three_short_delays, script_of("wait 500\nkey a\nwait 1000\n")), 0);
    ASSERT_EQ(seen.keys.size(), 1u);
    EXPECT_EQ(seen.keys[0] & 0xFF, 'a');
    EXPECT_EQ(seen.times_us[0], 600'000u);
}

// Blocking reads: each waits until a key is there.
void read_keys_blocking() {
    for (int i = 0; i < 3; ++i) {
        while (!machine().keyboard.key_waiting()) {
            wait_for(WaitKind::for_key, 0);
        }
        take_waiting_keys();
    }
    halt(5);
}

TEST_F(HeadlessClock, BlockingReadJumpsToTheNextKey) {
    const auto text = dir / "t.txt";
    // The dump between the keys is an event too: the read wakes, finds no
    // key, and waits again until the next one.
    EXPECT_EQ(run(read_keys_blocking, script_of("wait 700\nkey x\nwait 100\ntext " + text.string() +
                                                "\nwait 50\ntype yz\n")),
              5);
    ASSERT_EQ(seen.keys.size(), 3u);
    EXPECT_EQ(seen.keys[0] & 0xFF, 'x');
    EXPECT_EQ(seen.keys[1] & 0xFF, 'y');
    EXPECT_EQ(seen.keys[2] & 0xFF, 'z');
    EXPECT_EQ(seen.times_us, (std::vector<std::uint64_t>{700'000, 850'000, 870'000}));
    EXPECT_TRUE(std::filesystem::exists(text));
}

TEST_F(HeadlessClock, BlockingReadWithNoKeyLeftEndsWith124) {
    EXPECT_EQ(run(read_keys_blocking, script_of("key a\n")), script_ended_status);
    EXPECT_EQ(run(read_keys_blocking, std::nullopt), script_ended_status);
    EXPECT_FALSE(m.program.ended);
}

// A busy loop of polls that never ends by itself.
void poll_forever() {
    for (;;) {
        wait_for(WaitKind::poll, key_poll_step_us);
        seen.times_us.assign(1, machine().now_us);
    }
}

TEST_F(HeadlessClock, ScriptEndStopsTheRunningProgramWith124) {
    EXPECT_EQ(run(poll_forever, script_of("wait 250\nkey a\nwait 750\n")), script_ended_status);
    ASSERT_EQ(seen.times_us.size(), 1u);
    EXPECT_EQ(seen.times_us[0], 1'000'000u); // the trailing wait is played out
    EXPECT_FALSE(m.program.ended);
}

// Polls for a key and ends the moment one arrives, with its character.
void end_on_key() {
    for (;;) {
        wait_for(WaitKind::poll, key_poll_step_us);
        if (machine().keyboard.key_waiting()) {
            halt(static_cast<std::uint16_t>(machine().keyboard.take_key() & 0xFF));
        }
    }
}

TEST_F(HeadlessClock, TheLastKeyIsHandedOverBeforeTheRunStops) {
    EXPECT_EQ(run(end_on_key, script_of("wait 100\nkey Esc\n")), 27);
    EXPECT_TRUE(m.program.ended);
}

TEST_F(HeadlessClock, WithoutAScriptTheProgramRunsToItsEnd) {
    EXPECT_EQ(run(one_second_delay, std::nullopt), 0);
    EXPECT_EQ(seen.times_us, (std::vector<std::uint64_t>{1'000'000}));
}

void end_at_once() {
    halt(3);
}

TEST_F(HeadlessClock, DumpsLeftWhenTheProgramEndsAreTakenOfItsLastScreen) {
    const auto cells = dir / "c.bin";
    const auto state = dir / "s.json";
    const std::string script =
        "key a\nwait 5000\ncells " + cells.string() + "\nkey b\nstate " + state.string() + "\n";
    EXPECT_EQ(run(end_at_once, script_of(script)), 3);
    EXPECT_EQ(std::filesystem::file_size(cells), 4000u);
    EXPECT_NE(read_file(state).find("\"time_ms\": 0\n"), std::string::npos);
}

TEST_F(HeadlessClock, AFailedDumpIsCountedAndTheRunGoesOn) {
    HeadlessHost host(script_of("text " + (dir / "no" / "such" / "t.txt").string() + "\n"),
                      write_snap);
    m.host = &host;
    {
        MachineScope scope(m);
        m.wait({WaitKind::delay, 10});
    }
    m.host = nullptr;
    EXPECT_EQ(host.failed_dumps(), 1);
}

// Samples the keyboard at 50 ms steps: shift flags, port 60h, Ctrl-Break.
void sample_keyboard() {
    for (int i = 0; i < 4; ++i) {
        wait_for(WaitKind::delay, 50'000);
        seen.shift_flags.push_back(machine().keyboard.shift_flags());
        seen.port_60h.push_back(machine().keyboard.last_scan_code);
        seen.break_seen = seen.break_seen || machine().console.break_pending;
    }
    halt(0);
}

TEST_F(HeadlessClock, HoldAndReleaseMoveShiftFlagsAndPort60h) {
    EXPECT_EQ(run(sample_keyboard,
                  script_of("wait 20\nhold Alt\nwait 50\nrelease Alt\nwait 50\nhold Esc\n"
                            "wait 50\nkey Ctrl+Break\n")),
              0);
    ASSERT_EQ(seen.shift_flags.size(), 4u);
    EXPECT_NE(seen.shift_flags[0] & shift::alt, 0); // 50 ms: Alt down
    EXPECT_EQ(seen.shift_flags[1] & shift::alt, 0); // 100 ms: up again
    EXPECT_EQ(seen.port_60h[0], 0x38);              // Alt's make code
    EXPECT_EQ(seen.port_60h[1], 0x38 | 0x80);       // and its break code
    EXPECT_EQ(seen.port_60h[2], 0x01);              // Esc held down
    EXPECT_TRUE(seen.break_seen);
}

// The console's own waits: a delay, then a blocking key read of an extended key.
void console_program() {
    write_text("ready");
    delay(200);
    seen.times_us.push_back(machine().now_us);
    seen.keys.push_back(static_cast<std::uint8_t>(readkey()));
    seen.keys.push_back(static_cast<std::uint8_t>(readkey()));
    seen.times_us.push_back(machine().now_us);
    halt(0);
}

TEST_F(HeadlessClock, ConsoleDelayAndReadKeyFollowTheScript) {
    EXPECT_EQ(run(console_program, script_of("wait 900\nkey Down\n")), 0);
    EXPECT_EQ(seen.keys, (std::vector<std::uint16_t>{0, 80}));
    ASSERT_EQ(seen.times_us.size(), 2u);
    EXPECT_EQ(seen.times_us[0], 200'000u);
    EXPECT_EQ(seen.times_us[1], 900'000u);
}

} // namespace
} // namespace vorlane
