/*
 * Runs TextFile against host files in a fresh temporary directory and compares the lines, numbers
 * and error codes it gives. The fixture makes its machine current through scope_, so the free
 * functions io_result and set_io_checking act on that machine while a test runs. Input is laid
 * down byte for byte with put, and written files are read back raw with get, so line ends and
 * Ctrl-Z are checked exactly. A TextFile is named with assign, opened with reset or rewrite, used,
 * and then closed. Errors arrive either as a code from io_result, with I/O checking off, or as a
 * thrown RunTimeError.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/dos.h"
#include "platform/machine.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A machine whose magazine directory is a fresh temporary directory.
class TextFileTest : public ::testing::Test {
  protected:
    TextFileTest() : dir_(make_directory()), machine_(profile()), scope_(machine_) {}
    ~TextFileTest() override {
        // The error_code overload reports a failed removal through ec instead of throwing, since
        // an exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The process id keeps test programs running side by side apart, and the counter does the same
    // for calls within one process: process 812 gets vorlane-text-812-0, then vorlane-text-812-1.
    static fs::path make_directory() {
        static std::atomic<int> counter{0};
        const fs::path dir =
            fs::temp_directory_path() / ("vorlane-text-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter.fetch_add(1)));
        fs::create_directories(dir);
        return dir;
    }
    // Called from the constructor's initializer list, so it may use only dir_, the one member that
    // exists by then.
    MachineProfile profile() const {
        MachineProfile p;
        p.directory = dir_;
        return p;
    }
    // Binary mode keeps CR, LF and Ctrl-Z as given. The unnamed stream is destroyed at the end of
    // the statement, which closes the file, so a following reset sees all the bytes.
    void put(const std::string& bytes, const std::string& name = "in.txt") const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The settings reader's loop: a line, then another until the end.
    std::vector<std::string> read_lines(const std::string& bytes) {
        put(bytes);
        TextFile f;
        f.assign("in.txt");
        f.reset();
        std::vector<std::string> lines;
        // The test comes after the read, so even an empty file yields one line. The limit of 100
        // ends the loop should eof() never turn true.
        do {
            lines.push_back(f.read_line());
        } while (!f.eof() && lines.size() < 100);
        f.close();
        return lines;
    }

    // Members are built in this order whatever the initializer list says: the directory must exist
    // before the profile names it, and the machine before the scope refers to it. Moving one of
    // them breaks the fixture.
    fs::path dir_;
    Machine machine_;
    MachineScope scope_;
};

// A file keeps to the machine it was made on, whichever machine runs later:
// its directory, and its I/O failures recorded there.
TEST_F(TextFileTest, AFileKeepsToTheMachineItWasMadeOn) {
    put("first line\r\n");
    TextFile text;
    ByteFile bytes;
    // Declared before the other machine and so destroyed after it: the directory is removed only
    // once that machine is gone.
    struct OtherDir {
        fs::path path = make_directory();
        ~OtherDir() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } other_dir;
    MachineProfile other_profile;
    other_profile.directory = other_dir.path;
    Machine other(other_profile);
    // With checking off here, the failed open below is kept as a code for io_result instead of
    // being thrown.
    machine_.dos.io_checking = false;
    {
        // With I/O checking on there, a failure on the other machine would stop it.
        MachineScope other_runs(other);
        // Both files were made while machine_ was current, but are named and opened under the
        // other one. in.txt exists only in the first directory, so reading its line shows which
        // directory was used.
        text.assign("in.txt");
        text.reset();
        bytes.assign("missing.bin");
        bytes.reset();
        EXPECT_EQ(text.read_line(), "first line");
    }
    EXPECT_EQ(io_result(), dos_error::file_not_found);
}

TEST_F(TextFileTest, LineRules) {
    const std::string long_line(300, 'x');
    const std::string chunk_edge(4095, 'e'); // CR as the last byte of the first host read
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Two cases traced: in "one\r\n\ntwo" the CR ends "one" and takes one LF with it, so the
    // second LF starts the next line; in "one\r\r\n" the second CR ends an empty line and takes
    // the LF, which leaves nothing for a third line.
    const std::vector<Case> cases{
        {"CR LF ends lines", "one\r\ntwo\r\n", {"one", "two"}},
        {"CR alone ends a line", "one\rtwo", {"one", "two"}},
        {"a lone LF is a character", "one\ntwo\r\n", {"one\ntwo"}},
        {"LF before CR is a character", "one\n\rtwo", {"one\n", "two"}},
        {"only one LF belongs to the CR", "one\r\n\ntwo", {"one", "\ntwo"}},
        {"empty lines", "one\r\n\r\n\rtwo", {"one", "", "", "two"}},
        {"CR CR LF", "one\r\r\n", {"one", ""}},
        {"Ctrl-Z ends the file", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        {"Ctrl-Z right after a line end", "one\r\n\x1A", {"one"}},
        {"empty file is one empty line", "", {""}},
        {"no line end at the end", "one", {"one"}},
        {"300 characters keep 255", long_line + "\r\nnext\r\n", {long_line.substr(0, 255), "next"}},
        {"255 characters are whole",
         long_line.substr(0, 255) + "\rnext",
         {long_line.substr(0, 255), "next"}},
        {"CR LF split across host reads",
         chunk_edge + "\r\nnext",
         {chunk_edge.substr(0, 255), "next"}},
        {"nul bytes are characters", "a\0b\r\n"s, {"a\0b"s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read_lines(c.bytes), c.lines);
    }
}

TEST_F(TextFileTest, ReadingAtTheEndGivesEmptyLinesAndStaysAtTheEnd) {
    put("one\x1Atwo");
    TextFile f;
    f.assign("in.txt");
    f.reset();
    EXPECT_FALSE(f.eof());
    EXPECT_EQ(f.read_line(), "one");
    EXPECT_TRUE(f.eof());
    // Reading past the end is no error: a line comes back empty, a skip does nothing, a number is
    // 0, and the "two" behind the Ctrl-Z is never reached.
    EXPECT_EQ(f.read_line(), "");
    f.skip_line();
    EXPECT_EQ(f.read_integer(), 0);
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(io_result(), 0);
}

TEST_F(TextFileTest, SkipLineDropsTheRestOfTheLine) {
    put("first part\r\nsecond\nsame\rthird");
    TextFile f;
    f.assign("in.txt");
    f.reset();
    // The first skip stops after CR LF. The second passes over the lone LF, which ends no line,
    // and stops after the CR behind "same".
    f.skip_line();
    f.skip_line();
    EXPECT_EQ(f.read_line(), "third");
}

// Numbers as the section loader reads a count: read(n), then readln.
TEST_F(TextFileTest, IntegerReading) {
    struct Case {
        const char* what;
        std::string bytes;
        std::int32_t value;
        std::uint16_t code;              // 0, or the error the read gives
        std::optional<std::string> rest; // read_line right after the number
    };
    // Results must fit 16 signed bits, so 32767 passes while 32768 and $8000, the same number,
    // give 106. A number runs to the next blank, control character or end, and is judged whole:
    // "17abc" fails instead of giving 17. Of 33 digits the first 32 are taken, leaving "5". The
    // Ctrl-Z case is split into two literals because "\x1A3" would be read as one longer hex
    // escape.
    const std::vector<Case> cases{
        {"plain", "17", 17, 0, ""},
        {"blanks and a word after", "  17 word\r\nnext", 17, 0, " word"},
        {"blanks, tabs and empty lines before", " \t\r\n\r\n\t 42\r\nnext", 42, 0, ""},
        {"control characters are blanks", "\x01\x1F 8", 8, 0, ""},
        {"letters right after the digits", "17abc\r\n", 0, 106, ""},
        {"empty file", "", 0, 0, ""},
        {"only blank lines", "  \r\n\t\r\n", 0, 0, ""},
        {"Ctrl-Z before the number", "  \x1A 5", 0, 0, ""},
        {"negative", "-5", -5, 0, ""},
        {"plus sign", "+7 ", 7, 0, " "},
        {"hex", "$1F", 31, 0, ""},
        {"lower-case hex", "$ff\r\n", 255, 0, ""},
        {"negative hex", "-$10", -16, 0, ""},
        {"largest", "32767", 32767, 0, ""},
        {"smallest", "-32768", -32768, 0, ""},
        {"too large", "32768", 0, 106, ""},
        {"hex too large", "$8000", 0, 106, ""},
        {"far too large", "99999999999999999999", 0, 106, ""},
        {"sign alone", "-", 0, 106, ""},
        {"dollar alone", "$", 0, 106, ""},
        {"decimal point", "1.5", 0, 106, ""},
        {"C hex", "0x1F", 0, 106, ""},
        {"letters", "seventeen", 0, 106, ""},
        {"number ends at Ctrl-Z",
         "12\x1A"
         "3",
         12, 0, ""},
        {"at most 32 characters", std::string(32, '0') + "5\r\n", 0, 0, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.bytes);
        for (const bool checking : {false, true}) {
            SCOPED_TRACE(checking ? "checking on" : "checking off");
            set_io_checking(checking);
            TextFile f;
            f.assign("in.txt");
            f.reset();
            // No case expects -1, so a value that was never assigned shows up as a mismatch.
            std::int32_t value = -1;
            std::uint16_t code = 0;
            try {
                value = f.read_integer();
                code = io_result();
            } catch (const RunTimeError& e) {
                // An exception is right only with checking on. The value is then set to 0 by hand,
                // to match what the read returns with checking off.
                EXPECT_TRUE(checking);
                code = e.code;
                value = 0;
            }
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(code, c.code);
            if (c.rest) {
                EXPECT_EQ(f.read_line(), *c.rest);
            }
        }
    }
}

TEST_F(TextFileTest, WritingEndsLinesWithCrLf) {
    const std::string long_text(1000, 'w'); // more than the buffer holds
    TextFile f;
    f.assign("out.txt");
    f.rewrite();
    f.write("key=");
    f.write_line("on");
    f.write_line("");
    f.write_line(long_text);
    f.write("tail");
    f.close();
    // The last write has no line end and close adds none, nor a Ctrl-Z. The 1000 characters are
    // stored whole, as the limit of 255 applies to reading alone.
    EXPECT_EQ(get("out.txt"), "key=on\r\n\r\n" + long_text + "\r\ntail");

    // The name survives the close, so no second assign is needed.
    f.reset();
    EXPECT_EQ(f.read_line(), "key=on");
    EXPECT_EQ(f.read_line(), "");
    EXPECT_EQ(f.read_line(), long_text.substr(0, 255));
    EXPECT_EQ(f.read_line(), "tail");
    EXPECT_TRUE(f.eof());
}

TEST_F(TextFileTest, RewriteReplacesTheFile) {
    // Longer than the new content: if the old bytes were not cut off, they would follow the 7 new
    // ones.
    put(std::string(500, 'o'), "out.txt");
    TextFile f;
    f.assign("out.txt");
    f.rewrite();
    f.write_line("short");
    f.close();
    EXPECT_EQ(get("out.txt"), "short\r\n");
}

// A write failure is never lost: reported at the write that fills the
// buffer or at the close that writes the rest; the file is closed then.
TEST_F(TextFileTest, FullDiskIsReportedOnCloseAndTheFileIsClosed) {
    machine_.profile.disk_free_bytes = 0;
    TextFile f;
    f.assign("full.ini");
    f.rewrite();
    // These 19 bytes fit the buffer, so the write itself succeeds and the full disk is met only at
    // the close.
    f.write_line("menu_animation=on");
    try {
        f.close();
        // Without this a close that loses the data silently would pass, because the code is
        // checked only in the catch block.
        ADD_FAILURE() << "no run-time error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.code, 101);
    }
    EXPECT_FALSE(f.is_open());
}

TEST_F(TextFileTest, EofOnAFileThatIsNotForReading) {
    set_io_checking(false);
    TextFile f;
    // True even though the call fails, so a loop that reads until the end stops. The code is 103
    // for a file that is not open and 104 for one open for writing.
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(io_result(), 103);
    f.assign("out.txt");
    f.rewrite();
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(io_result(), 104);
}

TEST_F(TextFileTest, ResetOfAnOpenFileStartsAgain) {
    put("one\r\ntwo\r\n");
    TextFile f;
    f.assign("in.txt");
    f.reset();
    EXPECT_EQ(f.read_line(), "one");
    // Without a close in between, the read position and whatever was buffered of "two" are given
    // up, and no error is recorded.
    f.reset();
    EXPECT_EQ(f.read_line(), "one");
    EXPECT_EQ(io_result(), 0);
}

} // namespace
} // namespace vorlane
