#include "preview.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/settings.h"
#include "formats/issue_files.h"
#include "launcher/magazine_folder.h"
#include "settings/settings_file.h"
#include "stop_signals.h"

extern char** environ;

namespace vorlane::issue_tool {

namespace {

namespace fs = std::filesystem;

constexpr int failed_status = 1;
constexpr int usage_status = 2;

// The folder's name in the temporary directory, and the file in it that
// names the processes using it.
constexpr const char* folder_prefix = "vorlane-preview-";
constexpr const char* owner_file = ".owners";

// When a process began, in clock ticks since boot (field 22 of
// /proc/PID/stat): with the number, it names one process for good, since a
// number is used again only by a later process. 0 when there is none.
unsigned long long start_time_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(name_end + 1));
    std::string field;
    for (int k = 3; k <= 22 && fields >> field; ++k) {
        if (k == 22) {
            return std::strtoull(field.c_str(), nullptr, 10);
        }
    }
    return 0;
}

std::string process_line(pid_t pid) {
    return std::to_string(pid) + " " + std::to_string(start_time_of(pid)) + "\n";
}

// A preview folder left by an earlier preview that was killed: a folder of
// this user's, not a link, whose owner file names only processes that are
// gone. A folder without that file is not provably ours and stays.
bool left_by_a_dead_preview(const fs::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return false;
    }
    const fs::path owners = folder / owner_file;
    if (::lstat(owners.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || info.st_size > 4096) {
        return false;
    }
    std::ifstream in(owners);
    long long pid = 0;
    unsigned long long started = 0;
    bool named_any = false;
    while (in >> pid >> started) {
        named_any = true;
        if (pid > 0 && started != 0 && start_time_of(static_cast<pid_t>(pid)) == started) {
            return false; // still running
        }
    }
    return named_any;
}

// Removes what killed previews left in `base`.
void clear_leftovers(const fs::path& base) {
    std::error_code ec;
    for (fs::directory_iterator entry(base, ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind(folder_prefix, 0) == 0 && left_by_a_dead_preview(entry->path())) {
            std::error_code removed;
            fs::remove_all(entry->path(), removed);
        }
    }
}

// A folder of its own under the temporary directory, removed with
// everything in it when this goes.
class TemporaryFolder {
  public:
    // Under $TMPDIR, else /tmp.
    TemporaryFolder() {
        const char* tmpdir = std::getenv("TMPDIR");
        base_ = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
        clear_leftovers(base_);
        std::string name = (base_ / (std::string(folder_prefix) + "XXXXXX")).string();
        if (mkdtemp(name.data()) != nullptr) {
            path_ = name;
            add_owner(::getpid());
        }
    }
    ~TemporaryFolder() {
        if (!path_.empty()) {
            std::error_code ec;
            fs::remove_all(path_, ec);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; } // empty when it could not be made
    const fs::path& base() const { return base_; }

    // Names a process that uses the folder, so that a later preview leaves
    // the folder alone while it runs.
    void add_owner(pid_t pid) const {
        if (!path_.empty()) {
            std::ofstream(path_ / owner_file, std::ios::app) << process_line(pid);
        }
    }

  private:
    fs::path base_;
    fs::path path_;
};

// Runs `program` with the arguments as they are (no shell) and waits for it;
// the stop signals sent to this process go on to it, and it is ended when
// this process dies (killed outright too), so no magazine outlives its
// preview. Its exit status, or 128 + the signal that ended it.
int run_program(const fs::path& program, const std::vector<std::string>& arguments,
                const TemporaryFolder& folder) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "vorlane-issue: cannot start %s: %s\n", program.c_str(),
                     std::strerror(errno));
        return failed_status;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here to exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) {
            ::_exit(failed_status); // the parent died before the signal was asked for
        }
        ::execve(program.c_str(), argv.data(), environ);
        const char message[] = "vorlane-issue: cannot start the program\n";
        [[maybe_unused]] const auto written = ::write(2, message, sizeof message - 1);
        ::_exit(127);
    }
    folder.add_owner(child);
    StopSignals::forward_to(child);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            StopSignals::forward_to(0);
            return failed_status;
        }
    }
    StopSignals::forward_to(0);
    if (WIFSIGNALED(status)) {
        return status_after_signal(WTERMSIG(status));
    }
    return WEXITSTATUS(status);
}

// The settings the magazine starts with: the issue folder's own settings
// file when it has one, else the magazine's defaults, so that the preview
// opens on the issue and not on the first run's setup screen.
std::optional<std::vector<std::uint8_t>> preview_settings(const fs::path& issue_dir,
                                                          const ToolFiles& files) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(issue_dir / vorlane::settings_file_name, ec))) {
        return files.read(issue_dir / vorlane::settings_file_name);
    }
    set_default_settings();
    std::vector<std::uint8_t> text;
    for (const std::string& line : settings_file_lines(settings)) {
        text.insert(text.end(), line.begin(), line.end());
        text.push_back('\r');
        text.push_back('\n');
    }
    return text;
}

