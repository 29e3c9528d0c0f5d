/*
 * Previews an issue by building it into a temporary folder and running the magazine there.
 * PreviewCommand::preview refuses bad options and faulty sources first, then starts this same
 * program again as a child to build, adds a settings file and starts vorlane on the result. Both
 * children go through run_program, which depends on a living StopSignals to pass signals on and to
 * come back from an interrupted wait. The temporary folder lasts until preview returns, so each
 * exit after its creation removes it.
 */
#include "preview.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/settings.h"
#include "formats/issue_files.h"
#include "settings/settings_file.h"
#include "stop_signals.h"

extern char** environ;

namespace vorlane::issue_tool {

namespace {

namespace fs = std::filesystem;

constexpr int failed_status = 1;
constexpr int usage_status = 2;

// A folder of its own under the temporary directory, removed with
// everything in it when this goes.
class TemporaryFolder {
  public:
    // Under $TMPDIR, else /tmp.
    TemporaryFolder() {
        // A TMPDIR that is set but empty counts as not set.
        const char* tmpdir = std::getenv("TMPDIR");
        base_ = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
        // mkdtemp replaces the six X's in place, so it needs a writable string. path_ is set only
        // on success: empty is the sign of failure, and the destructor then removes nothing.
        std::string name = (base_ / "vorlane-preview-XXXXXX").string();
        if (mkdtemp(name.data()) != nullptr) {
            path_ = name;
        }
    }
    ~TemporaryFolder() {
        if (!path_.empty()) {
            // The overload with an error code keeps a failed removal from throwing out of the
            // destructor.
            std::error_code ec;
            fs::remove_all(path_, ec);
        }
    }
    // A copy would remove the folder while the other object still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; } // empty when it could not be made
    const fs::path& base() const { return base_; }

  private:
    fs::path base_;
    fs::path path_;
};

// Runs `program` with the arguments as they are (no shell) and waits for it;
// the stop signals sent to this process go on to it. Its exit status, or
// 128 + the signal that ended it.
int run_program(const fs::path& program, const std::vector<std::string>& arguments) {
    // argv points into these strings, so the list must be complete before the pointers are taken:
    // adding a word later could move them. The first word is the program itself, as argv[0].
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t child = 0;
    // The error number is the return value, not errno, so the message below is made from failure.
    const int failure =
        posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failure != 0) {
        std::fprintf(stderr, "vorlane-issue: cannot start %s: %s\n", program.c_str(),
                     std::strerror(failure));
        return failed_status;
    }
    StopSignals::forward_to(child);
    int status = 0;
    // The handlers are installed without SA_RESTART, so a caught signal interrupts the wait with
    // EINTR. Waiting again lets the child finish before the caller removes the folder it works in.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            StopSignals::forward_to(0);
            return failed_status;
        }
    }
    // Once the child has been waited for, the system may give its number to another process, which
    // must not get our signals.
    StopSignals::forward_to(0);
    if (WIFSIGNALED(status)) {
        return status_after_signal(WTERMSIG(status));
    }
    return WEXITSTATUS(status);
}

// The settings the magazine starts with: the issue folder's own settings
// file when it has one, else the magazine's defaults, so that the preview
// opens on the issue and not on the first run's setup screen.
std::vector<std::uint8_t> preview_settings(const fs::path& issue_dir, const ToolFiles& files) {
    if (fs::exists(issue_dir / vorlane::settings_file_name)) {
        // A settings file that gives no content when read becomes an empty one in the preview, not
        // the defaults.
        return files.read(issue_dir / vorlane::settings_file_name)
            .value_or(std::vector<std::uint8_t>{});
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

} // namespace

// CLI11 holds on to issue_dir_ and options_ by reference and fills them when the command line is
// parsed, so this object must stay where it is until then.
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
        "from the folder the preview was started in.\n"
        "Exit status: vorlane's; 1 when the sources have problems (the magazine does not start).\n"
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
    for (const std::string& option : options_) {
        // Both spellings are refused, "--dir X" and "--dir=X". rfind from position 0 is a test for
        // the prefix only.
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
        // The problems go to standard output and the closing notice to standard error; flushing
        // here keeps them in that order when both reach the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "vorlane-issue: the magazine was not started\n");
        return failed_status;
    }
    std::error_code ec;
    // The link names the running binary whatever the current folder or PATH, so the vorlane beside
    // it is the one started.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path vorlane = self.parent_path() / "vorlane";
    // ec is tested first: without the link, self is empty and the path would be a plain "vorlane"
    // in the current folder.
    if (ec || access(vorlane.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "vorlane-issue: cannot find vorlane beside vorlane-issue (%s)\n",
                     vorlane.c_str());
        return failed_status;
    }
    // Declared before the folder and so destroyed after it: the handlers are still in place while
    // the folder is removed, and Ctrl+C cannot cut the removal short.
    const StopSignals signals;
    const TemporaryFolder folder;
    if (folder.path().empty()) {
        std::fprintf(stderr, "vorlane-issue: cannot make a temporary folder in %s: %s\n",
                     folder.base().c_str(), std::strerror(errno));
        return failed_status;
    }
    std::fflush(stdout);
    const int built = run_program(self, {"build", issue_dir.string(), folder.path().string()});
    // A caught signal decides the status even when the build ended with 0: after Ctrl+C (SIGINT,
    // 2) the result is 130, and vorlane is not started.
    if (StopSignals::caught()) {
        return status_after_signal(StopSignals::signal_number());
    }
    if (built != 0) {
        return built;
    }
    if (!files.write(folder.path() / vorlane::settings_file_name,
                     preview_settings(issue_dir, files))) {
        return failed_status;
    }
    std::vector<std::string> arguments{"--dir", folder.path().string()};
    arguments.insert(arguments.end(), options_.begin(), options_.end());
    return run_program(vorlane, arguments);
}

} // namespace vorlane::issue_tool
