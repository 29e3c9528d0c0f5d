// DOS and the run time's files: names resolved in the magazine's directory,
// byte files and text files with the run time's semantics, the DOS and I/O
// error codes with I/O checking on (a run-time error) or off (a code to
// read with io_result), the existence test, delete, and the time of day.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

class Machine;
struct Registers;

namespace dos_error {
inline constexpr std::uint16_t file_not_found = 2;
inline constexpr std::uint16_t path_not_found = 3;
inline constexpr std::uint16_t too_many_open_files = 4;
inline constexpr std::uint16_t access_denied = 5;
inline constexpr std::uint16_t invalid_handle = 6;
inline constexpr std::uint16_t no_more_files = 18;
inline constexpr std::uint16_t disk_read_error = 100;
inline constexpr std::uint16_t disk_write_error = 101;
inline constexpr std::uint16_t file_not_assigned = 102;
inline constexpr std::uint16_t file_not_open = 103;
inline constexpr std::uint16_t file_not_open_for_input = 104;
inline constexpr std::uint16_t file_not_open_for_output = 105;
inline constexpr std::uint16_t invalid_numeric_format = 106;
} // namespace dos_error

// Directory-search attribute bits (int 21h fn 4Eh, CX).
namespace dos_attribute {
inline constexpr std::uint16_t read_only = 0x01;
inline constexpr std::uint16_t hidden = 0x02;
inline constexpr std::uint16_t system = 0x04;
inline constexpr std::uint16_t volume_label = 0x08;
inline constexpr std::uint16_t directory = 0x10;
inline constexpr std::uint16_t archive = 0x20;
inline constexpr std::uint16_t any = 0x3F;
} // namespace dos_attribute

// The longest name function 41h takes (the run time's 80-byte ASCIIZ buffer).
inline constexpr std::size_t delete_name_limit = 79;

struct TimeOfDay {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t hundredths = 0;
};

// The time of day at machine time now_us for a clock that read start_us
// (microseconds after midnight) at power-on; it wraps at midnight.
TimeOfDay time_of_day_at(std::uint64_t start_us, std::uint64_t now_us);

// The DOS code for a failed host call (errno) by what was being done.
enum class FileAccess { open, read, write, other };
std::uint16_t dos_error_for(int host_error, FileAccess access);

// A host file descriptor owned by one DOS file; closed when dropped.
class HostHandle {
  public:
    HostHandle() = default;
    explicit HostHandle(int fd) : fd_(fd) {}
    HostHandle(HostHandle&& other) noexcept : fd_(other.release()) {}
    HostHandle& operator=(HostHandle&& other) noexcept;
    HostHandle(const HostHandle&) = delete;
    HostHandle& operator=(const HostHandle&) = delete;
    ~HostHandle() { close(); }

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int close(); // 0, or the host error of the close
    int release();

  private:
    int fd_ = -1;
};

// How a DOS file is opened: an existing file for reading, an existing file
// for reading and writing when the host allows it (else for reading), a
// file created anew (truncated when it exists) for reading and writing, or
// a file written anew beside the old one that takes its place when closed
// (`replace`). Only regular files and directories are files to DOS: a
// pipe, a device or a socket under the name is refused with access denied
// (5), and so is creating a file where a symbolic link stands, which would
// write wherever the link points; reading through a link is fine.
enum class OpenMode { read, read_write_if_allowed, create, replace };

struct OpenedFile {
    HostHandle handle;
    std::uint16_t error = 0; // the DOS code when it did not open
    bool readable = false;
    bool writable = false;
    // OpenMode::replace: the new file, created under a name nobody used,
    // and the file it replaces once complete.
    std::filesystem::path temporary;
    std::filesystem::path replaces;
};

class Dos {
  public:
    explicit Dos(Machine& machine);

    // The host path of a DOS name in the magazine's directory. An existing
    // entry is matched without regard to letter case, as DOS does. Empty
    // for a name that is not a plain name of that directory.
    std::filesystem::path resolve(std::string_view name) const;
    // Directory search (function 4Eh) for one name. Directories are found
    // only when the directory attribute is allowed; the default allows every
    // attribute, so files and directories both count.
    bool find_first(std::string_view name, std::uint16_t attributes = dos_attribute::any) const;
    // Function 41h: 0 on success, else the DOS error code. Names over 79 characters are cut.
    std::uint16_t delete_file(std::string_view name);
    TimeOfDay time_of_day() const; // function 2Ch
    // The first machine time after `now_us` at which the time of day reads
    // otherwise (its hundredths step, or the BIOS timer's tick).
    std::uint64_t next_time_of_day_change(std::uint64_t now_us) const;
    // The first machine time after `now_us` at which its second reads otherwise.
    std::uint64_t next_second_change(std::uint64_t now_us) const;
    void services(Registers& r); // int 21h functions 2Ch, 41h, 4Eh

    // Opens a file for the run time's files and traces the outcome.
    OpenedFile open(std::string_view name, OpenMode mode);
    // Closes an OpenMode::replace file: flushed to the disk first, it takes
    // the place of the old file. 0, else the DOS code; on failure only the
    // new file is removed. `completed` false: it is dropped unfinished.
    std::uint16_t finish_replacement(HostHandle& handle, const std::filesystem::path& temporary,
                                     const std::filesystem::path& replaces, bool completed);
    // A file read, written or closed: the program did something (IdleWatch).
    void note_access();
    // Writes to the host file, within the disk's free bytes: 0, else the DOS code.
    std::uint16_t write_host(int fd, std::span<const std::uint8_t> bytes);

