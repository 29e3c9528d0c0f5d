// The one way the program and its tools write a file the user named (dumps,
// pictures, the trace, sound, the tools' data files). A regular file, or a
// name where nothing is yet, is written to a temporary file beside it that
// replaces it only when complete, so a failed write leaves the old file
// whole; a symbolic link there is replaced, never written through. Anything
// else that takes writes (a device, a pipe, a terminal) is written straight
// to and is never removed or replaced. Every failure keeps the path and the
// system's reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vorlane {

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // An output that was not committed is abandoned: its temporary file is
    // removed, the file it was to replace stays as it was.
    ~OutputFile();

    // False, with the reason kept, when the output cannot be written at all.
    bool open(const std::filesystem::path& path);
    // False once any write has failed; later writes are dropped.
    bool write(std::span<const std::uint8_t> bytes);
    bool write(std::string_view text);
    // Whether bytes already written can be written again (write_at): only
    // for a regular file, never for a pipe or a device.
    bool seekable() const { return replacing_; }
    bool write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Puts the output in its place (or closes the device or pipe). False
    // when anything written was lost; the old file then stays as it was.
    bool commit();
    // Drops an open output: the temporary file is removed.
    void abandon();

    bool is_open() const { return fd_ >= 0; }
    bool failed() const { return !reason_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    // "'PATH': the system's reason", for a message.
    std::string problem() const;

  private:
    void fail(std::string reason);
    void close_descriptor();

    std::filesystem::path path_;
    std::filesystem::path temporary_; // beside path_, while replacing
    int fd_ = -1;
    bool replacing_ = false; // a temporary file that replaces path_ at commit
    std::string reason_;
};

// Writes all of `bytes` to the host file `fd`, going on after interruptions:
// 0, or the system's error (ENOSPC when a write takes nothing).
int write_all(int fd, std::span<const std::uint8_t> bytes);

// Writes `bytes` as the whole of `path`; "" when done, else the problem
// ("'PATH': reason").
std::string write_output_file(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes);
std::string write_output_file(const std::filesystem::path& path, std::string_view text);

} // namespace vorlane
