#include "platform/dos.h"

#include <cstdio>
#include <optional>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine.h"
#include "platform/output_file.h"
#include "platform/pc.h"

namespace vorlane {

namespace {

constexpr std::uint64_t us_per_second = 1'000'000;
constexpr std::uint64_t us_per_day = 86'400 * us_per_second;
constexpr int ctrl_z = 26;
constexpr int carriage_return = 13;
constexpr int line_feed = 10;
constexpr std::size_t max_string_length = 255; // the run time's string[255]
constexpr std::size_t max_number_length = 32;  // characters a number read takes at most

// A DOS name ends at its first NUL, as an ASCIIZ string does.
std::string_view asciiz(std::string_view name) {
    return name.substr(0, name.find('\0'));
}

char to_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// DOS compares names without regard to the case of the letters a-z.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return to_upper(x) == to_upper(y);
           });
}

// Only plain names of the magazine's directory are DOS names here.
bool plain_name(std::string_view name) {
    return name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

std::string failed_event(std::string_view name, std::uint16_t code) {
    std::string event = "file failed ";
    event += name;
    event += ' ';
    event += std::to_string(code);
    return event;
}

// The host local time of day in microseconds after midnight.
std::uint64_t host_time_of_day_us() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto since_second = std::chrono::duration_cast<std::chrono::microseconds>(
                                  now - std::chrono::system_clock::from_time_t(seconds))
                                  .count();
    const auto second_of_day =
        static_cast<std::uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    const auto fraction = static_cast<std::uint64_t>(
        std::clamp<std::int64_t>(since_second, 0, static_cast<std::int64_t>(us_per_second - 1)));
    return (second_of_day * us_per_second + fraction) % us_per_day;
}

