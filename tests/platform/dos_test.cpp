/*
 * Exercises the DOS-like file, directory, delete and clock services of an emulated machine, using
 * real files in temporary directories. File tests enter a MachineScope first, because ByteFile and
 * TextFile take no machine argument and work on the current one. Failures reach a test in one of
 * two forms, a code that io_result() returns and clears or a thrown RunTimeError, depending on
 * set_io_checking. Directory search, delete and time of day are also driven through interrupt 21h,
 * with results read back from the registers. The clock tests set now_us by hand, so apart from the
 * one that reads the host clock they do not depend on real time.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/registers.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

// The process id keeps test programs running side by side apart, and the counter keeps calls
// within one process apart. fetch_add returns the value before the increment, so the first
// directory of a process ends in "-0".
fs::path make_temp_directory() {
    static std::atomic<int> counter{0};
    const fs::path dir = fs::temp_directory_path() / ("vorlane-dos-" + std::to_string(::getpid()) +
                                                      "-" + std::to_string(counter.fetch_add(1)));
    fs::create_directories(dir);
    return dir;
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are on disk before the next step. Binary mode keeps "\r\n" exactly as passed.
void put_file(const fs::path& dir, const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

MachineProfile profile_in(const fs::path& dir) {
    MachineProfile p;
    p.directory = dir;
    p.start_time_from_host = false;
    return p;
}

// A machine whose magazine directory is a fresh temporary directory.
class DosTest : public ::testing::Test {
  protected:
    DosTest() : dir_(make_temp_directory()), machine_(profile_in(dir_)), scope_(machine_) {}
    // This body runs before the members are destroyed, so the directory goes while the machine
    // still exists. The error_code overload matters because an exception leaving a destructor
    // would end the test program.
    ~DosTest() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void put(const std::string& name, const std::string& bytes) const {
        put_file(dir_, name, bytes);
    }
    // A file that cannot be opened also reads as an empty string, so existence has to be checked
    // separately where it matters.
    std::string get(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Compares the end of a trace line only: the event must follow a space, and whatever stands
    // before that space is ignored. A line equal to the event, with nothing in front, does not
    // count.
    bool traced(const std::string& event) const {
        for (const std::string& line : machine_.trace.lines()) {
            if (line.size() > event.size() && line.ends_with(" " + event)) {
                return true;
            }
        }
        return false;
    }

    // Declaration order is initialisation order: the machine's profile needs the directory, and
    // the scope needs the machine. Destruction runs the other way, so the scope ends before its
    // machine does.
    fs::path dir_;
    Machine machine_;
    MachineScope scope_;
};

// ---- error codes, with I/O checking off and on ----

struct ErrorCase {
    const char* what;
    // One value serves both modes: io_result() must return it with checking off, and the
    // RunTimeError must carry it with checking on.
    std::uint16_t code;
    std::function<void(const fs::path&)> prepare; // may be empty
    std::function<void()> run;                    // the failing operation last
};

std::vector<ErrorCase> error_cases() {
    // machine() is called when the case is prepared, not when the list is built, so the limit
    // lands on the machine that belongs to that case. It therefore has to run inside that
    // machine's scope.
    const auto full_disk = [](const fs::path&) { machine().profile.disk_free_bytes = 0; };
    const auto a_directory = [](const fs::path& dir) { fs::create_directory(dir / "vorlane.001"); };
    return {
        // Only files and directories are DOS's: a pipe or a device is refused
        // (where the host would block or stream for ever), and so is a create
        // that would write wherever a link points.
        {"a pipe under the name", 5,
         [](const fs::path& dir) { ::mkfifo((dir / "pipe.dat").c_str(), 0600); },
         [] {
             ByteFile f;
             f.assign("pipe.dat");
             f.reset();
         }},
        {"a device reached through a link", 5,
         [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "zero.txt"); },
         [] {
             TextFile f;
             f.assign("zero.txt");
             f.reset();
         }},
        {"a create where a link stands", 5,
         [](const fs::path& dir) { fs::create_symlink(dir / "elsewhere.dat", dir / "copy.dat"); },
         [] {
             ByteFile f;
             f.assign("copy.dat");
             f.rewrite();
         }},
        {"missing file",
         2,
         {},
         [] {
             ByteFile f;
             f.assign("nothere.dat");
             f.reset();
         }},
        {"missing text file",
         2,
         {},
         [] {
             TextFile f;
             f.assign("nothere.txt");
             f.reset();
         }},
        {"name with a path",
         3,
         {},
         [] {
             TextFile f;
             f.assign("sub/file.txt");
             f.rewrite();
         }},
        {"name with a backslash",
         3,
         {},
         [] {
             ByteFile f;
             f.assign("sub\\file.txt");
             f.reset();
         }},
        {"parent directory",
         3,
         {},
         [] {
             ByteFile f;
             f.assign("..");
             f.reset();
         }},
        {"directory opened as a byte file", 5, a_directory,
         [] {
             ByteFile f;
             f.assign("vorlane.001");
             f.reset();
         }},
        {"directory opened as a text file", 5, a_directory,
         [] {
             TextFile f;
             // The directory was made in lower case. Getting 5 here rather than 2 shows that the
             // name was matched without regard to case before the open was refused.
             f.assign("VORLANE.001");
             f.reset();
         }},
        {"directory created as a file", 5, a_directory,
         [] {
             ByteFile f;
             f.assign("vorlane.001");
             f.rewrite();
         }},
        {"block write on a full disk", 101, full_disk,
         [] {
             ByteFile f;
             f.assign("full.bin");
             f.rewrite();
             const std::array<std::uint8_t, 3> bytes{1, 2, 3};
             // A block write reports the full disk at once, with no close needed, unlike the short
             // text write in the next case. The rewrite before it has to succeed even with no free
             // space, or its code would come first.
             f.block_write(bytes);
         }},
        {"text written to a full disk, reported on close", 101, full_disk,
         [] {
             TextFile f;
             f.assign("full.bin");
             f.rewrite();
             // One short line stays in the text buffer, so the disk is not touched until close()
             // writes it out.
             f.write_line("x");
             f.close();
         }},
        {"text written to a full disk, reported when the buffer fills", 101, full_disk,
         [] {
             TextFile f;
             f.assign("full.bin");
             f.rewrite();
             // A thousand characters are more than the buffer holds, so the write itself has to go
             // to disk and fail; there is no close in this case.
             f.write(std::string(1000, 'x'));
         }},
        {"block read on a file that did not open",
         103,
         {},
         [] {
             ByteFile f;
             // There is deliberately no reset() here: with checking on it would throw code 2
             // before the read was reached.
             f.assign("nothere.dat");
             std::array<std::uint8_t, 4> buffer{};
             f.block_read(buffer);
         }},
        {"block write on a closed file",
         103,
         {},
         [] {
             ByteFile f;
             f.assign("x");
             const std::array<std::uint8_t, 1> bytes{1};
             f.block_write(bytes);
         }},
        {"close of a closed byte file",
         103,
         {},
         [] {
             ByteFile f;
             f.close();
         }},
        {"seek on a closed file",
         103,
         {},
         [] {
             ByteFile f;
             f.seek(4);
         }},
        {"size of a closed file",
         103,
         {},
         [] {
             ByteFile f;
             f.size();
         }},
        {"line read on a closed text file",
         103,
         {},
         [] {
             TextFile f;
             f.read_line();
         }},
        {"close of a text file closed twice",
         103,
         {},
         [] {
             TextFile f;
             f.assign("twice.txt");
             f.rewrite();
             f.close();
             f.close();
         }},
        {"read on a text file open for writing",
         104,
         {},
         [] {
             TextFile f;
             f.assign("out.txt");
             f.rewrite();
             // The file is open, so the wrong direction has its own code, 104, instead of the 103
             // of a closed file. The opposite mistake, writing to a file open for reading, gives
             // 105.
             f.read_line();
         }},
        {"number read on a text file open for writing",
         104,
         {},
         [] {
             TextFile f;
             f.assign("out.txt");
             f.rewrite();
             f.read_integer();
         }},
        {"write on a text file open for reading", 105,
         [](const fs::path& dir) { put_file(dir, "in.txt", "a\r\n"); },
         [] {
             TextFile f;
             f.assign("in.txt");
             f.reset();
             f.write_line("b");
         }},
        {"reset of a file never assigned",
         102,
         {},
         [] {
             TextFile f;
             // With no name assigned there is nothing to look for, so the code is 102 and not the
             // 2 of a missing file.
             f.reset();
         }},
    };
}

// Each case runs on a machine of its own in a fresh directory.
void run_error_case(const ErrorCase& c, const std::function<void()>& check) {
    SCOPED_TRACE(c.what);
    const fs::path dir = make_temp_directory();
    {
        // The inner block ends the scope and the machine before the directory is removed. Both
        // prepare and check run inside it, so the I/O settings and codes they touch are those of
        // this case.
        Machine m(profile_in(dir));
        MachineScope scope(m);
        // Calling an empty std::function throws bad_function_call, and many cases have nothing to
        // prepare.
        if (c.prepare) {
            c.prepare(dir);
        }
        check();
    }
    fs::remove_all(dir);
}

TEST(DosErrors, AreRecordedWithCheckingOff) {
    for (const ErrorCase& c : error_cases()) {
        run_error_case(c, [&] {
            set_io_checking(false);
            EXPECT_NO_THROW(c.run());
            EXPECT_EQ(io_result(), c.code);
            EXPECT_EQ(io_result(), 0) << "io_result clears the code";
        });
    }
}

TEST(DosErrors, AreRunTimeErrorsWithCheckingOn) {
    for (const ErrorCase& c : error_cases()) {
        // Nothing here turns checking on: a case's fresh machine has to start with it on, even
        // after another test has switched it off for its own machines.
        run_error_case(c, [&] {
            try {
                // When this throws, the file objects inside are destroyed during unwinding, some
                // still open or holding unwritten text. Their destructors must not throw then,
                // since a second exception would terminate the program.
                c.run();
                ADD_FAILURE() << "no run-time error";
            } catch (const RunTimeError& e) {
                EXPECT_EQ(e.code, c.code);
            }
            EXPECT_EQ(io_result(), 0) << "nothing is recorded when the error is raised";
        });
    }
}

// After a failure every later operation is still attempted, and each one
// records its own code in place of the one before.
TEST_F(DosTest, EachFailureReplacesTheCodeBefore) {
    set_io_checking(false);
    ByteFile article;
    article.assign("vorlane.001");
    article.reset();
    std::array<std::uint8_t, 4000> block{};
    EXPECT_EQ(article.block_read(block), 0u);
    EXPECT_EQ(io_result(), 103) << "the read of the file that did not open replaces code 2";

    // The code was cleared by the io_result() above, so this failure records 2 afresh for the
    // check after the rewrite.
    article.reset();
    ByteFile copy;
    copy.assign("vorlane.q9!");
    copy.rewrite(); // succeeds: the code of the failed reset stays
    EXPECT_EQ(io_result(), 2);
    EXPECT_TRUE(fs::exists(dir_ / "vorlane.q9!"));
}

// A file with no write bit is read-only to DOS, for the super-user too.
TEST_F(DosTest, ByteFileOpenedReadOnlyRefusesWrites) {
    put("locked.dat", "abc");
    fs::permissions(dir_ / "locked.dat", fs::perms::owner_read);
    set_io_checking(false);
    ByteFile f;
    f.assign("locked.dat");
    f.reset();
    EXPECT_EQ(io_result(), 0) << "an existing read-only file opens for reading";
    std::array<std::uint8_t, 3> buffer{};
    EXPECT_EQ(f.block_read(buffer), 3u);
    // The file is open and has just been read, so the refused write gives 5, access denied, and
    // not the 103 of a closed file.
    f.block_write(buffer);
    EXPECT_EQ(io_result(), 5);
}

// A name that is a second link to a file outside the folder: creating the
// file under it makes a new file there and leaves the other name's bytes.
TEST_F(DosTest, ACreateWhereAHardLinkStandsLeavesTheOtherNameAlone) {
    const fs::path outside = make_temp_directory();
    set_io_checking(false);
    put_file(outside, "victim.txt", "precious");
    // Hard links work only within one file system, which is why both directories are made under
    // the same temporary root.
    fs::create_hard_link(outside / "victim.txt", dir_ / "vorlane.q9!");
    TextFile copy;
    copy.assign("vorlane.q9!");
    copy.rewrite();
    EXPECT_EQ(io_result(), 0);
    copy.write_line("the working copy");
    // The text may still be in the buffer until the close, so the contents are compared after it.
    copy.close();
    std::ifstream in(outside / "victim.txt", std::ios::binary);
    const std::string victim{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(victim, "precious");
    EXPECT_EQ(get("vorlane.q9!"), "the working copy\r\n");
    // A shared file would still count two links. One link shows that the name now belongs to a
    // file of its own.
    EXPECT_EQ(fs::hard_link_count(dir_ / "vorlane.q9!"), 1u);
    std::error_code ec;
    fs::remove_all(outside, ec);
}

// A file of one name is emptied in place, as DOS's create does.
TEST_F(DosTest, ACreateEmptiesTheFileOfThatName) {
    set_io_checking(false);
    put("copy.dat", "old bytes");
    ByteFile f;
    f.assign("copy.dat");
    f.rewrite();
    EXPECT_EQ(io_result(), 0);
    f.close();
    EXPECT_EQ(get("copy.dat"), "");
}

// ---- names ----

TEST_F(DosTest, NamesMatchWithoutRegardToCase) {
    put("VORLANE.001", "upper");
    ByteFile f;
    f.assign("vorlane.001");
    f.reset();
    std::array<std::uint8_t, 16> buffer{};
    // The buffer is larger than the file, so the count is the file's length. Asserting it also
    // protects the next line, which takes five bytes from the buffer.
    ASSERT_EQ(f.block_read(buffer), 5u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 5), "upper");
    f.close();

    // A rewrite replaces the existing entry instead of making a second one.
    TextFile ini;
    ini.assign("Vorlane.Ini");
    // The file appears after assign() and before rewrite(), so the match against existing entries
    // has to happen at the open, not when the name is assigned.
    put("VORLANE.INI", "old contents");
    ini.rewrite();
    ini.write_line("new");
    ini.close();
    EXPECT_EQ(get("VORLANE.INI"), "new\r\n");
    // The two entries are VORLANE.001 and VORLANE.INI; a third would mean that the rewrite had
    // made a second spelling.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// With no entry to match in any case, the spelling passed to assign() becomes the name on disk.
// Comparing the whole listing also shows that no other entry was left behind.
TEST_F(DosTest, NewFilesKeepTheNameAsGiven) {
    ByteFile f;
    f.assign("MiXed.Q9!");
    f.rewrite();
    f.close();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"MiXed.Q9!"});
}

// Needs a host file system that tells case apart, since both spellings must exist together.
// Capital letters come before small ones in byte order, so DATA.TXT is the answer when neither
// spelling is exact.
TEST_F(DosTest, AnExactSpellingWinsOverOtherCases) {
    put("data.txt", "lower");
    put("DATA.TXT", "upper");
    EXPECT_EQ(machine_.dos.resolve("DATA.TXT"), dir_ / "DATA.TXT");
    EXPECT_EQ(machine_.dos.resolve("data.txt"), dir_ / "data.txt");
    // No exact spelling: the first in byte order, whatever the listing order.
    EXPECT_EQ(machine_.dos.resolve("Data.txt"), dir_ / "DATA.TXT");
}

// ---- directory search ----

TEST_F(DosTest, FindFirstCountsFilesAndDirectories) {
    put("vorlane.ini", "");
    fs::create_directory(dir_ / "vorlane.001");
    // The link leads nowhere, yet the search must find it, so the entry itself counts and not what
    // it points to.
    fs::create_symlink("/nowhere/at/all", dir_ / "dangling");
    struct Case {
        const char* name;
        std::uint16_t attributes;
        bool found;
    };
    const std::array cases{
        Case{"vorlane.ini", dos_attribute::any, true},
        Case{"VORLANE.INI", dos_attribute::any, true},
        Case{"vorlane.001", dos_attribute::any, true},
        Case{"vorlane.001", dos_attribute::directory, true},
        Case{"vorlane.001", 0, false}, // a plain search skips directories
        Case{"vorlane.ini", 0, true},
        Case{"dangling", dos_attribute::any, true},
        Case{"vorlane.002", dos_attribute::any, false},
        Case{"..", dos_attribute::any, false},
        Case{"", dos_attribute::any, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(machine_.dos.find_first(c.name, c.attributes), c.found);
        Registers r;
        // Function 4Eh, find first, goes in the high byte of ax and the attribute mask in cx. Each
        // case is asked twice, by direct call and by interrupt, and the carry flag must be the
        // opposite of the direct answer.
        r.ax = 0x4E00;
        r.cx = c.attributes;
        r.ds_dx_text = c.name;
        machine_.intr(0x21, r);
        EXPECT_EQ(r.carry, !c.found);
        if (!c.found) {
            EXPECT_NE(r.ax, 0);
        }
    }
}

TEST_F(DosTest, FindFirstAnswersWithTheDosCodes) {
    Registers r;
    r.ax = 0x4E00;
    r.cx = dos_attribute::any;
    r.ds_dx_text = "missing";
    machine_.intr(0x21, r);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, dos_error::no_more_files);
    // Fresh registers keep the carry flag and the code of the first call from satisfying the
    // checks on the second.
    r = Registers{};
    r.ax = 0x4E00;
    r.ds_dx_text = "a/b";
    machine_.intr(0x21, r);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, dos_error::path_not_found);
}

// ---- delete ----

TEST_F(DosTest, DeleteRemovesFilesOnly) {
    put("vorlane.q9!", "x");
    fs::create_directory(dir_ / "adir");
    struct Case {
        const char* name;
        std::uint16_t code;
    };
    // The order matters: the first case deletes the file through another spelling, so the second
    // finds nothing and gets 2. A directory gives 5 and a name with a path gives 3.
    const std::array cases{Case{"VORLANE.Q9!", 0}, Case{"vorlane.q9!", 2}, Case{"adir", 5},
                           Case{"a/b", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registers r;
        r.ax = 0x4100;
        r.ds_dx_text = c.name;
        machine_.intr(0x21, r);
        EXPECT_EQ(r.carry, c.code != 0);
        // ax is checked only on failure, when it carries the error code.
        if (c.code != 0) {
            EXPECT_EQ(r.ax, c.code);
        }
    }
    EXPECT_FALSE(fs::exists(dir_ / "vorlane.q9!"));
    EXPECT_TRUE(fs::is_directory(dir_ / "adir"));
    // The trace keeps the spelling the caller used, not the one on disk.
    EXPECT_TRUE(traced("file deleted VORLANE.Q9!"));
}

TEST_F(DosTest, DeleteCutsTheNameAt79Characters) {
    // Both files exist and the longer is the one asked for. Its last six characters are dropped,
    // so the request deletes the 79-character name and leaves the 85-character one.
    const std::string long_name(85, 'n');
    const std::string cut_name = long_name.substr(0, 79);
    put(long_name, "long");
    put(cut_name, "cut");
    EXPECT_EQ(machine_.dos.delete_file(long_name), 0);
    EXPECT_FALSE(fs::exists(dir_ / cut_name));
    EXPECT_TRUE(fs::exists(dir_ / long_name));
}

TEST_F(DosTest, DeleteTakesTheNameUpToItsTerminatingZero) {
    put("vorlane.q9!", "x");
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero and the text after it in the view. A plain literal would be
    // measured up to the zero, and the cut would never be tested.
    EXPECT_EQ(machine_.dos.delete_file("vorlane.q9!\0junk"sv), 0);
    EXPECT_FALSE(fs::exists(dir_ / "vorlane.q9!"));
}

// ---- byte files ----

TEST_F(DosTest, BlockReadWriteAndSeek) {
    std::vector<std::uint8_t> data(10000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The i / 256 term makes neighbouring 256-byte stretches differ. Without it the pattern
        // would repeat, and a read displaced by 256 bytes would look right: data[0] is 0, while
        // data[256] is 1793 modulo 256, which is 1.
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    put("big.dat", std::string(20000, 'z')); // rewrite truncates what was there
    ByteFile out;
    out.assign("big.dat");
    out.rewrite();
    out.block_write(std::span<const std::uint8_t>(data).first(6000));
    out.block_write(std::span<const std::uint8_t>(data).subspan(6000));
    out.close();

    ByteFile in;
    in.assign("big.dat");
    in.reset();
    EXPECT_EQ(in.size(), 10000u);
    std::array<std::uint8_t, 4000> block{};
    std::vector<std::uint8_t> back;
    std::vector<std::uint32_t> counts;
    std::uint32_t count = 0;
    // A short count ends the loop, here the third read with 2000 bytes. A length that was a
    // multiple of 4000 would need one more read, returning 0.
    do {
        count = in.block_read(block);
        counts.push_back(count);
        // Only the first count bytes are new; after the short last read the rest of the block
        // still holds bytes from the read before.
        back.insert(back.end(), block.begin(), block.begin() + count);
    } while (count == block.size());
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{4000, 4000, 2000}));
    EXPECT_EQ(back, data);
    EXPECT_EQ(in.block_read(block), 0u) << "at the end a read gives nothing, and no error";

    // The position is counted in bytes from the start, and seeking must work after the end has
    // been reached. Bytes 5000 and 5002 of the pattern are 203 and 217.
    in.seek(5000);
    ASSERT_EQ(in.block_read(std::span<std::uint8_t>(block).first(3)), 3u);
    EXPECT_EQ(block[0], data[5000]);
    EXPECT_EQ(block[2], data[5002]);
    in.close();
    EXPECT_FALSE(in.is_open());
}

TEST_F(DosTest, FileEventsAreTraced) {
    put("vorlane.001", "m");
    // Needed for the missing file below, whose reset would otherwise throw before the trace is
    // checked.
    set_io_checking(false);
    ByteFile a;
    a.assign("vorlane.001");
    a.reset();
    ByteFile b;
    b.assign("vorlane.q9!");
    b.rewrite();
    ByteFile c;
    c.assign("missing.dat");
    c.reset();
    EXPECT_TRUE(traced("file opened vorlane.001"));
    EXPECT_TRUE(traced("file created vorlane.q9!"));
    EXPECT_TRUE(traced("file failed missing.dat 2"));
}

TEST_F(DosTest, DestroyingAnOpenFileClosesItQuietly) {
    machine_.profile.disk_free_bytes = 0;
    // Checking is still on, so an explicit close() would raise 101 here. The destructor meets the
    // same full disk and must swallow the error.
    EXPECT_NO_THROW({
        TextFile f;
        f.assign("full.txt");
        f.rewrite();
        f.write_line("lost");
    });
    {
        TextFile f;
        // Lifts the limit set above, so the same implicit close can now write its text.
        machine_.profile.disk_free_bytes.reset();
        f.assign("kept.txt");
        f.rewrite();
        f.write_line("kept");
    }
    EXPECT_EQ(get("kept.txt"), "kept\r\n");
    // Still 0 after the lost line as well, so a failed write at destruction leaves no code for an
    // unrelated later check to pick up.
    EXPECT_EQ(io_result(), 0);
}

// ---- time of day ----

TEST(TimeOfDay, StartTimePlusMachineTime) {
    struct Case {
        std::uint32_t start_seconds;
        std::uint64_t now_us;
        TimeOfDay expected;
    };
    // Start and machine time are added, cut down to hundredths and wrapped at 86,400 seconds. For
    // example, 999,999 us reads as 99 hundredths without rounding up, and 23:59:59 plus 1.25 s is
    // 86,400.25 s, which reads 0:00:00.25.
    const std::array cases{
        Case{0, 0, {0, 0, 0, 0}},
        Case{10 * 3600 + 50 * 60 + 20, 15 * 60 * 1'000'000ull, {11, 5, 20, 0}},
        Case{12 * 3600 + 30 * 60, 999'999, {12, 30, 0, 99}},
        Case{23 * 3600 + 59 * 60 + 59, 1'250'000, {0, 0, 0, 25}},     // across midnight
        Case{3600, 3ull * 86'400 * 1'000'000 + 10'000, {1, 0, 0, 1}}, // days later
        Case{86'399, 0, {23, 59, 59, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start_seconds);
        MachineProfile p;
        p.start_time_from_host = false;
        p.start_time_seconds = c.start_seconds;
        Machine m(p);
        m.now_us = c.now_us;
        Registers r;
        // Function 2Ch, get time, returns hour and minute in ch and cl, second and hundredths in
        // dh and dl.
        r.ax = 0x2C00;
        m.intr(0x21, r);
        EXPECT_EQ(r.ch(), c.expected.hour);
        EXPECT_EQ(r.cl(), c.expected.minute);
        EXPECT_EQ(r.dh(), c.expected.second);
        EXPECT_EQ(r.dl(), c.expected.hundredths);
    }
}

// A real clock's time of day steps with the BIOS timer, 1193182 / 65536
// ticks a second (tick n starts at n * 54925.4 us), and says when it steps next.
TEST(TimeOfDay, InTimerTicksStepsWithTheBiosTimer) {
    struct Case {
        std::uint32_t start_seconds;
        std::uint64_t now_us;
        TimeOfDay expected;
        // Measured in machine time since power-on, not in time of day, and rounded up to a whole
        // microsecond: the second tick starts at 54,925.4 us, so 54,926 is the first value at
        // which it can be seen.
        std::uint64_t next_change_us;
    };
    // Ticks are counted from midnight, not from power-on. In the noon case the next step comes at
    // 530,696 us; ticks counted from power-on would have put it at 549,255.
    const std::array cases{
        Case{0, 0, {0, 0, 0, 0}, 54'926},
        Case{0, 54'925, {0, 0, 0, 0}, 54'926},      // the first tick still
        Case{0, 54'926, {0, 0, 0, 5}, 109'851},     // the second starts at 0.0549 s
        Case{0, 999'999, {0, 0, 0, 98}, 1'043'583}, // tick 18 starts at 0.988658 s
        Case{0, 1'000'000, {0, 0, 0, 98}, 1'043'583},
        Case{12 * 3600, 500'000, {12, 0, 0, 47}, 530'696}, // tick 786'530: 43'200.475770 s
        // The day's last tick ends at midnight, where the time of day starts again.
        Case{86'399, 990'000, {23, 59, 59, 96}, 1'000'000},
        Case{86'399, 1'000'000, {0, 0, 0, 0}, 1'054'926},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start_seconds << " s + " << c.now_us << " us");
        MachineProfile p;
        p.start_time_from_host = false;
        p.start_time_seconds = c.start_seconds;
        p.time_of_day_in_timer_ticks = true;
        Machine m(p);
        m.now_us = c.now_us;
        const TimeOfDay t = m.dos.time_of_day();
        EXPECT_EQ(t.hour, c.expected.hour);
        EXPECT_EQ(t.minute, c.expected.minute);
        EXPECT_EQ(t.second, c.expected.second);
        EXPECT_EQ(t.hundredths, c.expected.hundredths);
        EXPECT_EQ(m.dos.next_time_of_day_change(c.now_us), c.next_change_us);
        // Nothing changes before that moment, and the time reads otherwise at it.
        m.now_us = c.next_change_us - 1;
        // The time is worked out from now_us at each call, so moving now_us by hand is enough to
        // look at both sides of the change.
        const TimeOfDay just_before = m.dos.time_of_day();
        EXPECT_EQ(just_before.hundredths, t.hundredths);
        EXPECT_EQ(just_before.second, t.second);
        m.now_us = c.next_change_us;
        const TimeOfDay at = m.dos.time_of_day();
        EXPECT_TRUE(at.hundredths != t.hundredths || at.second != t.second);
    }
}

// The next change of the second, on the virtual clock (every hundredth) and
// on a real clock's timer ticks: the second reads the same just before it
// and otherwise at it, midnight included.
TEST(TimeOfDay, SaysWhenTheSecondChangesNext) {
    struct Case {
        bool in_ticks;
        std::uint32_t start_seconds;
        std::uint64_t now_us;
        std::uint64_t next_change_us;
    };
    // On ticks the second changes late, because the reading stays at the start of the current
    // tick. Tick 36 starts at 1.977 s and still reads second 1, so second 2 first shows at tick
    // 37, at 2.032240 s.
    const std::array cases{
        Case{false, 0, 0, 1'000'000},
        Case{false, 0, 999'999, 1'000'000},
        Case{false, 0, 1'000'000, 2'000'000},
        Case{true, 0, 0, 1'043'583}, // tick 19, the first to start after 1 s
        Case{true, 0, 1'000'000, 1'043'583},
        Case{true, 0, 1'043'583, 2'032'240},    // tick 37
        Case{true, 86'399, 990'000, 1'000'000}, // midnight ends the day's last tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.in_ticks << ": " << c.start_seconds << " s + " << c.now_us << " us");
        MachineProfile p;
        p.start_time_from_host = false;
        p.start_time_seconds = c.start_seconds;
        p.time_of_day_in_timer_ticks = c.in_ticks;
        Machine m(p);
        m.now_us = c.now_us;
        const TimeOfDay t = m.dos.time_of_day();
        EXPECT_EQ(m.dos.next_second_change(c.now_us), c.next_change_us);
        m.now_us = c.next_change_us - 1;
        // Only the second is compared, since the hundredths may have stepped many times in
        // between.
        EXPECT_EQ(m.dos.time_of_day().second, t.second);
        m.now_us = c.next_change_us;
        EXPECT_NE(m.dos.time_of_day().second, t.second);
    }
}

// A loop that waits for a key and reads the time of day each pass (a
// clock) is quiet until the time next reads otherwise: the next tick, or
// for a program that never looks at the hundredths, the next second.
TEST(TimeOfDay, AClockLoopIsQuietUntilWhatItReadsChanges) {
    class Recorder : public Host {
      public:
        // Keeps the first quiet time that lies in the future and ignores later ones, which would
        // belong to later ticks or seconds. Zero means none has been seen yet.
        void wait(Machine& m, WaitRequest request) override {
            if (request.kind == WaitKind::poll && request.quiet_until_us > m.now_us &&
                first_quiet == 0) {
                first_quiet = request.quiet_until_us;
            }
            // Machine time moves on here by the amount requested, so the loop below runs without
            // any real waiting.
            m.now_us += request.us;
        }
        std::uint64_t first_quiet = 0;
    };
    for (const bool unused : {false, true}) {
        SCOPED_TRACE(unused ? "hundredths unused" : "hundredths used");
        MachineProfile p;
        p.start_time_from_host = false;
        p.time_of_day_in_timer_ticks = true;
        p.hundredths_unused = unused;
        Machine m(p);
        MachineScope scope(m);
        Recorder host;
        m.host = &host;
        // Each pass reads the clock and then polls for a key, the pattern of a clock loop. The
        // quiet time may come on any of the ten passes.
        for (int pass = 0; pass < 10; ++pass) {
            Registers r;
            r.ax = 0x2C00;
            m.intr(0x21, r);
            m.key_poll();
        }
        ASSERT_NE(host.first_quiet, 0u);
        // These are the first changes after time 0 on the timer: tick 1 at 54,926 us for the
        // hundredths, and tick 19 at 1,043,583 us for the second.
        EXPECT_EQ(host.first_quiet, unused ? 1'043'583u : 54'926u);
        // The host is declared after the machine and so is destroyed first; clearing the pointer
        // keeps the machine from holding a dead object while it is torn down.
        m.host = nullptr;
    }
}

TEST(TimeOfDay, HostClockIsReadAtPowerOn) {
    const auto host_seconds = [] {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    };
    // Taken before the machine is built, so the machine's own reading can be equal or slightly
    // later, but not earlier unless the host clock is set back.
    const int before = host_seconds();
    MachineProfile p;
    p.start_time_from_host = true;
    Machine m(p);
    m.now_us = 3600ull * 1'000'000; // an hour of machine time later
    const TimeOfDay t = m.dos.time_of_day();
    const int seen = t.hour * 3600 + t.minute * 60 + t.second;
    const int expected = (before + 3600) % 86'400;
    // Adding a day before the remainder keeps the difference from going negative across midnight:
    // expected 86,399 and seen 0 gives 1. Up to two seconds are allowed for the time between the
    // two host readings.
    EXPECT_LE((seen - expected + 86'400) % 86'400, 2);
}

} // namespace
} // namespace vorlane
