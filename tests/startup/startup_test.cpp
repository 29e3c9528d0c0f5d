// The magazine's life from entry to exit code, run headless as a reader
// would start it: the start-up lines, the machine checks, the faults that
// end it early, and the orderly end on the end screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "formats/article_file.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::article_file_for;
using testing::read_text_dump;
using testing::run_magazine;
using testing::RunOptions;
using testing::ScratchDir;

const std::string small_issue = "article0\r\n1\r\n|15hello|07\r\n";

bool trace_has(const std::vector<std::string>& trace, const std::string& event) {
    for (const auto& line : trace) {
        if (line.find(event) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(StartUp, MissingArticleFileWritesThreeLinesAndLeavesTheWorkingCopy) {
    ScratchDir dir;
    dir.write("vorlane.q9!", "left by an earlier run");
    const auto run = run_magazine(dir, {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows[0], "something is afoot [watson]...");
    EXPECT_EQ(run.rows[1], "...the [vorlane emag] pack review file can't be found!");
    EXPECT_EQ(run.rows[2], "contact the editors over this little error...");
    EXPECT_EQ(run.rows[3], "");
    EXPECT_EQ(dir.read("vorlane.q9!"), "left by an earlier run");
}

// The start-up lines as they stand before the fade, for each machine.
struct MachineLinesCase {
    const char* name;
    std::optional<WindowsVersion> windows;
    const char* windows_line; // row 7; empty for plain DOS
};

class StartUpLines : public ::testing::TestWithParam<MachineLinesCase> {};

TEST_P(StartUpLines, ShowTheMachineItFound) {
    ScratchDir dir;
    dir.write("vorlane.001", article_file_for(small_issue));
    const auto dump = dir / "lines.txt";
    RunOptions options;
    options.script = "wait 1100\ntext " + dump.string() + "\n";
    const auto windows = GetParam().windows;
    options.profile = [windows](MachineProfile& p) { p.windows = windows; };
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 124);
    const auto rows = read_text_dump(dump);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], "[init_datafile] running...");
    EXPECT_EQ(rows[1], "decoding data file...");
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(rows[3], "file successfully decoded!");
    EXPECT_EQ(rows[4], "");
    EXPECT_EQ(rows[5], "memavail: 400000");
    EXPECT_EQ(rows[6], GetParam().windows_line);
    EXPECT_EQ(rows[7], "");
}

INSTANTIATE_TEST_SUITE_P(
    Machines, StartUpLines,
    ::testing::Values(MachineLinesCase{"PlainDos", std::nullopt, ""},
                      MachineLinesCase{"Windows310", WindowsVersion{3, 10},
                                       "\u25a0 windows running... [version 3.10]"},
                      MachineLinesCase{"Windows95", WindowsVersion{4, 0},
                                       "\u25a0 windows 95 running... [version 4.0]"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(StartUp, NoVgaStopsAfterDecodingAndRemovesTheWorkingCopy) {
    ScratchDir dir;
    dir.write("vorlane.001", article_file_for(small_issue));
    RunOptions options;
    options.profile = [](MachineProfile& p) { p.vga = false; };
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows[3], "file successfully decoded!");
    EXPECT_EQ(run.rows[4], "");
    EXPECT_EQ(run.rows[5], "no vga monitor found...");
    EXPECT_FALSE(dir.exists("vorlane.q9!"));
    EXPECT_FALSE(dir.exists("vorlane.ini"));
    EXPECT_FALSE(trace_has(run.trace, "vorlane.ini"));
}

// The working copies that article files of the edge sizes give. The run is
// stopped in the menu, so the working copy is still there to look at.
struct WorkingCopyCase {
    const char* name;
    std::string article;
    std::string expected;
};

std::string text_of(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += static_cast<char>('a' + i % 26);
    }
    return s;
}

class WorkingCopy : public ::testing::TestWithParam<WorkingCopyCase> {};

TEST_P(WorkingCopy, IsTheUnscrambledText) {
    ScratchDir dir;
    dir.write("vorlane.001", GetParam().article);
    RunOptions options;
    options.script = "wait 3000\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 124);
    EXPECT_EQ(dir.read("vorlane.q9!"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WorkingCopy,
    ::testing::Values(WorkingCopyCase{"Empty", "", ""}, WorkingCopyCase{"ModeByteOnly", "\x2A", ""},
                      WorkingCopyCase{"OneBlock", article_file_for(text_of(4000)), text_of(4000)},
                      WorkingCopyCase{"AcrossBlocks", article_file_for(text_of(9001)),
                                      text_of(9001)},
                      WorkingCopyCase{"Masked",
                                      std::string("\xD3") + static_cast<char>('h' ^ 0xA7) +
                                          static_cast<char>('i' ^ 0xA7),
                                      "hi"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Faults while the working copy is made end in the error report, exit code 1.
TEST(StartUp, ArticleFileThatIsADirectoryReportsFileNotOpen) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "vorlane.001");
    const auto run = run_magazine(dir, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.rows[0], "[vuzaz ezozari] error: file not open");
    EXPECT_EQ(run.rows[1],
              "please contact the coder at: quenrid@vorlane.example about this problem...");
    EXPECT_EQ(dir.read("vorlane.q9!"), "");
}

TEST(StartUp, FullDiskReportsDiskWriteError) {
    ScratchDir dir;
    dir.write("vorlane.001", article_file_for(small_issue));
    RunOptions options;
    options.profile = [](MachineProfile& p) { p.disk_free_bytes = 10; };
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.rows[0], "[vuzaz ezozari] error: disk write error");
    EXPECT_TRUE(trace_has(run.trace, "error report 101"));
}

// A link where the working copy goes (one shipped in an issue archive, say)
// is never written through: its target elsewhere stays as it was, the
// create is refused with access denied and the start-up ends in the error
// report (the copy that never opened then reports "file not open").
TEST(StartUp, AWorkingCopyThatIsALinkIsNeverWrittenThrough) {
    ScratchDir dir;
    ScratchDir elsewhere;
    dir.write("vorlane.001", article_file_for(small_issue));
    elsewhere.write("precious.txt", "kept");
    std::filesystem::create_symlink(elsewhere / "precious.txt", dir / "vorlane.q9!");
    const auto run = run_magazine(dir, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(elsewhere.read("precious.txt"), "kept");
    EXPECT_TRUE(trace_has(run.trace, "file failed vorlane.q9! 5"));
    EXPECT_EQ(run.rows[0], "[vuzaz ezozari] error: file not open");
}

TEST(StartUp, CtrlBreakDuringStartUpEndsWith255AndKeepsTheWorkingCopy) {
    ScratchDir dir;
    dir.write("vorlane.001", article_file_for(small_issue));
    // During the pause after "file successfully decoded!": the next console
    // write, the line end before the memory line, gives way to the break.
    RunOptions options;
    options.script = "wait 300\nkey Ctrl+Break\nwait 1000\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.rows[3], "file successfully decoded!");
    EXPECT_EQ(run.rows[4], "^C");
    EXPECT_EQ(dir.read("vorlane.q9!"), small_issue);
}

TEST(StartUp, EscWhileDecodingDeletesTheWorkingCopy) {
    ScratchDir dir;
    dir.write("vorlane.001", article_file_for(text_of(20000)));
    // Esc waits in the keyboard buffer before the first block is read.
    RunOptions options;
    options.script = "wait 20\nkey Esc\nwait 1000\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 124);
    EXPECT_FALSE(dir.exists("vorlane.q9!"));
}

// Alt+] is 0 and 27: its second code, read at the next block, is no Esc.
TEST(StartUp, AKeyWhoseSecondCodeIsEscKeepsTheWorkingCopy) {
    ScratchDir dir;
    dir.write("vorlane.001", article_file_for(text_of(20000)));
    RunOptions options;
    options.script = "wait 20\nkey Alt+]\nwait 1000\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 124);
    EXPECT_EQ(dir.read("vorlane.q9!"), text_of(20000));
}

// A key with two codes typed while the article file is decoded: the
// decoder takes one code per 4000-byte block, so a key that arrives before
// the last block leaves its second code for the console to hand out next.
// Start-up drops it with the rest of the keys typed before the menu, and the
// menu acts on none of them.
struct DecodingKeyCase {
    const char* name;
    bool built_issue; // the issue as built; else a 13-byte article file
    const char* key;
    const char* then; // keys typed on the menu afterwards ("" for none)
};

class KeyTypedWhileDecoding : public ::testing::TestWithParam<DecodingKeyCase> {};

constexpr unsigned decoding_starts_ms = 100; // the pause after "decoding data file..."

TEST_P(KeyTypedWhileDecoding, NeverReachesTheMainMenu) {
    const DecodingKeyCase& c = GetParam();
    ScratchDir dir;
    unsigned key_ms = 50; // before the only block is read
    if (c.built_issue) {
        std::filesystem::copy_file(std::string(VORLANE_BUILT_ISSUE) + "/vorlane.001",
                                   dir / "vorlane.001");
        // One key test a block, each after a poll step of the clock: the key
        // comes in the poll of the last block (the read that is short).
        const auto text_bytes = std::filesystem::file_size(dir / "vorlane.001") - 1;
        const auto blocks = static_cast<unsigned>(text_bytes / 4000 + 1);
        key_ms = decoding_starts_ms + blocks * static_cast<unsigned>(key_poll_step_us / 1000);
    } else {
        dir.write("working.txt", "article0\r\n\r\n");
        ASSERT_EQ(testing::run_issue_tool("pack " + (dir / "working.txt").string() + " " +
                                          (dir / "vorlane.001").string()),
                  0);
        ASSERT_EQ(std::filesystem::file_size(dir / "vorlane.001"), 13u);
    }
    dir.write("vorlane.ini", ";\r\nmenu_animation=on\r\nscreen_saver_active=off\r\n");
    RunOptions options;
    options.script = "wait " + std::to_string(key_ms) + "\nkey " + c.key + "\nwait " +
                     std::to_string(12000 - key_ms) + "\n";
    if (std::string(c.then).empty()) {
        options.script += "wait 3000\n";
    } else {
        options.script += "key " + std::string(c.then) + "\nwait 3000\n";
    }
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 124);
    ASSERT_EQ(run.rows.size(), 25u);
    EXPECT_NE(run.rows[5].find("  editor notes  "), std::string::npos) << "the menu is not up";
    for (const auto& row : run.rows) {
        EXPECT_EQ(row.find("press any key"), std::string::npos) << "the help page is up";
    }
    EXPECT_FALSE(trace_has(run.trace, "saver"));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTypedWhileDecoding,
    ::testing::Values(DecodingKeyCase{"F1", false, "F1", ""},
                      DecodingKeyCase{"AltS", false, "Alt+S", ""},
                      DecodingKeyCase{"F1AtTheLastBlockOfTheIssue", true, "F1", ""},
                      // Ctrl+PgDn's second code is a "v": no hidden word from it.
                      DecodingKeyCase{"CtrlPgDnThenElko", false, "Ctrl+PgDn", "e l k o"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

std::string settings_file(const std::string& font) {
    return ";\r\nmenu_animation=on\r\ntimer_animation=on\r\nfont_number=" + font +
           "\r\nscreen_saver_active=off\r\n";
}

TEST(StartUp, OrderlyEndLeavesTheEndScreen) {
    ScratchDir dir;
    dir.write("vorlane.001", article_file_for(small_issue));
    dir.write("vorlane.ini", settings_file("3"));
    // Start-up 1.5 s, the intro about 8.6 s; then the menu, and Esc leaves it.
    RunOptions options;
    options.script = "wait 12000\nkey Esc\nwait 3000\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(dir.exists("vorlane.q9!"));
    const Machine& m = *run.machine;
    // The title on row 22 from column 8.
    EXPECT_EQ(run.rows[21], std::string(7, ' ') +
                                "[v      o      r      l      a      n      e       emag v1.0a]");
    // The cursor shown at column 1 of row 23.
    EXPECT_EQ(m.memory.read8(bda::segment, bda::cursor_position), 0);
    EXPECT_EQ(m.memory.read8(bda::segment, bda::cursor_position + 1), 22);
    EXPECT_FALSE(m.vga.crtc.cursor_off);
    // The standard font in 9-dot cells, and the palette as it was.
    EXPECT_FALSE(m.vga.sequencer.eight_dot);
    Machine fresh(MachineProfile{});
    EXPECT_TRUE(std::equal(m.vga.dac.entries.begin(), m.vga.dac.entries.begin() + 64,
                           fresh.vga.dac.entries.begin()))
        << "the palette of entries 0-63 is not the standard one";
    EXPECT_EQ(m.vga.font, fresh.vga.font);
}

} // namespace
} // namespace vorlane