// Reads until the buffer is full or the file ends; -1 (errno set) on failure.
long read_fully(int fd, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

// Writes all the bytes: 0, or the DOS code of the failure (a write that
// takes no bytes means the disk is full).
std::uint16_t write_fully(int fd, std::span<const std::uint8_t> bytes) {
    const int error = write_all(fd, bytes);
    return error == 0 ? 0 : dos_error_for(error, FileAccess::write);
}

// A regular file with no write bit for anyone.
bool read_only_attribute(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

Dos& current_dos() {
    return machine().dos;
}

} // namespace

TimeOfDay time_of_day_at(std::uint64_t start_us, std::uint64_t now_us) {
    const std::uint64_t t = (start_us % us_per_day + now_us % us_per_day) % us_per_day;
    const std::uint64_t seconds = t / us_per_second;
    TimeOfDay time;
    time.hour = static_cast<std::uint16_t>(seconds / 3600);
    time.minute = static_cast<std::uint16_t>(seconds / 60 % 60);
    time.second = static_cast<std::uint16_t>(seconds % 60);
    time.hundredths = static_cast<std::uint16_t>(t % us_per_second / 10'000);
    return time;
}

std::uint16_t dos_error_for(int host_error, FileAccess access) {
    switch (host_error) {
    case ENOENT:
        return dos_error::file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return dos_error::path_not_found;
    case EMFILE:
    case ENFILE:
        return dos_error::too_many_open_files;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return dos_error::access_denied;
    case EBADF:
        return dos_error::invalid_handle;
    default:
        break;
    }
    switch (access) {
    case FileAccess::open:
        // DOS answers a create it cannot make (a full directory) with access denied.
        return dos_error::access_denied;
    case FileAccess::write:
        return dos_error::disk_write_error;
    case FileAccess::read:
    case FileAccess::other:
        break;
    }
    return dos_error::disk_read_error;
}

HostHandle& HostHandle::operator=(HostHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

int HostHandle::close() {
    if (fd_ < 0) {
        return 0;
    }
    // The descriptor is gone after close whatever it answers; never retried.
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

int HostHandle::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

Dos::Dos(Machine& machine) : machine_(machine), host_start_us_(host_time_of_day_us()) {}

Dos::Location Dos::locate(std::string_view dos_name) const {
    const std::string_view name = asciiz(dos_name);
    if (name.empty()) {
        return {{}, dos_error::file_not_found};
    }
    if (!plain_name(name)) {
        return {{}, dos_error::path_not_found};
    }
    const std::filesystem::path& directory = machine_.profile.directory;
    std::filesystem::path exact = directory / std::string(name);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) {
        return {exact, 0};
    }
    // No entry of exactly that spelling: the first one (in byte order) that
    // differs only in letter case, so that the choice does not depend on
    // the order in which the host lists the directory.
    std::string best;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (same_name(entry, name) && (best.empty() || entry < best)) {
            best = std::move(entry);
        }
    }
    if (!best.empty()) {
        return {directory / best, 0};
    }
    // A new file gets the name as given.
    return {exact, 0};
}

std::filesystem::path Dos::resolve(std::string_view name) const {
    return locate(name).path;
}

bool Dos::find_first(std::string_view name, std::uint16_t attributes) const {
    const Location where = locate(name);
    if (where.error != 0) {
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(where.path, ec))) {
        return false;
    }
    // A directory is found only when the search allows the directory attribute.
    const bool directory = std::filesystem::is_directory(where.path, ec);
    return !directory || (attributes & dos_attribute::directory) != 0;
}

std::uint16_t Dos::delete_file(std::string_view dos_name) {
    note_access();
    const std::string_view name = asciiz(dos_name).substr(0, delete_name_limit);
    const Location where = locate(name);
    if (where.error != 0) {
        return where.error;
    }
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(where.path, ec);
    if (!std::filesystem::exists(status)) {
        return dos_error::file_not_found;
    }
    if (std::filesystem::is_directory(status)) {
        return dos_error::access_denied;
    }
    if (::unlink(where.path.c_str()) != 0) {
        return dos_error_for(errno, FileAccess::open);
    }
    ++disk_changes;
    std::string event = "file deleted ";
    event += name;
    machine_.trace_event(event);
    return 0;
}

namespace {

constexpr std::uint64_t us_per_hundredth = 10'000;
// The BIOS timer ticks 1193182 / 65536 times a second.
constexpr std::uint64_t timer_hz = 1193182;
constexpr std::uint64_t us_per_timer_hz_tick = 65536 * us_per_second; // per timer_hz ticks

// The timer ticks since midnight at `t` microseconds after it, and the
// first microsecond of tick `tick`.
std::uint64_t timer_ticks_at(std::uint64_t t) {
    return t * timer_hz / us_per_timer_hz_tick;
}
std::uint64_t timer_tick_start_us(std::uint64_t tick) {
    return (tick * us_per_timer_hz_tick + timer_hz - 1) / timer_hz;
}

} // namespace

std::uint64_t Dos::day_time_us(std::uint64_t now_us) const {
    return (start_us() % us_per_day + now_us % us_per_day) % us_per_day;
}

TimeOfDay Dos::time_of_day() const {
    machine_.idle.note_time_of_day_read();
    if (!machine_.profile.time_of_day_in_timer_ticks) {
        return time_of_day_at(start_us(), machine_.now_us);
    }
    return time_of_day_at(0, timer_tick_start_us(timer_ticks_at(day_time_us(machine_.now_us))));
}

std::uint64_t Dos::start_us() const {
    const MachineProfile& profile = machine_.profile;
    return profile.start_time_from_host ? host_start_us_
                                        : std::uint64_t{profile.start_time_seconds} * us_per_second;
}

std::uint64_t Dos::next_time_of_day_change(std::uint64_t now_us) const {
    const std::uint64_t t = day_time_us(now_us);
    if (!machine_.profile.time_of_day_in_timer_ticks) {
        return now_us + (us_per_hundredth - t % us_per_hundredth);
    }
    // The day's last tick is cut short by midnight.
    const std::uint64_t next = std::min(timer_tick_start_us(timer_ticks_at(t) + 1), us_per_day);
    return now_us + (next - t);
}

std::uint64_t Dos::next_second_change(std::uint64_t now_us) const {
    const std::uint64_t t = day_time_us(now_us);
    if (!machine_.profile.time_of_day_in_timer_ticks) {
        return now_us + (us_per_second - t % us_per_second);
    }
    // The time of day is the start of the tick it is in: the second changes
    // with the first tick that starts in the next second.
    const std::uint64_t shown = timer_tick_start_us(timer_ticks_at(t));
    const std::uint64_t boundary = (shown / us_per_second + 1) * us_per_second;
    std::uint64_t tick = timer_ticks_at(boundary);
    if (timer_tick_start_us(tick) < boundary) {
        ++tick;
    }
    const std::uint64_t next = std::min(timer_tick_start_us(tick), us_per_day);
    return now_us + (next - t);
}

void Dos::services(Registers& r) {
    switch (r.ah()) {
    case 0x2C: {
        const TimeOfDay time = time_of_day();
        r.set_ch(static_cast<std::uint8_t>(time.hour));
        r.set_cl(static_cast<std::uint8_t>(time.minute));
        r.set_dh(static_cast<std::uint8_t>(time.second));
        r.set_dl(static_cast<std::uint8_t>(time.hundredths));
        break;
    }
    case 0x41: {
        const std::uint16_t code = delete_file(r.ds_dx_text);
        r.carry = code != 0;
        r.ax = code;
        break;
    }
    case 0x4E: {
        const Location where = locate(r.ds_dx_text);
        if (where.error != 0) {
            r.carry = true;
            r.ax = where.error;
        } else if (!find_first(r.ds_dx_text, r.cx)) {
            r.carry = true;
            r.ax = dos_error::no_more_files;
        } else {
            r.carry = false;
            r.ax = 0;
        }
        break;
    }
    default:
        break;
    }
}

namespace {

// DOS knows files and directories only: a pipe, a device or a socket
// under a name is no file it can open.
bool dos_file_kind(mode_t mode) {
    return S_ISREG(mode) || S_ISDIR(mode);
}

std::uint16_t refuse_entry(const std::filesystem::path& path, OpenMode mode) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        return 0; // nothing there: the open itself tells
    }
    if (S_ISLNK(entry.st_mode)) {
        // Creating the file would write wherever the link points.
        if (mode == OpenMode::create) {
            return dos_error::access_denied;
        }
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0) {
            return 0;
        }
        entry = target;
    }
    return dos_file_kind(entry.st_mode) ? 0 : dos_error::access_denied;
}

