// The folder the magazine runs in when the command line names none. The
// magazine reads its issue from, and writes its settings and working copy
// to, its current directory; a reader who starts vorlane from the desktop
// or a terminal has no issue there, so the launcher picks the folder:
//
//   1. the starting directory, when it holds an issue (vorlane.001), as a
//      DOS user would run the magazine;
//   2. otherwise the user's own folder, $XDG_DATA_HOME/vorlane/issue01
//      (~/.local/share/vorlane/issue01 when that is unset), made on the
//      first run with the installed issue copied in.
//
// Nothing is ever written to a starting directory that holds no issue.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vorlane {

// Where the installed issue is, found from the program's own path: in
// ../share/vorlane from the program's folder (PREFIX/bin/vorlane finds
// PREFIX/share/vorlane, whatever the prefix, also in an unpacked package;
// the build's install folders may change the way), or in issue/ beside the
// program in a build tree. Empty when neither holds vorlane.001.
std::optional<std::filesystem::path> installed_issue_folder(const std::filesystem::path& program);

// The user's folder from the environment's values (nullopt for unset):
// $XDG_DATA_HOME/vorlane/issue01 when XDG_DATA_HOME is an absolute path,
// else HOME/.local/share/vorlane/issue01. Empty when there is no absolute
// home either.
std::optional<std::filesystem::path>
user_issue_folder(const std::optional<std::string>& xdg_data_home,
                  const std::optional<std::string>& home);

struct FolderPlan {
    enum class Kind {
        starting_directory, // it holds an issue
        user_folder,        // ready, or to be made from the installed issue
        no_issue,           // no issue anywhere: the magazine says so itself
    };
    Kind kind = Kind::no_issue;
    std::filesystem::path folder;                   // where the magazine runs
    std::optional<std::filesystem::path> user;      // the user's folder, when there is a home
    std::optional<std::filesystem::path> installed; // the installed issue, when found
    bool copy_needed = false; // issue files to copy into the user folder first
};

// Decides, without touching anything, which folder a run without --dir uses.
FolderPlan plan_magazine_folder(const std::filesystem::path& start,
                                const std::optional<std::filesystem::path>& user,
                                const std::optional<std::filesystem::path>& installed);

// Makes the user's folder and copies in the installed issue files that it
// lacks; files already there are the reader's and are never replaced. Each
// file is copied under a temporary name and renamed, so an interrupted copy
// never leaves half an issue. On failure, `error` says what went wrong.
bool prepare_user_folder(const FolderPlan& plan, std::string& error);

// The first line a run without --dir writes on standard error, naming the
// folder in use and why (no line end).
std::string folder_line(const FolderPlan& plan, bool made_now);

// What --help says about the folder, for the current starting directory
// and environment.
std::string folder_help(const FolderPlan& plan);

} // namespace vorlane
