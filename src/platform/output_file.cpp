/*
 * Sends one output either to a temporary file that is renamed over the target at the end, or
 * straight to a device or pipe. open() picks the way and keeps it in replacing_, which write_at()
 * and commit() then obey. The first failure stays in reason_: from then on writes are refused and
 * commit() removes the temporary file instead of renaming it. The order is open(), writes,
 * commit(); an output that never reaches commit() ends in abandon().
 */
#include "platform/output_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane {

namespace {

std::string system_reason(int error) {
    return std::strerror(error);
}

// The permissions a new file gets from the process's umask.
mode_t new_file_mode() {
    // umask() tells the mask only by setting a new one, so it is put back at once. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

OutputFile::~OutputFile() {
    abandon();
}

void OutputFile::fail(std::string reason) {
    // The first reason wins, as later failures may only follow from it.
    if (reason_.empty()) {
        reason_ = std::move(reason);
    }
}

void OutputFile::close_descriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool OutputFile::open(const std::filesystem::path& path) {
    abandon();
    path_ = path;
    reason_.clear();
    replacing_ = false;
    if (path.empty() || !path.has_filename()) {
        fail("no file name");
        return false;
    }
    mode_t mode = new_file_mode();
    struct stat entry {};
    // lstat() looks at the name itself, so `entry` can be a link while `target` is what lies
    // behind it.
    if (::lstat(path.c_str(), &entry) == 0) {
        struct stat target = entry;
        // A link is followed only to see what it names: a device or a pipe
        // is written through it, anything else replaces the link itself.
        if (S_ISLNK(entry.st_mode) && ::stat(path.c_str(), &target) != 0) {
            // A link that leads nowhere stands for itself and is replaced like a file.
            target = entry;
        }
        if (S_ISDIR(target.st_mode)) {
            fail(system_reason(EISDIR));
            return false;
        }
        // An existing file hands its permission bits to its replacement; behind a link the
        // new-file mode stays.
        if (S_ISREG(entry.st_mode)) {
            mode = entry.st_mode & 07777;
        }
        replacing_ = S_ISREG(target.st_mode) || S_ISLNK(target.st_mode);
    } else if (errno == ENOENT) {
        replacing_ = true;
    } else {
        fail(system_reason(errno));
        return false;
    }

    if (!replacing_) {
        // Never wait for a reader that is not there: a pipe nobody reads
        // fails at once instead of holding the run.
        fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            fail(errno == ENXIO ? "nothing is reading from it" : system_reason(errno));
            return false;
        }
        // Left on, O_NONBLOCK would make a write to a full pipe fail with EAGAIN, which
        // write_all() reports as an error.
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0) {
            ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        }
        return true;
    }

    // rename() cannot cross file systems, so the temporary file goes in the target's own folder:
    // "out.wav" gives "./out.wav.XXXXXX".
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string name = (folder / (path.filename().string() + ".XXXXXX")).string();
    // mkostemp() writes the chosen name over the X's, so it needs a writable, null-ended buffer.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd_ < 0) {
        fail(system_reason(errno));
        replacing_ = false;
        return false;
    }
    temporary_ = buffer.data();
    // The file gets the mode it is to have (mkostemp made it 0600); a file
    // system that refuses is a failure to write, said at once.
    if (::fchmod(fd_, mode) != 0) {
        // Kept before close() and unlink() can change errno.
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        replacing_ = false;
        fail(system_reason(error));
        return false;
    }
    return true;
}

int write_all(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take less than asked: if 4096 of 10000 bytes go, the next call starts at
        // byte 4096 with 5904 left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : ENOSPC;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

bool OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || failed()) {
        return false;
    }
    if (const int error = write_all(fd_, bytes); error != 0) {
        fail(system_reason(error));
        return false;
    }
    return true;
}

bool OutputFile::write(std::string_view text) {
    return write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                               text.size()));
}

bool OutputFile::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || failed() || !replacing_) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pwrite() leaves the file position alone, so a later write() still goes on where the last
        // one ended.
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail(system_reason(n < 0 ? errno : ENOSPC));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::commit() {
    if (fd_ < 0) {
        if (!failed()) {
            fail("not open");
        }
        return false;
    }
    // A file system may report a lost write only when the file is closed.
    const int closed = ::close(fd_);
    const int close_error = errno;
    fd_ = -1;
    if (closed != 0 && !failed()) {
        fail(system_reason(close_error));
    }
    if (!replacing_) {
        return !failed();
    }
    // The rename is a single step: whoever opens the path finds the old file or the new one, never
    // a part.
    if (!failed() && ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        fail(system_reason(errno));
    }
    if (failed()) {
        ::unlink(temporary_.c_str());
    }
    // With the name cleared, the destructor's abandon() has nothing left to remove.
    temporary_.clear();
    replacing_ = false;
    return !failed();
}

void OutputFile::abandon() {
    close_descriptor();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    replacing_ = false;
}

std::string OutputFile::problem() const {
    return "'" + path_.string() + "': " + (reason_.empty() ? "written" : reason_);
}

std::string write_output_file(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes) {
    OutputFile file;
    if (file.open(path) && file.write(bytes) && file.commit()) {
        return {};
    }
    return file.problem();
}

std::string write_output_file(const std::filesystem::path& path, std::string_view text) {
    return write_output_file(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size()));
}

} // namespace vorlane