// When this process started, as the file system keeps times.
const std::time_t process_started = std::time(nullptr);

// Temporary files of `path`'s replacement (`NAME.XXXXXX`) that an earlier
// run left when it was killed during a save: removed when they are this
// user's plain files, older than this process and open nowhere (a write
// lease is granted only on a file nobody else has open). Nothing else is
// ever removed.
void remove_stale_replacements(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    const std::string prefix = path.filename().string() + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator entry(folder, ec), end; !ec && entry != end;
         entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0 ||
            !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
            continue;
        }
        const std::string stale = entry->path().string();
        struct stat before {};
        if (::lstat(stale.c_str(), &before) != 0 || !S_ISREG(before.st_mode) ||
            before.st_uid != ::geteuid() || before.st_mtime >= process_started) {
            continue;
        }
        const int fd =
            ::open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_ino == before.st_ino &&
            opened.st_dev == before.st_dev && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
            ::unlink(stale.c_str());
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        }
        ::close(fd);
    }
}

// Creates the file, or empties the one of that name. A file that has
// other names too (a hard link planted in the folder) is never emptied or
// written through: its name here is removed and a new file made in its
// place, so whatever the other names reach keeps its bytes.
int open_for_create(const char* path, bool& readable) {
    constexpr int always = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | always, 0666);
        if (fd >= 0 || errno != EEXIST) {
            readable = fd >= 0;
            return fd;
        }
        fd = ::open(path, O_RDWR | always);
        readable = fd >= 0;
        if (fd < 0 && errno == EACCES) {
            // A file the host lets us write but not read is still a file to write.
            fd = ::open(path, O_WRONLY | always);
        }
        if (fd < 0) {
            if (errno == ENOENT) {
                continue; // gone meanwhile: create it
            }
            return -1;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            return fd; // refused by the caller's own check
        }
        if (info.st_nlink <= 1) {
            if (::ftruncate(fd, 0) != 0) {
                const int error = errno;
                ::close(fd);
                errno = error;
                return -1;
            }
            return fd;
        }
        ::close(fd);
        if (::unlink(path) != 0 && errno != ENOENT) {
            return -1;
        }
    }
    errno = EACCES;
    return -1;
}

} // namespace

