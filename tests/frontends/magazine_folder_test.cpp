/*
 * Checks how the program picks the folder that holds its issue and fills the reader's own copy on
 * a first run. The first two tests feed paths and environment values straight to the lookup
 * functions. The others build a scratch tree, ask plan_magazine_folder for a FolderPlan, pass it
 * to prepare_user_folder and then look at the disk. Planning comes first because the plan tells
 * the second step whether anything must be copied, and from a plan that needs no copy nothing may
 * be created.
 */
#include "launcher/magazine_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "support/magazine_run.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

TEST(MagazineFolder, TheUserFolderFollowsXdgDataHomeOrTheHome) {
    struct Case {
        std::optional<std::string> xdg_data_home;
        std::optional<std::string> home;
        std::optional<fs::path> folder;
    };
    // Unset and empty are separate inputs with one result: both fall back to the home. A relative
    // home is refused like a relative XDG_DATA_HOME, so "ada" alone yields no folder.
    const Case cases[] = {
        {"/data", "/home/ada", fs::path("/data/vorlane/issue01")},
        {std::nullopt, "/home/ada", fs::path("/home/ada/.local/share/vorlane/issue01")},
        {"", "/home/ada", fs::path("/home/ada/.local/share/vorlane/issue01")},
        // A relative XDG_DATA_HOME is not valid and is passed over.
        {"data", "/home/ada/", fs::path("/home/ada/.local/share/vorlane/issue01")},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "ada", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(user_issue_folder(c.xdg_data_home, c.home), c.folder)
            << c.xdg_data_home.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

TEST(MagazineFolder, TheInstalledIssueIsFoundFromTheProgramsOwnPath) {
    const ScratchDir dir;
    const fs::path prefix = dir / "prefix";
    fs::create_directories(prefix / "share" / "vorlane");
    fs::create_directories(prefix / "bin");
    // The share folder already exists here, but without vorlane.001 it does not count as an issue.
    // The program file itself is never created, so the lookup works from its path alone.
    EXPECT_EQ(installed_issue_folder(prefix / "bin" / "vorlane"), std::nullopt);
    dir.write("prefix/share/vorlane/vorlane.001", "issue");
    // Paths compare element by element, so a result spelt bin/../share/vorlane would fail although
    // it names the same folder.
    EXPECT_EQ(installed_issue_folder(prefix / "bin" / "vorlane"), prefix / "share" / "vorlane");
    // A build tree keeps the issue beside the program.
    fs::create_directories(dir / "build" / "issue");
    dir.write("build/issue/vorlane.001", "issue");
    EXPECT_EQ(installed_issue_folder(dir / "build" / "vorlane"), dir / "build" / "issue");
}

// An installed issue, a starting directory and a home of their own.
struct Places {
    // Must stay the first member: the paths below are initialised from it in declaration order.
    ScratchDir dir;
    fs::path installed = dir / "share";
    fs::path start = dir / "start";
    // Left uncreated by the constructor, as is its parent "home", so a first run has to make all
    // three levels.
    fs::path user = dir / "home" / "vorlane" / "issue01";
    Places() {
        fs::create_directories(installed);
        fs::create_directories(start);
        dir.write("share/vorlane.001", "the articles");
        dir.write("share/vorlane.002", "the gallery");
    }
    bool start_is_empty() const { return fs::is_empty(start); }
};

TEST(MagazineFolder, AStartingDirectoryWithAnIssueIsUsedAsItIs) {
    const Places places;
    places.dir.write("start/vorlane.001", "my own issue");
    const FolderPlan plan = plan_magazine_folder(places.start, places.user, places.installed);
    EXPECT_EQ(plan.kind, FolderPlan::Kind::starting_directory);
    EXPECT_EQ(plan.folder, places.start);
    std::string error;
    // Nothing to copy counts as success, so callers can prepare any plan without looking at its
    // kind.
    EXPECT_TRUE(prepare_user_folder(plan, error));
    EXPECT_FALSE(fs::exists(places.user));
    EXPECT_NE(folder_line(plan, false).find(places.start.string()), std::string::npos);
}

TEST(MagazineFolder, TheFirstRunMakesTheUserFolderWithTheInstalledIssue) {
    const Places places;
    FolderPlan plan = plan_magazine_folder(places.start, places.user, places.installed);
    EXPECT_EQ(plan.kind, FolderPlan::Kind::user_folder);
    EXPECT_EQ(plan.folder, places.user);
    EXPECT_TRUE(plan.copy_needed);
    std::string error;
    ASSERT_TRUE(prepare_user_folder(plan, error)) << error;
    EXPECT_EQ(places.dir.read("home/vorlane/issue01/vorlane.001"), "the articles");
    EXPECT_EQ(places.dir.read("home/vorlane/issue01/vorlane.002"), "the gallery");
    // Exactly two entries: a temporary .part- file left behind by the copy would make it three.
    EXPECT_EQ(std::distance(fs::directory_iterator(places.user), fs::directory_iterator()), 2);
    EXPECT_TRUE(places.start_is_empty());
    EXPECT_NE(folder_line(plan, true).find(places.user.string()), std::string::npos);

    // The next run finds it ready.
    plan = plan_magazine_folder(places.start, places.user, places.installed);
    // A plan describes the disk at the moment it was made, so it has to be made anew to notice the
    // finished copy.
    EXPECT_EQ(plan.kind, FolderPlan::Kind::user_folder);
    EXPECT_FALSE(plan.copy_needed);
}

TEST(MagazineFolder, TheReadersFilesAreKeptAndOnlyMissingOnesCopied) {
    const Places places;
    fs::create_directories(places.user);
    places.dir.write("home/vorlane/issue01/vorlane.001", "edited by the reader");
    places.dir.write("home/vorlane/issue01/vorlane.ini", "settings");
    const FolderPlan plan = plan_magazine_folder(places.start, places.user, places.installed);
    // The folder already has vorlane.001, yet the missing vorlane.002 is enough to ask for a copy.
    EXPECT_TRUE(plan.copy_needed);
    std::string error;
    ASSERT_TRUE(prepare_user_folder(plan, error)) << error;
    EXPECT_EQ(places.dir.read("home/vorlane/issue01/vorlane.001"), "edited by the reader");
    EXPECT_EQ(places.dir.read("home/vorlane/issue01/vorlane.002"), "the gallery");
    EXPECT_EQ(places.dir.read("home/vorlane/issue01/vorlane.ini"), "settings");
}

TEST(MagazineFolder, WithNoIssueAnywhereNothingIsMade) {
    const Places places;
    const FolderPlan plan = plan_magazine_folder(places.start, places.user, std::nullopt);
    EXPECT_EQ(plan.kind, FolderPlan::Kind::no_issue);
    EXPECT_EQ(plan.folder, places.start); // the magazine says itself that it has no issue
    std::string error;
    EXPECT_TRUE(prepare_user_folder(plan, error));
    // Looks at the topmost level, so that empty parent folders left behind would be noticed too.
    EXPECT_FALSE(fs::exists(places.dir / "home"));
    EXPECT_TRUE(places.start_is_empty());
    EXPECT_NE(folder_line(plan, false).find("--dir"), std::string::npos);
    // Without a home, only the starting directory can hold an issue.
    EXPECT_EQ(plan_magazine_folder(places.start, std::nullopt, places.installed).kind,
              FolderPlan::Kind::no_issue);
}

TEST(MagazineFolder, AFolderThatCannotBeMadeIsReportedAndLeavesNoPart) {
    const Places places;
    // A plain file in place of a parent folder makes creating directories fail whatever the user's
    // rights, even for root.
    places.dir.write("home", "a file where the folder should go");
    FolderPlan plan = plan_magazine_folder(places.start, places.user, places.installed);
    std::string error;
    EXPECT_FALSE(prepare_user_folder(plan, error));
    EXPECT_NE(error.find(places.user.string()), std::string::npos) << error;

    // A copy that fails half-way (here its temporary name is taken by a
    // folder) leaves no issue file that looks whole.
    fs::remove(places.dir / "home");
    // The copy runs in this same process, so the process id gives the very name it will use. The
    // child "x" keeps the folder from being empty, so a simple remove cannot clear it out of the
    // way.
    fs::create_directories(places.user / ("vorlane.001.part-" + std::to_string(::getpid())) / "x");
    plan = plan_magazine_folder(places.start, places.user, places.installed);
    // Emptied so that the text searched below can only come from the second failure.
    error.clear();
    EXPECT_FALSE(prepare_user_folder(plan, error));
    EXPECT_NE(error.find("vorlane.001"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(places.user / "vorlane.001"));
    // The first failed file ends the whole copy: the second, which nothing blocks, must not appear
    // either.
    EXPECT_FALSE(fs::exists(places.user / "vorlane.002"));
}

} // namespace
} // namespace vorlane
