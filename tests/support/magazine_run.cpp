/*
 * Runs the program on a headless machine and turns its final screen and trace into values a test
 * can compare. A scratch directory must exist before a run, since its path becomes the machine's
 * directory, and it is deleted with its object. Screen text and text dumps go through the same row
 * splitter, so both compare alike. The issue tool is run apart from this, as a child process
 * through the shell.
 */
#include "support/magazine_run.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <sys/wait.h>

#include "data/known_data.h"
#include "formats/article_file.h"
#include "frontends/headless/dumps.h"
#include "frontends/headless/headless_host.h"
#include "frontends/headless/script.h"
#include "platform/vga.h"
#include "startup/program.h"

namespace vorlane::testing {

namespace fs = std::filesystem;

namespace {
std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') {
        s.pop_back();
    }
    return s;
}

// A newline ends a row rather than starting one, so a final newline adds no empty row, while a
// blank line inside the text is kept as "". For "ab \ncd" the rows are "ab" and "cd": the second
// search finds no newline, `end` becomes 6, and `at` = 7 ends the loop.
std::vector<std::string> split_rows(const std::string& text) {
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        rows.push_back(trim_right(text.substr(at, end - at)));
        at = end + 1;
    }
    return rows;
}
} // namespace

ScratchDir::ScratchDir() {
    std::random_device seed;
    path_ = fs::temp_directory_path() / ("vorlane-test-" + std::to_string(seed()));
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // A test may have taken away the owner's rights on the directory, which would stop the
    // removal. Both calls take an error code because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that can't be opened gives nullopt, an empty file an empty string.
std::optional<std::string> ScratchDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ScratchDir::exists(const std::string& name) const {
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling symbolic link counts as
    // existing.
    return fs::exists(fs::symlink_status(path_ / name, ec));
}

RunResult run_magazine(const ScratchDir& dir, const RunOptions& options) {
    MachineProfile profile;
    profile.directory = dir.path();
    profile.start_time_from_host = false;
    profile.start_time_seconds = 10 * 3600;
    // Called after the defaults are set, so a test can override each of them, and before the
    // machine is built from the profile.
    if (options.profile) {
        options.profile(profile);
    }
    RunResult result;
    result.machine = std::make_unique<Machine>(profile);
    name_built_in_data(*result.machine);
    // No script: the run goes on until the program ends (or waits for a key forever).
    std::optional<Script> script;
    if (!options.script.empty()) {
        auto parsed = parse_script(options.script);
        if (auto* error = std::get_if<ScriptError>(&parsed)) {
            throw std::runtime_error("bad test script line " + std::to_string(error->line) + ": " +
                                     error->message);
        }
        script = std::get<Script>(std::move(parsed));
    }
    result.status = run_headless(*result.machine, options.entry ? options.entry : vorlane_main,
                                 std::move(script));
    result.rows = split_rows(page_text(displayed_page(*result.machine)));
    result.trace = result.machine->trace.lines();
    return result;
}

// A missing file gives no rows, the same as an empty one.
std::vector<std::string> read_text_dump(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return split_rows(std::string(std::istreambuf_iterator<char>(in), {}));
}

int run_issue_tool(const std::string& arguments, std::string* output, int seconds) {
    const fs::path out = fs::temp_directory_path() /
                         ("vorlane-tool-" + std::to_string(std::random_device{}()) + ".txt");
    // `arguments` is left unquoted so that the shell splits it into words. Error output is
    // captured together with standard output.
    const std::string command = "timeout -s KILL " + std::to_string(seconds) + " " +
                                std::string(VORLANE_ISSUE_TOOL) + " " + arguments + " >'" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    if (output != nullptr) {
        std::ifstream in(out);
        *output = std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code ec;
    fs::remove(out, ec);
    // `system` returns a wait status, not an exit code, so it has to be unpacked; -1 means the
    // shell did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string article_file_for(const std::string& working_copy) {
    const std::vector<std::uint8_t> text(working_copy.begin(), working_copy.end());
    const auto scrambled = scramble_text(text, keyed_mode_byte);
    // The mode byte leads the file unscrambled, and is the same one given to `scramble_text`.
    std::string out(1, static_cast<char>(keyed_mode_byte));
    out.append(scrambled.begin(), scrambled.end());
    return out;
}

} // namespace vorlane::testing
