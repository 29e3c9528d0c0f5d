// vorlane-issue preview: an issue folder built into a folder of its own and
// the magazine started on it, the folder gone afterwards; sources with
// problems stop it before the magazine starts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/magazine_run.h"

extern char** environ;

namespace vorlane {
namespace {

using testing::run_issue_tool;
using testing::ScratchDir;
namespace fs = std::filesystem;

// A copy of the project's issue in the scratch folder, and the scratch
// folder's tmp/ as the temporary directory the preview builds in.
class PreviewTest : public ::testing::Test {
  protected:
    void SetUp() override { fresh_issue(); }
    void TearDown() override { unsetenv("TMPDIR"); }

    void fresh_issue() {
        fs::remove_all(dir_ / "issue");
        fs::remove_all(dir_ / "tmp");
        fs::copy(fs::path(VORLANE_SOURCE_DIR) / "issue", dir_ / "issue",
                 fs::copy_options::recursive);
        fs::create_directories(dir_ / "tmp");
        setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    }

    // Line `number` (from 1) of a section's source replaced by `text`.
    void change_line(const std::string& section, std::size_t number, const std::string& text) {
        const fs::path path = dir_ / "issue" / "sections" / (section + ".txt");
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        ASSERT_GT(lines.size(), number);
        lines[number - 1] = text;
        std::ofstream out(path, std::ios::trunc);
        for (const std::string& line : lines) {
            out << line << "\n";
        }
    }

    // What is left in the temporary directory.
    std::vector<std::string> left_over() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_ / "tmp")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::string preview(const std::string& script_text) {
        dir_.write("keys.txt", script_text);
        return "preview " + (dir_ / "issue").string() + " -- --display headless --script " +
               (dir_ / "keys.txt").string();
    }