// An issue folder without its ten gallery pieces is previewed with the
// installed issue's gallery, so that the top ten can be opened; without an
// installed one the preview says, before the magazine starts, that the
// pieces cannot be shown. False when the copy fails.
bool borrow_gallery(const fs::path& folder, const fs::path& vorlane, const ToolFiles& files) {
    const auto installed = installed_issue_folder(vorlane);
    const fs::path gallery =
        installed ? *installed / vorlane::gallery_file_name : fs::path(vorlane::gallery_file_name);
    std::error_code ec;
    if (!installed || !fs::is_regular_file(gallery, ec)) {
        std::fprintf(stderr, "vorlane-issue: no gallery to preview, and no installed one to "
                             "borrow: the top ten's pieces will not open\n");
        return true;
    }
    std::fprintf(stderr, "vorlane-issue: the top ten shows the gallery of %s\n",
                 installed->c_str());
    const auto bytes = files.read(gallery);
    return bytes && files.write(folder / vorlane::gallery_file_name, *bytes);
}

} // namespace

PreviewCommand::PreviewCommand(CLI::App& app) {
    preview_ = app.add_subcommand("preview", "build an issue folder and start vorlane on it");
    preview_->add_option("ISSUE_DIR", issue_dir_, "the issue folder (with sections/)")->required();
    preview_->add_option("VORLANE_OPTIONS", options_,
                         "after --: options for vorlane (--display, --script, --wav, ...)");
    preview_->footer(
        "The sections and gallery pieces are checked as check does and built as build does,\n"
        "into a folder of their own that is removed when vorlane ends (on Ctrl+C too). vorlane\n"
        "starts there with the issue folder's vorlane.ini when it has one, else with the\n"
        "default settings; it opens a window when there is a display, and takes the options\n"
        "after -- (not --dir: the folder is the preview's). A script's file names are taken\n"
        "from the folder the preview was started in. A folder without the ten gallery pieces\n"
        "is shown with the installed issue's gallery (a line says so).\n"
        "Exit status: vorlane's; 1 when the sources have problems (the magazine does not start),\n"
        "2 for --dir among the options.\n"
        "Example: vorlane-issue preview issue -- --display headless --script keys.txt");
}

// The subcommand converts to true once it was parsed. Without a value the caller knows that
// another command was chosen.
std::optional<int> PreviewCommand::run(const CheckSources& check, const ToolFiles& files) const {
    if (*preview_) {
        return preview(check, files);
    }
    return std::nullopt;
}

int PreviewCommand::preview(const CheckSources& check, const ToolFiles& files) const {
    const fs::path issue_dir = issue_dir_;
    // "preview -- -x -- --display headless": the first "--" ended the tool's
    // own options (the folder's name begins with a dash); the second stands
    // before the magazine's.
    std::vector<std::string> options = options_;
    if (!options.empty() && options.front() == "--") {
        options.erase(options.begin());
    }
    for (const std::string& option : options) {
        if (option == "--dir" || option.rfind("--dir=", 0) == 0) {
            std::fprintf(stderr, "vorlane-issue: preview starts vorlane in a folder of its own; "
                                 "leave out --dir\n");
            return usage_status;
        }
    }
    if (!fs::is_directory(issue_dir / "sections")) {
        std::fprintf(stderr, "vorlane-issue: %s holds no sections/ to preview\n",
                     issue_dir.c_str());
        return failed_status;
    }
    const auto problems = check(issue_dir);
    if (!problems.empty()) {
        for (const auto& p : problems) {
            std::printf("%s: %s\n", p.place.c_str(), p.message.c_str());
        }
        std::printf("%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
        std::fflush(stdout);
        std::fprintf(stderr, "vorlane-issue: the magazine was not started\n");
        return failed_status;
    }
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path vorlane = self.parent_path() / "vorlane";
    if (ec || access(vorlane.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "vorlane-issue: cannot find vorlane beside vorlane-issue (%s)\n",
                     vorlane.c_str());
        return failed_status;
    }
    const StopSignals signals;
    const TemporaryFolder folder;
    if (folder.path().empty()) {
        std::fprintf(stderr, "vorlane-issue: cannot make a temporary folder in %s: %s\n",
                     folder.base().c_str(), std::strerror(errno));
        return failed_status;
    }
    std::fflush(stdout);
    // "--": an issue folder whose name begins with a dash is no option.
    const int built =
        run_program(self, {"build", "--", issue_dir.string(), folder.path().string()}, folder);
    if (StopSignals::caught()) {
        return status_after_signal(StopSignals::signal_number());
    }
    if (built != 0) {
        return built;
    }
    if (!fs::exists(folder.path() / vorlane::gallery_file_name) &&
        !borrow_gallery(folder.path(), vorlane, files)) {
        return failed_status;
    }
    const auto settings_text = preview_settings(issue_dir, files);
    if (!settings_text ||
        !files.write(folder.path() / vorlane::settings_file_name, *settings_text)) {
        return failed_status;
    }
    std::vector<std::string> arguments{"--dir", folder.path().string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return run_program(vorlane, arguments, folder);
}

} // namespace vorlane::issue_tool