    // I/O results of the run time ({$I+} / {$I-}).
    bool io_checking = true;   // owner: machine thread
    std::uint16_t io_code = 0; // the code recorded last with checking off
    // A failed I/O operation: a run-time error with checking on, else recorded.
    // `file` names the file it failed on, when it was one.
    void io_failure(std::uint16_t code, std::string_view file = {});
    // The file the latest failure of a file operation was on, and its code,
    // for the host's word on a run that a file error ended. Owner: the
    // machine thread; read after the run.
    std::string failed_file;
    std::uint16_t failed_file_code = 0;
    // Changes the program made to the files of its folder (a write, a
    // replacement, a delete): a host that keeps the folder elsewhere (the
    // page's storage) saves it when this moves. Owner: the machine thread.
    std::uint64_t disk_changes = 0;

  private:
    struct Location {
        std::filesystem::path path;
        std::uint16_t error = 0;
    };
    Location locate(std::string_view name) const;
    std::uint64_t start_us() const; // the time of day at power-on, after midnight
    std::uint64_t day_time_us(std::uint64_t now_us) const; // after midnight at machine time now_us
    OpenedFile open_replacement(std::string_view name, const std::filesystem::path& path);

    Machine& machine_;
    std::uint64_t host_start_us_ = 0; // host local time at power-on, after midnight
};

// What the run time's files share: the machine whose DOS they are opened
// through (the one the magazine runs on when the file is made, unless told
// another), the name assigned, and the host handle while open.
class DosFile {
  public:
    DosFile();
    explicit DosFile(Machine& machine);
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    void assign(std::string_view name);
    bool is_open() const { return handle_.is_open(); }

  protected:
    ~DosFile() = default; // the handle closes itself, with no error

    Dos& dos() const;
    // Opens the assigned file; nothing, with the failure recorded, when it was
    // never assigned or does not open.
    std::optional<OpenedFile> open_assigned(OpenMode mode);

    HostHandle handle_;
    // A failed operation on this file (Dos::io_failure with its name).
    void failed(std::uint16_t code) const;

  private:
    Machine& machine_;
    std::string name_;
    bool assigned_ = false;
};

// The run time's untyped file with records of one byte.
class ByteFile : public DosFile {
  public:
    using DosFile::DosFile;

    void reset();   // open an existing file for reading and writing (read only if need be)
    void rewrite(); // create or truncate
    void close();
    std::uint32_t block_read(std::span<std::uint8_t> buffer); // bytes actually read
    void block_write(std::span<const std::uint8_t> buffer);
    void seek(std::uint32_t position);
    std::uint32_t size();

  private:
    void open(OpenMode mode);
    bool check_open();

    bool readable_ = false;
    bool writable_ = false;
};

// The run time's text file: lines end at CR (an LF right after it belongs
// to it; a lone LF is an ordinary character), Ctrl-Z or the physical end
// ends the file, strings hold at most 255 characters.
class TextFile : public DosFile {
  public:
    using DosFile::DosFile;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile(); // writes what is buffered and closes, with no error

    void reset();   // open for reading
    void rewrite(); // create for writing
    // Create for writing beside the file of that name, which it replaces
    // only when closed: a failed write leaves the old file as it was.
    void rewrite_whole();
    void close();

    // readln(s): the line up to its end, at most 255 characters; the rest skipped.
    std::string read_line();
    // read(n): skips characters of code 32 or below (across line ends) up to a
    // Ctrl-Z or a character above 32, takes up to 32 characters above 32 as a
    // number; 0 at the end of the file; error 106 when it is not a number.
    std::int32_t read_integer();
    void skip_line(); // readln without a variable
    // read(c): the next character, line ends included; Ctrl-Z at the end of the file.
    char read_char();
    bool eof();

    void write(std::string_view text);
    void write_line(std::string_view text); // text and CR LF

  private:
    void open_as(OpenMode mode);
    static constexpr std::size_t read_chunk = 4096;  // bytes fetched from the host at a time
    static constexpr std::size_t write_buffer = 128; // the run time's text buffer

    bool check_input();
    bool check_output();
    int peek_byte(); // -1 at the end (or Ctrl-Z)
    int next_byte();
    void skip_line_end();
    std::uint16_t flush(); // 0, or the DOS code of the failed write

    // rewrite_whole: the new file and the one it replaces when closed.
    std::filesystem::path temporary_;
    std::filesystem::path replaces_;
    bool output_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t buffer_pos_ = 0;
    bool at_end_ = false;
};

// The run time's conversion of a number's text (as Val into a 16-bit
// integer): an optional sign, then decimal digits or "$" and hex digits;
// false when it is not such a number or does not fit -32768..32767.
bool parse_integer(std::string_view text, std::int32_t& value);

// Free-function forms for magazine code.
std::uint16_t io_result(); // returns the recorded code and clears it
void set_io_checking(bool on);

} // namespace vorlane
