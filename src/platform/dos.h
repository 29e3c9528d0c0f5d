// DOS and the run time's files: names resolved in the magazine's directory,
// byte files and text files with the run time's semantics, the DOS and I/O
// error codes with I/O checking on (a run-time error) or off (a code to
// read with io_result), the existence test, delete, and the time of day.
#pragma once

#include <cstdint>
#include <filesystem>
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
inline constexpr std::uint16_t disk_read_error = 100;
inline constexpr std::uint16_t disk_write_error = 101;
inline constexpr std::uint16_t file_not_assigned = 102;
inline constexpr std::uint16_t file_not_open = 103;
inline constexpr std::uint16_t file_not_open_for_input = 104;
inline constexpr std::uint16_t file_not_open_for_output = 105;
inline constexpr std::uint16_t invalid_numeric_format = 106;
} // namespace dos_error

struct TimeOfDay {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t hundredths = 0;
};

class Dos {
  public:
    explicit Dos(Machine& machine);

    // The host path of a DOS name in the magazine's directory. An existing
    // entry is matched without regard to letter case, as DOS does.
    std::filesystem::path resolve(std::string_view name) const;
    // Directory search with every attribute allowed: true for files and directories.
    bool find_first(std::string_view name) const;
    // Function 41h: 0 on success, else the DOS error code. Names over 79 characters are cut.
    std::uint16_t delete_file(std::string_view name);
    TimeOfDay time_of_day() const; // function 2Ch
    void services(Registers& r);   // int 21h functions 2Ch, 41h, 4Eh

    // I/O results of the run time ({$I+} / {$I-}).
    bool io_checking = true;     // owner: machine thread
    std::uint16_t io_code = 0;   // the code recorded last with checking off
    // A failed I/O operation: a run-time error with checking on, else recorded.
    void io_failure(std::uint16_t code);

  private:
    Machine& machine_;
};

// The run time's untyped file with records of one byte.
class ByteFile {
  public:
    ByteFile() = default;
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;
    ~ByteFile();

    void assign(std::string_view name);
    void reset();   // open an existing file for reading and writing (read only if need be)
    void rewrite(); // create or truncate
    void close();
    std::uint32_t block_read(std::span<std::uint8_t> buffer); // bytes actually read
    void block_write(std::span<const std::uint8_t> buffer);
    void seek(std::uint32_t position);
    std::uint32_t size();
    bool is_open() const { return fd_ >= 0; }

  private:
    std::string name_;
    int fd_ = -1;
    bool writable_ = false;
};

// The run time's text file: lines end at CR (an LF right after it belongs
// to it; a lone LF is an ordinary character), Ctrl-Z or the physical end
// ends the file, strings hold at most 255 characters.
class TextFile {
  public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    void assign(std::string_view name);
    void reset();   // open for reading
    void rewrite(); // create for writing
    void close();
    bool is_open() const { return fd_ >= 0; }

    // readln(s): the line up to its end, at most 255 characters; the rest skipped.
    std::string read_line();
    // read(n): skips characters of code 32 or below (across line ends) up to a
    // Ctrl-Z or a character above 32, takes up to 32 characters above 32 as a
    // number; 0 at the end of the file; error 106 when it is not a number.
    std::int32_t read_integer();
    void skip_line(); // readln without a variable
    bool eof();

    void write(std::string_view text);
    void write_line(std::string_view text); // text and CR LF

  private:
    int peek_byte(); // -1 at the end (or Ctrl-Z)
    int next_byte();
    void flush();

    std::string name_;
    int fd_ = -1;
    bool output_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t buffer_pos_ = 0;
    bool at_end_ = false;
};

// Free-function forms for magazine code.
std::uint16_t io_result(); // returns the recorded code and clears it
void set_io_checking(bool on);

} // namespace vorlane