OpenedFile Dos::open(std::string_view dos_name, OpenMode mode) {
    note_access();
    const std::string_view name = asciiz(dos_name);
    OpenedFile file;
    const Location where = locate(name);
    if (where.error != 0) {
        file.error = where.error;
        machine_.trace_event(failed_event(name, file.error));
        return file;
    }
    if (mode == OpenMode::replace) {
        return open_replacement(name, where.path);
    }
    file.error = refuse_entry(where.path, mode);
    if (file.error != 0) {
        machine_.trace_event(failed_event(name, file.error));
        return file;
    }
    const char* path = where.path.c_str();
    // Never blocking: should a pipe take the name's place meanwhile, the
    // open still returns and the check below refuses it.
    constexpr int always = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = -1;
    switch (mode) {
    case OpenMode::read:
        fd = ::open(path, O_RDONLY | always);
        file.readable = true;
        break;
    case OpenMode::read_write_if_allowed: {
        // No write bit at all is DOS's read-only attribute, even for a user
        // the host would let write: such a file opens for reading.
        const bool read_only = read_only_attribute(path);
        fd = read_only ? -1 : ::open(path, O_RDWR | always);
        file.readable = true;
        file.writable = fd >= 0;
        if (fd < 0 && (read_only || errno == EACCES || errno == EPERM || errno == EROFS ||
                       errno == ETXTBSY)) {
            fd = ::open(path, O_RDONLY | always);
        }
        break;
    }
    case OpenMode::create:
        fd = open_for_create(path, file.readable);
        file.writable = true;
        break;
    case OpenMode::replace:
        break;
    }
    if (fd < 0) {
        // A link where the file was to be created: refused as DOS refuses
        // an access it cannot make.
        file.error =
            errno == ELOOP ? dos_error::access_denied : dos_error_for(errno, FileAccess::open);
    } else {
        file.handle = HostHandle(fd);
        // The host opens a directory for reading; DOS refuses it as a file.
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            file.handle.close();
            file.error = dos_error::access_denied;
        } else {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
    }
    if (file.error != 0) {
        file.readable = false;
        file.writable = false;
        machine_.trace_event(failed_event(name, file.error));
        return file;
    }
    std::string event = mode == OpenMode::create ? "file created " : "file opened ";
    event += name;
    machine_.trace_event(event);
    return file;
}

// The file is written anew under a name nobody uses, beside the old one,
// after the old one was found to be a file that may be rewritten: a
// read-only file is refused as DOS refuses to rewrite it, with access
// denied, before anything is written. A link is replaced, never written
// through.
OpenedFile Dos::open_replacement(std::string_view name, const std::filesystem::path& path) {
    OpenedFile file;
    mode_t new_mode = 0666;
    bool keep_owner = false;
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode) || (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))) {
            file.error = dos_error::access_denied;
        } else if (S_ISREG(old.st_mode)) {
            // No write bit at all is DOS's read-only attribute, even for a
            // user the host would let write.
            if ((old.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
                file.error = dos_error::access_denied;
            }
            new_mode = old.st_mode & 07777;
            keep_owner = true;
        }
    } else if (errno != ENOENT) {
        file.error = dos_error_for(errno, FileAccess::open);
    }
    if (file.error == 0) {
        remove_stale_replacements(path);
        std::string pattern = path.string() + ".XXXXXX";
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            file.error = dos_error_for(errno, FileAccess::open);
        } else {
            file.handle = HostHandle(fd);
            file.temporary = pattern;
            file.replaces = path;
            if (!keep_owner) {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                new_mode &= ~mask;
            } else if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
                // Another owner's file becomes the writer's: still the settings.
            }
            ::fchmod(fd, new_mode);
            file.readable = true;
            file.writable = true;
        }
    }
    if (file.error != 0) {
        machine_.trace_event(failed_event(name, file.error));
        return file;
    }
    // The trace names the file the program asked for.
    ++disk_changes;
    std::string event = "file created ";
    event += name;
    machine_.trace_event(event);
    return file;
}

