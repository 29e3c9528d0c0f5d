// The fatal-error report: what a dying magazine leaves on the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "startup/error_report.h"
#include "support/case_names.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::run_magazine;
using testing::RunOptions;
using testing::ScratchDir;

// Carries the code from the test body into die_with_raised_code, which takes no arguments, so a
// test must set it before it calls run_magazine.
std::uint16_t raised_code = 0;

void die_with_raised_code() {
    // The report has to be installed before the error is raised, or the run would end without it.
    install_error_report();
    run_error(raised_code);
}

void end_normally() {
    install_error_report();
}

// first_row is compared with the whole of the top row, so it must hold the complete text and not
// just the message.
struct ReportCase {
    std::uint16_t code;
    const char* first_row;
};

class ErrorReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReport, NamesTheErrorAndEndsWithCode1) {
    ScratchDir dir;
    raised_code = GetParam().code;
    RunOptions options;
    options.entry = die_with_raised_code;
    const auto run = run_magazine(dir, options);
    // The exit status is 1 whatever the code was; the code shows only through the message text.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.rows[0], GetParam().first_row);
    EXPECT_EQ(run.rows[1],
              "please contact the coder at: quenrid@vorlane.example about this problem...");
    EXPECT_EQ(run.rows[2], "");
    EXPECT_EQ(run.rows[3], "");
}

// Code 1 covers a number with no message: the row then stops at the colon.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorReport,
    ::testing::Values(ReportCase{2, "[vuzaz ezozari] error: file not found"},
                      ReportCase{101, "[vuzaz ezozari] error: disk write error"},
                      ReportCase{203, "[vuzaz ezozari] error: heap overflow error"},
                      ReportCase{1, "[vuzaz ezozari] error:"}),
    [](const ::testing::TestParamInfo<ReportCase>& test_case) {
        // GoogleTest allows only letters, digits and underscores in these names and needs them
        // unique, so two cases must not share a code.
        return "code" + std::to_string(test_case.param.code);
    });

TEST(ErrorReport, ColoursTheHeaderAndTheAddress) {
    ScratchDir dir;
    raised_code = 2;
    RunOptions options;
    options.entry = die_with_raised_code;
    const auto run = run_magazine(dir, options);
    const auto& text = run.machine->memory;
    auto attr = [&](int column, int row) {
        // Columns and rows count from 1, and a cell is a character byte followed by its attribute
        // byte. Column 24 of row 1 gives (0 * 80 + 23) * 2 + 1 = 47.
        return text.read8(0xB800,
                          static_cast<std::uint16_t>(((row - 1) * 80 + column - 1) * 2 + 1));
    };
    // "[vuzaz ezozari] error: file not found"
    EXPECT_EQ(attr(1, 1), 0x08);  // [
    // The first letter of each word is brighter (0x0A) than the letter after it (0x02).
    EXPECT_EQ(attr(2, 1), 0x0A);  // v
    EXPECT_EQ(attr(3, 1), 0x02);  // u
    EXPECT_EQ(attr(8, 1), 0x0A);  // e
    EXPECT_EQ(attr(15, 1), 0x08); // ]
    EXPECT_EQ(attr(17, 1), 0x07); // error
    EXPECT_EQ(attr(22, 1), 0x08); // :
    EXPECT_EQ(attr(24, 1), 0x0F); // the message
    // "please contact the coder at: quenrid@vorlane.example ..."
    const int address = 30;
    // The 29 characters before the address put its first letter in column 30; the offsets below
    // count from there. Punctuation is 0x0B, letters 0x03.
    EXPECT_EQ(attr(address, 2), 0x03);      // q
    EXPECT_EQ(attr(address + 7, 2), 0x0B);  // @
    EXPECT_EQ(attr(address + 8, 2), 0x03);  // v
    EXPECT_EQ(attr(address + 15, 2), 0x0B); // .
}

TEST(ErrorReport, DeletesTheStaleFileButNotTheWorkingCopy) {
    ScratchDir dir;
    // Both files share an extension, so a cleanup that went by extension alone would fail here.
    dir.write("veda.q9!", "stale");
    dir.write("vorlane.q9!", "working copy");
    raised_code = 5;
    RunOptions options;
    options.entry = die_with_raised_code;
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(dir.exists("veda.q9!"));
    EXPECT_TRUE(dir.exists("vorlane.q9!"));
}

TEST(ErrorReport, PrintsNothingOnANormalEnd) {
    ScratchDir dir;
    // Put there to show that installing the report deletes nothing by itself; the file goes only
    // when an error is reported.
    dir.write("veda.q9!", "stale");
    RunOptions options;
    options.entry = end_normally;
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows[0], "");
    EXPECT_TRUE(dir.exists("veda.q9!"));
}

} // namespace
} // namespace vorlane
