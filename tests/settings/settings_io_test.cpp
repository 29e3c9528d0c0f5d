// The settings file on disk: faults end in the error report, and a failed
// write never costs the user the settings written before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "settings/settings_file.h"
#include "startup/error_report.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::RunOptions;
using testing::ScratchDir;

// Runs a settings save or load as a whole program in a scratch folder, then checks what is left on
// disk. save_entry and load_entry are handed to run_magazine through RunOptions, and both install
// the error report before touching the file, so that a fault shows on row 0 and gives exit status
// 1. Each test sets up the folder before the run and afterwards looks at the file, the folder
// listing, the permission bits or the trace.
void save_entry() {
    install_error_report();
    set_default_settings();
    settings.font_number = 3;
    save_settings("vorlane.ini");
}

void load_entry() {
    install_error_report();
    load_settings("vorlane.ini");
}

// The names in the folder, sorted.
std::vector<std::string> folder_names(const ScratchDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no set order; sorting makes the list comparable with a
    // fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

// status follows links, so for a link this would be the mode of its target.
std::filesystem::perms permissions(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions();
}

TEST(SettingsOnDisk, SavingReplacesTheFileWholeAndTheTraceNamesIt) {
    ScratchDir dir;
    dir.write("vorlane.ini", "old settings\r\n");
    // Under the common umask 022 a new file would get 0644, so 0640 afterwards shows that the mode
    // was carried over.
    std::filesystem::permissions(dir / "vorlane.ini", std::filesystem::perms(0640));
    RunOptions options;
    options.entry = save_entry;
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    const auto written = dir.read("vorlane.ini");
    // Stops the test here when the file is missing, since the next checks dereference the result.
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("font_number=3\r\n"), std::string::npos);
    // The exact size catches a short write as well as the 14 old bytes left in front or behind.
    EXPECT_EQ(written->size(), 1762u);
    // Nothing else is left, and the file keeps who may read it.
    EXPECT_EQ(folder_names(dir), std::vector<std::string>{"vorlane.ini"});
    EXPECT_EQ(permissions(dir / "vorlane.ini"), std::filesystem::perms(0640));
    std::vector<std::string> file_events;
    for (const std::string& line : run.trace) {
        if (line.find(" file ") != std::string::npos) {
            // Cuts through the first space, so the varying start of a trace line does not matter
            // and "file created vorlane.ini" remains.
            file_events.push_back(line.substr(line.find(' ') + 1));
        }
    }
    // The whole list has to match, so a second file event, such as one naming a temporary file,
    // fails here.
    EXPECT_EQ(file_events, std::vector<std::string>{"file created vorlane.ini"});
}

TEST(SettingsOnDisk, AFullDiskLeavesThePreviousFileAndReportsTheCode) {
    ScratchDir dir;
    dir.write("vorlane.ini", "menu_animation=off\r\n");
    RunOptions options;
    options.entry = save_entry;
    // 300 bytes is less than the 1762 a full save takes, so the disk fills during the write.
    options.profile = [](MachineProfile& p) { p.disk_free_bytes = 300; };
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.rows[0], "[vuzaz ezozari] error: disk write error");
    EXPECT_EQ(dir.read("vorlane.ini"), "menu_animation=off\r\n");
    // The failed save removed its own new file, and nothing else.
    EXPECT_EQ(folder_names(dir), std::vector<std::string>{"vorlane.ini"});
}

// DOS refuses to rewrite a read-only file: the save ends in the error
// report before anything is written, the file keeps its bytes and its mode.
TEST(SettingsOnDisk, AReadOnlySettingsFileIsRefusedAndLeftAsItWas) {
    ScratchDir dir;
    dir.write("vorlane.ini", "menu_animation=off\r\n");
    // On POSIX a rename over a file needs write permission on the folder, not on the file, so this
    // mode alone would not stop a save that replaces the file.
    std::filesystem::permissions(dir / "vorlane.ini", std::filesystem::perms(0444));
    RunOptions options;
    options.entry = save_entry;
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.rows[0], "[vuzaz ezozari] error: file access denied");
    EXPECT_EQ(dir.read("vorlane.ini"), "menu_animation=off\r\n");
    EXPECT_EQ(permissions(dir / "vorlane.ini"), std::filesystem::perms(0444));
    EXPECT_EQ(folder_names(dir), std::vector<std::string>{"vorlane.ini"});
    EXPECT_TRUE(std::ranges::any_of(run.trace, [](const std::string& line) {
        // 5 is the DOS code for access denied, the same fault that row 0 gives in words.
        return line.ends_with("file failed vorlane.ini 5");
    }));
}

