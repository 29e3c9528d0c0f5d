// The settings file on disk: faults end in the error report, and a failed
// write never costs the user the settings written before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/settings.h"
#include "settings/settings_file.h"
#include "startup/error_report.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::RunOptions;
using testing::ScratchDir;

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

TEST(SettingsOnDisk, SavingReplacesTheFileWhole) {
    ScratchDir dir;
    dir.write("vorlane.ini", "old settings\r\n");
    RunOptions options;
    options.entry = save_entry;
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    const auto written = dir.read("vorlane.ini");
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("font_number=3\r\n"), std::string::npos);
    EXPECT_EQ(written->size(), 1762u);
    EXPECT_FALSE(dir.exists("vorlane.$$$"));
}

TEST(SettingsOnDisk, AFailedWriteLeavesThePreviousFileAndReportsTheCode) {
    ScratchDir dir;
    dir.write("vorlane.ini", "menu_animation=off\r\n");
    // The new file cannot be made: a directory stands where it would go.
    std::filesystem::create_directory(dir / "vorlane.$$$");
    RunOptions options;
    options.entry = save_entry;
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.rows[0], "[vuzaz ezozari] error: file access denied");
    EXPECT_EQ(dir.read("vorlane.ini"), "menu_animation=off\r\n");
}

TEST(SettingsOnDisk, ADirectoryOfThatNameIsReportedWhenWritingAndReading) {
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