    ScratchDir dir_;
};

// From power-on past the intro to the main menu, and Enter on its first
// entry, the editor's note.
std::string open_editors_note(const fs::path& dump) {
    return "wait 15000\nkey Enter\nwait 3000\ntext " + dump.string() + "\n";
}

TEST_F(PreviewTest, TheReaderShowsALineChangedInTheSources) {
    change_line("article0", 2, "|15  a line written for the preview|07");
    std::string said;
    // The script ends while the magazine runs: vorlane's status 124 comes back.
    EXPECT_EQ(run_issue_tool(preview(open_editors_note(dir_ / "page.txt")), &said), 124) << said;
    const auto page = testing::read_text_dump(dir_ / "page.txt");
    ASSERT_GE(page.size(), 9u) << said;
    EXPECT_EQ(page[7], "  a line written for the preview");
    EXPECT_EQ(left_over(), std::vector<std::string>{});
}

struct Broken {
    const char* name;
    std::function<void(const fs::path& issue)> damage;
    const char* message;
};

TEST_F(PreviewTest, ProblemsInTheSourcesStopItBeforeTheMagazineStarts) {
    const Broken cases[] = {
        {"a_line_too_long",
         [](const fs::path& issue) {
             std::ofstream(issue / "sections" / "pack3.txt", std::ios::app)
                 << std::string(300, 'x') << "\n";
         },
         "the line is 300 characters long (at most 255)"},
        {"a_section_missing",
         [](const fs::path& issue) { fs::remove(issue / "sections" / "article7.txt"); },
         "article7.txt: the section is missing"},
        // The gallery is the build's to check: it says so and nothing starts.
        {"a_gallery_piece_too_short",
         [](const fs::path& issue) {
             std::ofstream(issue / "gallery" / "03-lanternfish.ans", std::ios::trunc) << "short\n";
         },
         "image 3 must be 193 rows, the piece has 1"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_issue();
        c.damage(dir_ / "issue");
        std::string checked;
        run_issue_tool("check " + (dir_ / "issue").string(), &checked);
        std::string said;
        EXPECT_EQ(run_issue_tool(preview(open_editors_note(dir_ / "page.txt")), &said), 1);
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        // What check finds, the preview says in the same words.
        if (checked.find(c.message) != std::string::npos) {
            EXPECT_NE(said.find(checked), std::string::npos) << said << "\n" << checked;
        }
        EXPECT_FALSE(dir_.exists("page.txt")) << "the magazine ran";
        EXPECT_EQ(left_over(), std::vector<std::string>{});
    }
    std::string said;
    fresh_issue();
    EXPECT_EQ(run_issue_tool(preview("wait 10\n") + " --dir /tmp", &said), 2);
    EXPECT_NE(said.find("leave out --dir"), std::string::npos) << said;
    EXPECT_EQ(run_issue_tool("preview " + (dir_ / "nothing").string(), &said), 1);
    EXPECT_NE(said.find("holds no sections/"), std::string::npos) << said;
}

// Ctrl+C sent to the preview while the magazine runs: the magazine gets it,
// ends, and the folder goes.
TEST_F(PreviewTest, AnInterruptedPreviewRemovesItsFolder) {
    dir_.write("keys.txt", "wait 100000000\n");
    std::vector<std::string> words{
        VORLANE_ISSUE_TOOL, "preview",  (dir_ / "issue").string(),   "--", "--display",
        "headless",         "--script", (dir_ / "keys.txt").string()};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t tool = 0;
    ASSERT_EQ(posix_spawn(&tool, words[0].c_str(), &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    // The magazine has started once its working copy is in the folder.
    bool running = false;
    for (int k = 0; k < 600 && !running; ++k) {
        for (const std::string& name : left_over()) {
            running = running || fs::exists(dir_ / "tmp" / name / "vorlane.q9!");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(tool, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(tool, &status, 0), tool);
    EXPECT_TRUE(running);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    EXPECT_EQ(left_over(), std::vector<std::string>{});
}

// The preview killed outright: the magazine ends with it, and the next
// preview removes the folder it left, but no folder it cannot prove its own.
TEST_F(PreviewTest, AKilledPreviewTakesTheMagazineWithItAndItsFolderGoesNextTime) {
    dir_.write("keys.txt", "wait 100000000\n");
    std::vector<std::string> words{
        VORLANE_ISSUE_TOOL, "preview",  (dir_ / "issue").string(),   "--", "--display",
        "headless",         "--script", (dir_ / "keys.txt").string()};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t tool = 0;
    ASSERT_EQ(posix_spawn(&tool, words[0].c_str(), &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    fs::path folder;
    for (int k = 0; k < 600 && folder.empty(); ++k) {
        for (const std::string& name : left_over()) {
            if (fs::exists(dir_ / "tmp" / name / "vorlane.q9!")) {
                folder = dir_ / "tmp" / name;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(folder.empty()) << "the magazine never started";
    // The last process the folder names is the magazine.
    std::ifstream owners(folder / ".owners");
    long long pid = 0;
    long long magazine = 0;
    for (unsigned long long started = 0; owners >> pid >> started;) {
        magazine = pid;
    }
    ASSERT_GT(magazine, 0);
    kill(tool, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(tool, &status, 0), tool);
    bool gone = false;
    for (int k = 0; k < 200 && !gone; ++k) {
        gone = kill(static_cast<pid_t>(magazine), 0) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(gone) << "the magazine outlived its preview";
    EXPECT_TRUE(fs::exists(folder));
    fs::create_directories(dir_ / "tmp" / "vorlane-preview-foreign");
    std::string said;
    EXPECT_EQ(run_issue_tool(preview("wait 10\n"), &said), 124) << said;
    EXPECT_EQ(left_over(), std::vector<std::string>{"vorlane-preview-foreign"});
}

// Sections without a gallery yet: the top ten opens its first piece from
// the installed issue's gallery, and the preview says so.
TEST_F(PreviewTest, WithoutAGalleryTheInstalledOneIsShown) {
    fs::remove_all(dir_ / "issue" / "gallery");
    const std::string keys = "wait 15000\nkey Down\nwait 300\nkey Down\nwait 300\nkey Down\n"
                             "wait 300\nkey Down\nwait 300\nkey Enter\nwait 3000\nkey Enter\n"
                             "wait 3000\ntext " +
                             (dir_ / "piece.txt").string() + "\n";
    std::string said;
    EXPECT_EQ(run_issue_tool(preview(keys), &said), 124) << said;
    EXPECT_NE(said.find("the top ten shows the gallery of"), std::string::npos) << said;
    const auto page = testing::read_text_dump(dir_ / "piece.txt");
    ASSERT_EQ(page.size(), 25u) << said;
    for (const std::string& line : page) {
        EXPECT_EQ(line.find("can't be found"), std::string::npos) << line;
    }
}

// An issue folder whose name begins with a dash, after "--".
TEST_F(PreviewTest, AFolderNamedLikeAnOption) {
    fs::rename(dir_ / "issue", dir_ / "-x");
    dir_.write("keys.txt", "wait 10\n");
    const fs::path before = fs::current_path();
    fs::current_path(dir_.path());
    std::string said;
    const int status =
        run_issue_tool("preview -- -x -- --display headless --script keys.txt", &said);
    fs::current_path(before);
    EXPECT_EQ(status, 124) << said;
}

} // namespace
} // namespace vorlane
