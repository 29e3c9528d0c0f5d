// The section loader on small working copies: the name match, the count
// rules, the line rules, the buffer cleared before each load, and the two
// ways the program stops over the working copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/sections.h"
#include "formats/issue_files.h"
#include "platform/console.h"
#include "startup/error_report.h"
#include "support/magazine_run.h"
#include "support/page_checks.h"

namespace vorlane {
namespace {

// The test bodies and the entry functions share these globals: load_entry takes no arguments, so a
// case sets the names before run_magazine and reads the copied lines and count after it returns.
const char* first_load = nullptr; // a section loaded before the one looked at
const char* load_name = "article1";
std::vector<std::string> loaded_lines;
std::int16_t loaded_count = -1;

// Every buffer line is filled with text first, so a line that a load fails to clear shows up as
// "left over" instead of passing as empty. The optional first load then leaves the lines of
// another section in the buffer for the second load to remove.
void load_entry() {
    for (auto& line : LineBuffer) {
        line = "left over";
    }
    if (first_load != nullptr) {
        load_section(first_load);
    }
    load_section(load_name);
    // The buffer and the count are copied inside the run, because the checks happen only after
    // run_magazine has returned.
    loaded_lines.assign(LineBuffer.begin(), LineBuffer.end());
    loaded_count = section_line_count;
}

struct LoadCase {
    const char* name;
    std::string working_copy;
    std::int16_t count;
    std::vector<std::string> lines; // lines 1.. of the buffer; the rest must be empty
    // Names a section to load first in the same run. The default of null lets the other cases
    // leave it out.
    const char* before = nullptr;
};

std::string numbered_lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    return text;
}

std::vector<std::string> numbered(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    return lines;
}

TEST(LoadSection, FollowsTheNameCountAndLineRules) {
    const std::string long_line = std::string(255, 'a') + std::string(45, 'b');
    const std::vector<LoadCase> cases = {
        {"count 0", "article1\r\n0\r\nnot read\r\n", 0, {}},
        {"blanks, the count and a word", "article1\r\n  17 word\r\n" + numbered_lines(1, 20), 17,
         numbered(1, 17)},
        {"empty lines and a tab before the count",
         "article1\r\n\r\n\r\n\t 3\r\na\r\nb\r\nc\r\nd\r\n",
         3,
         {"a", "b", "c"}},
        {"only the exact name matches",
         "article10\r\n1\r\nten\r\nArticle1\r\n1\r\ncapital\r\narticle1 \r\n1\r\nblank\r\n"
         " article1\r\n1\r\nlead\r\narticle1\r\n1\r\none\r\n",
         1,
         {"one"}},
        {"the first matching line wins, inside another section",
         "article2\r\n4\r\nintro\r\narticle1\r\n2\r\ninside\r\narticle1\r\n1\r\nreal\r\n",
         2,
         {"inside", "article1"}},
        {"a long line keeps 255 characters",
         "article1\r\n2\r\n" + long_line + "\r\nnext\r\n",
         2,
         {std::string(255, 'a'), "next"}},
        {"carriage returns alone end lines; a lone line feed is a character",
         "article1\r2\rone\rtwo\nstill two\rthree\r",
         2,
         {"one", "two\nstill two"}},
        {"Ctrl-Z ends the file", "article1\r\n3\r\none\r\ntwo\x1Athree\r\n", 3, {"one", "two"}},
        {"the file ends after the name line", "article1\r\n", 0, {}},
        {"the file ends on the name", "article1", 0, {}},
        {"the file ends before N lines", "article1\r\n5\r\na\r\nb", 5, {"a", "b"}},
        {"a name the issue lacks reads as empty", "article2\r\n1\r\nx\r\n", 0, {}},
        {"a count over 150 keeps 150 lines", "article1\r\n200\r\n" + numbered_lines(1, 200), 150,
         numbered(1, 150)},
        {"a negative count reads as empty", "article1\r\n-3\r\na\r\n", 0, {}},
        {"a short section after a long one",
         "pack1\r\n40\r\n" + numbered_lines(1, 40) + "article1\r\n2\r\nshort\r\nsection\r\n",
         2,
         {"short", "section"},
         "pack1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScratchDir dir;
        dir.write(std::string(working_copy_name), c.working_copy);
        testing::RunOptions options;
        options.entry = load_entry;
        first_load = c.before;
        load_name = "article1";
        // No case expects -1, so a run that ends before the count is copied cannot pass on the
        // value of the case before it.
        loaded_count = -1;
        const auto run = run_magazine(dir, options);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(loaded_count, c.count);
        ASSERT_EQ(loaded_lines.size(), 150u);
        for (std::size_t i = 0; i < loaded_lines.size(); ++i) {
            const std::string expected = i < c.lines.size() ? c.lines[i] : "";
            ASSERT_EQ(loaded_lines[i], expected) << "line " << i + 1;
        }
        // The file is opened once a load and closed again.
        const auto opened = testing::trace_times(run.trace, "file opened vorlane.q9!");
        EXPECT_EQ(opened.size(), c.before != nullptr ? 2u : 1u);
    }
}

std::vector<std::string> first_lines;

// The order of these 28 calls must match the order of the names list in the test below, since
// results and names are compared by position. The last call, pack index 12, pairs with "special"
// at position 27.
void every_index_entry() {
    first_lines.clear();
    for (std::uint8_t i = 0; i <= 15; ++i) {
        load_article_section(i);
        first_lines.push_back(LineBuffer[0]);
    }
    for (std::uint8_t i = 1; i <= 12; ++i) {
        load_pack_section(i);
        first_lines.push_back(LineBuffer[0]);
    }
}

TEST(LoadSection, EachIndexLoadsItsOwnName) {
    std::vector<std::string> names;
    for (int i = 0; i <= 15; ++i) {
        names.push_back("article" + std::to_string(i));
    }
    for (int i = 1; i <= 11; ++i) {
        names.push_back("pack" + std::to_string(i));
    }
    names.push_back("special");
    // Written in reverse so that a prefix ("article1" in "article10") cannot pass for a match.
    std::string copy;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        copy += *it + "\r\n1\r\ntext of " + *it + "\r\n";
    }
    testing::ScratchDir dir;
    dir.write(std::string(working_copy_name), copy);
    testing::RunOptions options;
    options.entry = every_index_entry;
    const auto run = run_magazine(dir, options);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(first_lines.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(first_lines[i], "text of " + names[i]);
    }
}

// Shared by the two tests in which the load does not return. "menu" marks where the cursor stood
// before the load, and "after the load" would reach the screen only if load_section came back.
void reported_load_entry() {
    install_error_report();
    clrscr();
    gotoxy(5, 3);
    write_text("menu");
    load_section("article1");
    write_text("after the load");
}

// Leading digits are not enough: "17abc" stops the program, whereas "17 word" in the table above
// loads 17 lines because a blank ends the number.
TEST(LoadSection, ACountThatIsNoNumberIsRunTimeError106) {
    testing::ScratchDir dir;
    dir.write(std::string(working_copy_name), "article1\r\n17abc\r\none\r\n");
    testing::RunOptions options;
    options.entry = reported_load_entry;
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(testing::trace_times(run.trace, "runtime error 106").empty());
    EXPECT_FALSE(testing::trace_times(run.trace, "error report 106").empty());
    bool reported = false;
    for (const auto& row : run.rows) {
        reported = reported || row.find("invalid numeric format") != std::string::npos;
        // Checked on each row, so the marker text cannot hide anywhere on the screen.
        EXPECT_EQ(row.find("after the load"), std::string::npos);
    }
    EXPECT_TRUE(reported);
}

// The directory is left empty on purpose. The message starts at the cursor, directly behind
// "menu", which gotoxy(5, 3) put after four blanks on the third row, rows[2] here. The error
// report is installed in this run too, yet a stop with exit code 0 must not trigger it.
TEST(LoadSection, AMissingWorkingCopyStopsWithTwoLinesAndExitCode0) {
    testing::ScratchDir dir;
    testing::RunOptions options;
    options.entry = reported_load_entry;
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.rows.size(), 25u);
    EXPECT_EQ(run.rows[2], "    menusomething is afoot watson...");
    EXPECT_EQ(run.rows[3], "..the vorlane veda data file can't be found!");
    EXPECT_EQ(run.rows[4], "");
    EXPECT_FALSE(testing::trace_times(run.trace, "exit 0").empty());
    EXPECT_TRUE(testing::trace_times(run.trace, "error report 0").empty());
}

} // namespace
} // namespace vorlane
