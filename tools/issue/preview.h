// vorlane-issue preview: an issue folder's sources built into a folder of
// their own and the magazine started on them, as a reader will see them.
//
//   vorlane-issue preview ISSUE_DIR [-- VORLANE_OPTIONS...]
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/issue_text.h"
#include "music_commands.h"

namespace vorlane::issue_tool {

// What `check` finds wrong in an issue folder's sources.
using CheckSources = std::function<std::vector<IssueProblem>(const std::filesystem::path&)>;

class PreviewCommand {
  public:
    explicit PreviewCommand(CLI::App& app); // adds the command to the tool
    // The exit status of the command, when it is the one chosen.
    std::optional<int> run(const CheckSources& check, const ToolFiles& files) const;

  private:
    int preview(const CheckSources& check, const ToolFiles& files) const;

    CLI::App* preview_ = nullptr;
    std::string issue_dir_;
    std::vector<std::string> options_;
};

} // namespace vorlane::issue_tool
