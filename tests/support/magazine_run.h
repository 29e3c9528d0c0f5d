// Runs the magazine headless in a scratch directory, as a reader at the
// keyboard would, and collects what a test looks at afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/runner.h"

namespace vorlane::testing {

// A directory of its own for one test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::optional<std::string> read(const std::string& name) const;
    bool exists(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

struct RunResult {
    int status = -1;
    std::vector<std::string> rows; // the 25 rows of the displayed page, UTF-8, trailing blanks cut
    std::vector<std::string> trace;
    std::unique_ptr<Machine> machine; // as the run left it
};

struct RunOptions {
    std::string script; // headless script text (paths inside are absolute)
    std::function<void(MachineProfile&)> profile; // changes to the default machine
    ProgramEntry entry = nullptr;                 // the magazine's entry when null
};

RunResult run_magazine(const ScratchDir& dir, const RunOptions& options);

// The row texts (UTF-8, trailing blanks cut) of a text dump written by a script.
std::vector<std::string> read_text_dump(const std::filesystem::path& file);

// Runs vorlane-issue with the arguments (a shell word list); its exit status.
// Its standard output goes to `output` when given.
// A tool that has not ended after `seconds` is killed (status 124), so a
// tool that blocks fails its test instead of holding up the run.
int run_issue_tool(const std::string& arguments, std::string* output = nullptr, int seconds = 120);

// The article file for a plain working copy, in keyed mode.
std::string article_file_for(const std::string& working_copy);

} // namespace vorlane::testing
