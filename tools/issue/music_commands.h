// vorlane-issue's music commands: play a RAD module (a file or a built-in
// song) through the magazine's own player, list the built-in songs, write
// one of them out as a module file.
//
//   vorlane-issue play MODULE.rad|song:N [--wav F] [--registers F] [--seconds N]
//   vorlane-issue songs
//   vorlane-issue export song:N OUT.rad
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlane::issue_tool {

// How the tool reads and writes whole files (its own helpers, which say
// what failed on standard error).
struct ToolFiles {
    std::function<std::optional<std::vector<std::uint8_t>>(const std::filesystem::path&)> read;
    std::function<bool(const std::filesystem::path&, const std::vector<std::uint8_t>&)> write;
};

class MusicCommands {
  public:
    explicit MusicCommands(CLI::App& app); // adds the commands to the tool
    // The exit status of the command chosen, when it is one of these.
    std::optional<int> run(const ToolFiles& files) const;

  private:
    int play(const ToolFiles& files) const;
    int list_songs() const;
    int export_song(const ToolFiles& files) const;

    CLI::App* play_ = nullptr;
    CLI::App* songs_ = nullptr;
    CLI::App* export_ = nullptr;
    std::string module_;
    std::optional<std::string> wav_;
    std::optional<std::string> registers_;
    std::optional<double> seconds_;
    std::string opl_ = "fast";
    std::string song_;
    std::string output_;
};

} // namespace vorlane::issue_tool
