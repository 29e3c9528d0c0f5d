// vorlane-issue sources: an issue's built files taken back to the sources
// `build` reads, so that an editor who has only the built issue can make
// the next one.
//
//   vorlane-issue sources ISSUE_DIR OUT_DIR
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "music_commands.h"

namespace vorlane::issue_tool {

class SourcesCommand {
  public:
    explicit SourcesCommand(CLI::App& app); // adds the command to the tool
    // The exit status of the command, when it is the one chosen.
    std::optional<int> run(const ToolFiles& files) const;

  private:
    int sources(const ToolFiles& files) const;

    CLI::App* sources_ = nullptr;
    std::string issue_dir_;
    std::string out_dir_;
};

} // namespace vorlane::issue_tool