// Whatever the user keeps beside the settings stays, whatever its name.
TEST(SettingsOnDisk, TheNewFileTakesANameNobodyUses) {
    for (const char* kept : {"vorlane.$$$", "vorlane.tmp", "vorlane.ini.tmp"}) {
        SCOPED_TRACE(kept);
        ScratchDir dir;
        dir.write("vorlane.ini", "old settings\r\n");
        dir.write(kept, "the user's own");
        std::filesystem::create_directory(dir / (std::string(kept) + ".d"));
        RunOptions options;
        options.entry = save_entry;
        const auto run = testing::run_magazine(dir, options);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(dir.read(kept), "the user's own");
        EXPECT_TRUE(std::filesystem::is_directory(dir / (std::string(kept) + ".d")));
        // The three are vorlane.ini, the kept file and the kept directory; a leftover temporary
        // file would make four.
        EXPECT_EQ(folder_names(dir).size(), 3u);
    }
}

// A save killed before its rename leaves its temporary file: the next save
// removes such a file of its own pattern once it is older than the run and
// open nowhere, and keeps every other.
TEST(SettingsOnDisk, TemporaryFilesOfAKilledSaveAreRemovedNextTime) {
    ScratchDir dir;
    dir.write("vorlane.ini", "old settings\r\n");
    const auto an_hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"vorlane.ini.Ab3dE9", "vorlane.ini.OpenNw", "vorlane.ini.tmp",
                             "vorlane.ini.Ab3dE9x", "vorlane.ini.new"}) {
        dir.write(name, "settings of a killed save");
        std::filesystem::last_write_time(dir / name, an_hour_ago);
    }
    dir.write("vorlane.ini.Fresh1", "a save that runs now");
    std::filesystem::create_directory(dir / "vorlane.ini.Folder");
    std::filesystem::last_write_time(dir / "vorlane.ini.Folder", an_hour_ago);
    // Another process still writes this one.
    std::ofstream open_elsewhere(dir / "vorlane.ini.OpenNw", std::ios::app);
    RunOptions options;
    options.entry = save_entry;
    EXPECT_EQ(testing::run_magazine(dir, options).status, 0);
    EXPECT_EQ(folder_names(dir),
              (std::vector<std::string>{"vorlane.ini", "vorlane.ini.Ab3dE9x", "vorlane.ini.Folder",
                                        "vorlane.ini.Fresh1", "vorlane.ini.OpenNw",
                                        "vorlane.ini.new", "vorlane.ini.tmp"}));
}

TEST(SettingsOnDisk, ALinkIsReplacedNeverWrittenThrough) {
    ScratchDir dir;
    ScratchDir elsewhere;
    elsewhere.write("target.ini", "not the magazine's");
    std::filesystem::create_symlink(elsewhere / "target.ini", dir / "vorlane.ini");
    RunOptions options;
    options.entry = save_entry;
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(elsewhere.read("target.ini"), "not the magazine's");
    // is_symlink looks at the entry itself without following it, so this tells a regular file from
    // a link that still leads elsewhere.
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "vorlane.ini"));
    EXPECT_EQ(dir.read("vorlane.ini")->size(), 1762u);
}

TEST(SettingsOnDisk, ADirectoryOfThatNameIsReportedWhenWritingAndReading) {
    // Both names decay to the same function pointer type, which lets one braced list hold them.
    for (const auto entry : {save_entry, load_entry}) {
        ScratchDir dir;
        std::filesystem::create_directory(dir / "vorlane.ini");
        RunOptions options;
        options.entry = entry;
        const auto run = testing::run_magazine(dir, options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.rows[0], "[vuzaz ezozari] error: file access denied");
        EXPECT_TRUE(std::filesystem::is_directory(dir / "vorlane.ini"));
    }
}

} // namespace
} // namespace vorlane