std::uint16_t Dos::finish_replacement(HostHandle& handle, const std::filesystem::path& temporary,
                                      const std::filesystem::path& replaces, bool completed) {
    std::uint16_t error = 0;
    if (completed && ::fsync(handle.fd()) != 0) {
        error = dos_error_for(errno, FileAccess::write);
    }
    const int close_error = handle.close();
    if (completed && error == 0 && close_error != 0) {
        error = dos_error_for(close_error, FileAccess::write);
    }
    if (completed && error == 0 && ::rename(temporary.c_str(), replaces.c_str()) != 0) {
        error = dos_error_for(errno, FileAccess::write);
    }
    if (!completed || error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself reaches the disk with the folder.
    const std::filesystem::path folder = replaces.has_parent_path() ? replaces.parent_path() : ".";
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    ++disk_changes;
    return 0;
}

void Dos::note_access() {
    machine_.idle.note_activity();
}

std::uint16_t Dos::write_host(int fd, std::span<const std::uint8_t> bytes) {
    note_access();
    ++disk_changes;
    std::optional<std::uint64_t>& free = machine_.profile.disk_free_bytes;
    if (!free || *free >= bytes.size()) {
        if (free) {
            *free -= bytes.size();
        }
        return write_fully(fd, bytes);
    }
    // What fits is written; the rest finds the disk full.
    const std::uint16_t error = write_fully(fd, bytes.first(static_cast<std::size_t>(*free)));
    *free = 0;
    return error != 0 ? error : dos_error_for(ENOSPC, FileAccess::write);
}

void Dos::io_failure(std::uint16_t code, std::string_view file) {
    if (!file.empty() && code != 0) {
        failed_file = std::string(file);
        failed_file_code = code;
    }
    if (io_checking) {
        run_error(code);
    }
    io_code = code;
}

// ---- the files of the run time ----

DosFile::DosFile() : machine_(machine()) {}

void DosFile::failed(std::uint16_t code) const {
    dos().io_failure(code, name_);
}

DosFile::DosFile(Machine& machine) : machine_(machine) {}

void DosFile::assign(std::string_view name) {
    name_ = std::string(name);
    assigned_ = true;
}

Dos& DosFile::dos() const {
    return machine_.dos;
}

std::optional<OpenedFile> DosFile::open_assigned(OpenMode mode) {
    if (!assigned_) {
        failed(dos_error::file_not_assigned);
        return std::nullopt;
    }
    OpenedFile file = dos().open(name_, mode);
    if (file.error != 0) {
        failed(file.error);
        return std::nullopt;
    }
    return file;
}

// ---- ByteFile ----

void ByteFile::open(OpenMode mode) {
    // Opening a file that is open closes it first.
    handle_.close();
    readable_ = false;
    writable_ = false;
    std::optional<OpenedFile> file = open_assigned(mode);
    if (!file) {
        return;
    }
    handle_ = std::move(file->handle);
    readable_ = file->readable;
    writable_ = file->writable;
}

void ByteFile::reset() {
    open(OpenMode::read_write_if_allowed);
}

void ByteFile::rewrite() {
    open(OpenMode::create);
}

bool ByteFile::check_open() {
    if (!is_open()) {
        failed(dos_error::file_not_open);
        return false;
    }
    return true;
}

void ByteFile::close() {
    dos().note_access();
    if (!check_open()) {
        return;
    }
    const int error = handle_.close();
    if (error != 0) {
        failed(dos_error_for(error, FileAccess::other));
    }
}

std::uint32_t ByteFile::block_read(std::span<std::uint8_t> buffer) {
    if (!check_open()) {
        return 0;
    }
    if (!readable_) {
        failed(dos_error::access_denied);
        return 0;
    }
    dos().note_access();
    const long n = read_fully(handle_.fd(), buffer);
    if (n < 0) {
        failed(dos_error_for(errno, FileAccess::read));
        return 0;
    }
    return static_cast<std::uint32_t>(n);
}

void ByteFile::block_write(std::span<const std::uint8_t> buffer) {
    if (!check_open()) {
        return;
    }
    // DOS refuses a write on a handle opened for reading only.
    if (!writable_) {
        failed(dos_error::access_denied);
        return;
    }
    const std::uint16_t error = dos().write_host(handle_.fd(), buffer);
    if (error != 0) {
        failed(error);
    }
}

void ByteFile::seek(std::uint32_t position) {
    dos().note_access();
    if (!check_open()) {
        return;
    }
    if (::lseek(handle_.fd(), static_cast<off_t>(position), SEEK_SET) < 0) {
        failed(dos_error_for(errno, FileAccess::other));
    }
}

std::uint32_t ByteFile::size() {
    if (!check_open()) {
        return 0;
    }
    struct stat info {};
    if (::fstat(handle_.fd(), &info) != 0) {
        failed(dos_error_for(errno, FileAccess::other));
        return 0;
    }
    const auto bytes = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

// ---- TextFile ----

TextFile::~TextFile() {
    if (!temporary_.empty()) {
        // Never closed: the new file was not finished, the old one stays.
        dos().finish_replacement(handle_, temporary_, replaces_, false);
        return;
    }
    // What is still buffered is written; a failure can no longer be reported.
    if (is_open() && output_) {
        flush();
    }
}

void TextFile::reset() {
    open_as(OpenMode::read);
}

void TextFile::rewrite() {
    open_as(OpenMode::create);
}

void TextFile::rewrite_whole() {
    open_as(OpenMode::replace);
}

// Opens the assigned file afresh, for reading or for writing; whatever the
// file held buffered for writing is written out first (a new file that was
// to replace another is dropped instead).
void TextFile::open_as(OpenMode mode) {
    if (!temporary_.empty()) {
        dos().finish_replacement(handle_, temporary_, replaces_, false);
        temporary_.clear();
    } else if (is_open() && output_) {
        flush();
    }
    handle_.close();
    output_ = mode == OpenMode::create || mode == OpenMode::replace;
    buffer_.clear();
    buffer_pos_ = 0;
    at_end_ = false;
    if (std::optional<OpenedFile> file = open_assigned(mode)) {
        handle_ = std::move(file->handle);
        temporary_ = std::move(file->temporary);
        replaces_ = std::move(file->replaces);
    }
}

void TextFile::close() {
    dos().note_access();
    if (!is_open()) {
        failed(dos_error::file_not_open);
        return;
    }
    // The file is closed before any failure is reported, so it never stays open.
    const std::uint16_t flush_error = output_ ? flush() : 0;
    std::uint16_t close_error = 0;
    if (!temporary_.empty()) {
        close_error = dos().finish_replacement(handle_, temporary_, replaces_, flush_error == 0);
        temporary_.clear();
    } else if (const int error = handle_.close(); error != 0) {
        close_error = dos_error_for(error, output_ ? FileAccess::write : FileAccess::other);
    }
    buffer_.clear();
    buffer_pos_ = 0;
    at_end_ = false;
    if (flush_error != 0) {
        failed(flush_error);
    } else if (close_error != 0) {
        failed(close_error);
    }
}

bool TextFile::check_input() {
    if (!is_open()) {
        failed(dos_error::file_not_open);
        return false;
    }
    if (output_) {
        failed(dos_error::file_not_open_for_input);
        return false;
    }
    return true;
}

bool TextFile::check_output() {
    if (!is_open()) {
        failed(dos_error::file_not_open);
        return false;
    }
    if (!output_) {
        failed(dos_error::file_not_open_for_output);
        return false;
    }
    return true;
}

int TextFile::peek_byte() {
    if (at_end_) {
        return -1;
    }
    if (buffer_pos_ >= buffer_.size()) {
        dos().note_access();
        buffer_.resize(read_chunk);
        buffer_pos_ = 0;
        const long n = read_fully(handle_.fd(), buffer_);
        if (n <= 0) {
            const int error = errno;
            buffer_.clear();
            at_end_ = true;
            if (n < 0) {
                failed(dos_error_for(error, FileAccess::read));
            }
            return -1;
        }
        buffer_.resize(static_cast<std::size_t>(n));
    }
    // Ctrl-Z ends the file: it is never read past.
    const int c = buffer_[buffer_pos_];
    return c == ctrl_z ? -1 : c;
}

int TextFile::next_byte() {
    const int c = peek_byte();
    if (c >= 0) {
        ++buffer_pos_;
    }
    return c;
}

void TextFile::skip_line_end() {
    if (peek_byte() == carriage_return) {
        next_byte();
        if (peek_byte() == line_feed) {
            next_byte();
        }
    }
}

std::string TextFile::read_line() {
    std::string line;
    if (!check_input()) {
        return line;
    }
    for (int c = peek_byte(); c >= 0 && c != carriage_return; c = peek_byte()) {
        if (line.size() < max_string_length) {
            line.push_back(static_cast<char>(c));
        }
        next_byte();
    }
    skip_line_end();
    return line;
}

void TextFile::skip_line() {
    if (!check_input()) {
        return;
    }
    for (int c = peek_byte(); c >= 0 && c != carriage_return; c = peek_byte()) {
        next_byte();
    }
    skip_line_end();
}

char TextFile::read_char() {
    if (!check_input()) {
        return static_cast<char>(ctrl_z);
    }
    const int c = next_byte();
    return static_cast<char>(c < 0 ? ctrl_z : c);
}

std::int32_t TextFile::read_integer() {
    if (!check_input()) {
        return 0;
    }
    for (int c = peek_byte(); c >= 0 && c <= ' '; c = peek_byte()) {
        next_byte();
    }
    std::string text;
    for (int c = peek_byte(); c > ' ' && text.size() < max_number_length; c = peek_byte()) {
        text.push_back(static_cast<char>(c));
        next_byte();
    }
    if (text.empty()) {
        return 0; // no number before the end of the file
    }
    std::int32_t value = 0;
    if (!parse_integer(text, value)) {
        failed(dos_error::invalid_numeric_format);
        return 0;
    }
    return value;
}

bool TextFile::eof() {
    if (!check_input()) {
        return true;
    }
    return peek_byte() < 0;
}

void TextFile::write(std::string_view text) {
    if (!check_output()) {
        return;
    }
    buffer_.insert(buffer_.end(), text.begin(), text.end());
    if (buffer_.size() >= write_buffer) {
        const std::uint16_t error = flush();
        if (error != 0) {
            failed(error);
        }
    }
}

void TextFile::write_line(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    write(line);
}

std::uint16_t TextFile::flush() {
    if (buffer_.empty()) {
        return 0;
    }
    // The bytes are gone after a failed write, as the run time's buffer is.
    const std::uint16_t error = dos().write_host(handle_.fd(), buffer_);
    buffer_.clear();
    return error;
}

// ---- numbers and the free functions ----

bool parse_integer(std::string_view text, std::int32_t& value) {
    constexpr std::int64_t limit = 32768; // the magnitude of the most negative integer
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const bool hex = i < text.size() && text[i] == '$';
    if (hex) {
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && to_upper(c) >= 'A' && to_upper(c) <= 'F') {
            digit = to_upper(c) - 'A' + 10;
        }
        if (digit < 0) {
            return false;
        }
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > limit) {
            return false;
        }
    }
    if (!negative && magnitude == limit) {
        return false;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

std::uint16_t io_result() {
    Dos& dos = current_dos();
    const std::uint16_t code = dos.io_code;
    dos.io_code = 0;
    return code;
}

void set_io_checking(bool on) {
    current_dos().io_checking = on;
}

} // namespace vorlane
