#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/runner.h"

namespace vorlane {
namespace {

// What the program and its exit procedures did, in order.
std::vector<std::string> events;
ExitProcedure before_first = nullptr;
ExitProcedure before_second = nullptr;
ExitProcedure before_third = nullptr;

void note(const std::string& who) {
    events.push_back(who + " " + std::to_string(exit_code()) + (error_pending() ? " error" : ""));
}

// Each exit procedure puts back the one it replaced, as the run time asks.
void first_exit() {
    set_exit_proc(before_first);
    note("first");
}
void second_exit() {
    set_exit_proc(before_second);
    note("second");
}
void third_exit() {
    set_exit_proc(before_third);
    note("third");
}

void install_three() {
    before_first = exit_proc();
    set_exit_proc(first_exit);
    before_second = exit_proc();
    set_exit_proc(second_exit);
    before_third = exit_proc();
    set_exit_proc(third_exit);
}

std::string screen_row(const Machine& m, int row) {
    std::string s;
    const auto text = m.memory.text_memory();
    for (std::size_t column = 0; column < 80; ++column) {
        s += static_cast<char>(text[(static_cast<std::size_t>(row - 1) * 80 + column) * 2]);
    }
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The ways a program ends.
void end_normally() {}
void end_by_halt() {
    halt(3);
}
void end_by_run_time_error() {
    run_error(203);
}
void end_by_ctrl_break() {
    machine().key_queue.push(KeyEvent{KeyEvent::Kind::ctrl_break});
    while (!keypressed()) {
    }
    readkey();
}

template <void (*End)()> void program() {
    clrscr();
    install_three();
    End();
    events.push_back("fell through");
}

struct EndCase {
    const char* name;
    ProgramEntry entry;
    int status;
    std::vector<std::string> events;
    std::string first_row; // what the screen's first row reads afterwards
};

class ExitChain : public ::testing::TestWithParam<EndCase> {
  protected:
    void SetUp() override { events.clear(); }
};

TEST_P(ExitChain, RunsNewestFirstAtEveryEnd) {
    const EndCase& c = GetParam();
    Machine m(MachineProfile{});
    EXPECT_EQ(run_program(m, c.entry), c.status);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(screen_row(m, 1), c.first_row);
    EXPECT_TRUE(m.program.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitChain,
    ::testing::Values(EndCase{"normal_end",
                              program<end_normally>,
                              0,
                              {"fell through", "third 0", "second 0", "first 0"},
                              ""},
                      EndCase{
                          "halt", program<end_by_halt>, 3, {"third 3", "second 3", "first 3"}, ""},
                      EndCase{"run_time_error",
                              program<end_by_run_time_error>,
                              203,
                              {"third 203 error", "second 203 error", "first 203 error"},
                              "Runtime error 203."},
                      EndCase{"ctrl_break",
                              program<end_by_ctrl_break>,
                              255,
                              {"third 255", "second 255", "first 255"},
                              "^C"}),
    [](const auto& test) { return std::string(test.param.name); });

// An exit procedure that reports the error itself takes it over: its exit
// code stands and the run time's own line does not appear.
ExitProcedure before_report = nullptr;

void reporting_exit() {
    set_exit_proc(before_report);
    note("report");
    clear_error();
    set_exit_code(1);
}

void failing_program() {
    clrscr();
    install_three(); // first, second, third
    before_report = exit_proc();
    set_exit_proc(reporting_exit);
    run_error(2);
}

TEST(ExitChainErrors, AnExitProcedureCanTakeOverAFatalError) {
    events.clear();
    Machine m(MachineProfile{});
    EXPECT_EQ(run_program(m, failing_program), 1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"report 2 error", "third 1", "second 1", "first 1"}));
    EXPECT_EQ(screen_row(m, 1), "");
}

// A halt inside an exit procedure ends only that procedure: the ones before
// it still run and see the new code.
void halting_exit() {
    set_exit_proc(before_third);
    note("halting");
    halt(7);
}

void program_with_halting_exit() {
    install_three();
    set_exit_proc(halting_exit); // replaces third_exit, which never runs
}

TEST(ExitChainErrors, HaltInAnExitProcedureGoesOnDownTheChain) {
    events.clear();
    Machine m(MachineProfile{});
    EXPECT_EQ(run_program(m, program_with_halting_exit), 7);
    EXPECT_EQ(events, (std::vector<std::string>{"halting 0", "second 7", "first 7"}));
}

// Switched off (no key can ever come): no exit procedure runs.
void program_waiting_for_ever() {
    install_three();
    readkey();
    events.push_back("read a key");
}

TEST(ExitChainErrors, PowerOffRunsNoExitProcedure) {
    events.clear();
    Machine m(MachineProfile{});
    EXPECT_EQ(run_program(m, program_waiting_for_ever), 124);
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace vorlane
