/*
 * Finds the folder a run without --dir uses, fills it when needed and words the messages about it.
 * The two folder finders yield candidate paths or nullopt, and plan_magazine_folder weighs these
 * against the starting directory. The resulting FolderPlan drives the rest: prepare_user_folder
 * acts on it, and folder_line and folder_help describe it. Only prepare_user_folder writes to
 * disk, so it has to succeed before the magazine runs in a user folder that still lacks files.
 */
#include "launcher/magazine_folder.h"

#include <array>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "formats/issue_files.h"

namespace vorlane {

namespace fs = std::filesystem;

namespace {

// The article file alone decides whether a folder holds an issue; the gallery file is copied along
// but its absence rules no folder out.
constexpr std::array<std::string_view, 2> issue_files = {article_file_name, gallery_file_name};

bool holds_issue(const fs::path& folder) {
    // With an error code, exists() returns false instead of throwing, so a folder that cannot be
    // examined counts as one without an issue.
    std::error_code ec;
    return fs::exists(folder / article_file_name, ec);
}

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// A path written for a person: "/usr/bin/../share" as "/usr/share".
std::string shown(const fs::path& path) {
    return path.lexically_normal().string();
}

} // namespace

// The installed issue's folder seen from the programs' folder, as the build
// was told to install them.
#ifndef VORLANE_DATA_FROM_BINDIR
#define VORLANE_DATA_FROM_BINDIR "../share/vorlane"
#endif

std::optional<fs::path> installed_issue_folder(const fs::path& program) {
    const fs::path bin = program.parent_path();
    // The install location is tried before the build tree's. An absolute VORLANE_DATA_FROM_BINDIR
    // replaces bin altogether, as the path operator / does.
    for (const fs::path& folder : {bin / VORLANE_DATA_FROM_BINDIR, bin / "issue"}) {
        if (holds_issue(folder)) {
            return folder.lexically_normal();
        }
    }
    return std::nullopt;
}

std::optional<fs::path> user_issue_folder(const std::optional<std::string>& xdg_data_home,
                                          const std::optional<std::string>& home) {
    // A relative or empty XDG_DATA_HOME is not a valid setting and is ignored.
    fs::path data;
    if (xdg_data_home && fs::path(*xdg_data_home).is_absolute()) {
        data = *xdg_data_home;
    } else if (home && fs::path(*home).is_absolute()) {
        data = fs::path(*home) / ".local" / "share";
    } else {
        return std::nullopt;
    }
    return (data / "vorlane" / "issue01").lexically_normal();
}

FolderPlan plan_magazine_folder(const fs::path& start, const std::optional<fs::path>& user,
                                const std::optional<fs::path>& installed) {
    FolderPlan plan;
    plan.user = user;
    plan.installed = installed;
    if (holds_issue(start)) {
        plan.kind = FolderPlan::Kind::starting_directory;
        plan.folder = start;
        return plan;
    }
    // An installed issue is enough to choose a user folder that does not exist yet; a folder with
    // its own issue needs no installed one.
    if (user && (holds_issue(*user) || installed)) {
        plan.kind = FolderPlan::Kind::user_folder;
        plan.folder = *user;
        if (installed) {
            for (const std::string_view name : issue_files) {
                // One missing file is enough: with the article file there and the gallery file
                // only in the installed folder, the second pass sets this. A file missing from
                // both places does not count.
                plan.copy_needed =
                    plan.copy_needed || (!present(*user / name) && present(*installed / name));
            }
        }
        return plan;
    }
    plan.kind = FolderPlan::Kind::no_issue;
    plan.folder = start;
    return plan;
}

bool prepare_user_folder(const FolderPlan& plan, std::string& error) {
    // Past this check plan.installed has a value, which the loop below dereferences.
    if (plan.kind != FolderPlan::Kind::user_folder || !plan.copy_needed || !plan.installed) {
        return true;
    }
    std::error_code ec;
    fs::create_directories(plan.folder, ec);
    if (ec) {
        error = "cannot make " + shown(plan.folder) + ": " + ec.message();
        return false;
    }
    for (const std::string_view name : issue_files) {
        const fs::path from = *plan.installed / name;
        const fs::path to = plan.folder / name;
        if (present(to) || !present(from)) {
            continue;
        }
        // The temporary file lies in the target folder, so the rename stays within one file
        // system; the process id keeps launchers running at once from sharing it.
        const fs::path part =
            plan.folder / (std::string(name) + ".part-" + std::to_string(::getpid()));
        fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
        if (!ec) {
            // The installed files are read-only; the reader's copies are theirs.
            fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, ec);
        }
        // Each step runs only when the one before left ec clear, so the final name appears last,
        // on a complete and writable copy.
        if (!ec) {
            fs::rename(part, to, ec);
        }
        if (ec) {
            error =
                "cannot copy " + shown(from) + " into " + shown(plan.folder) + ": " + ec.message();
            // The message is already built; a failed removal neither throws nor alters it. Files
            // renamed earlier stay, and the next plan asks only for those still missing.
            std::error_code ignored;
            fs::remove(part, ignored);
            return false;
        }
    }
    return true;
}

std::string folder_line(const FolderPlan& plan, bool made_now) {
    const std::string folder = shown(plan.folder);
    switch (plan.kind) {
    case FolderPlan::Kind::starting_directory:
        return "vorlane: the magazine's folder is " + folder +
               ", the starting directory, which holds an issue";
    case FolderPlan::Kind::user_folder:
        // made_now may be true only when plan.installed is set, as it is whenever copy_needed is.
        if (made_now) {
            return "vorlane: the magazine's folder is " + folder +
                   ", your own, with the issue copied in from " + shown(*plan.installed);
        }
        return "vorlane: the magazine's folder is " + folder + ", your own";
    case FolderPlan::Kind::no_issue:
        break;
    }
    std::string line = "vorlane: no issue in the starting directory " + folder;
    if (plan.user) {
        line += " or in " + shown(*plan.user);
    }
    return line + ", and none installed beside the program; give a folder with --dir DIR";
}

std::string folder_help(const FolderPlan& plan) {
    std::string help =
        "Without --dir, the magazine's folder is the starting directory when it holds\n"
        "an issue (vorlane.001); otherwise your own, $XDG_DATA_HOME/vorlane/issue01\n"
        "(~/.local/share/vorlane/issue01), made on the first run with the installed\n"
        "issue copied in. The settings, vorlane.ini, are kept in that folder.\n";
    switch (plan.kind) {
    case FolderPlan::Kind::starting_directory:
    case FolderPlan::Kind::user_folder:
        help += "Started from here: " + shown(plan.folder) + "\n";
        break;
    case FolderPlan::Kind::no_issue:
        help += "Started from here: no issue found, neither here nor installed.\n";
        break;
    }
    return help;
}

} // namespace vorlane
