// Art made to hurt: no input of up to 1 MB may make vorlane-issue render
// take more than 256 MB or 2 s of processor time. A picture too large to
// render is refused with a message; the largest that may be rendered is.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <span>
#include <string>
#include <vector>

#include "formats/ansi.h"
#include "formats/cell_render.h"
#include "support/magazine_run.h"

extern char** environ;

namespace vorlane {
namespace {

struct Cost {
    int status = -1;
    double processor_seconds = 0;
    long peak_kilobytes = 0;
};

// Runs the issue tool on its own and measures what it took.
Cost run_tool(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{VORLANE_ISSUE_TOOL};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Cost cost;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return cost;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return cost;
    }
    cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    cost.processor_seconds =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost.peak_kilobytes = usage.ru_maxrss;
    return cost;
}

std::string repeated(const std::string& piece, std::size_t up_to) {
    std::string out;
    while (out.size() + piece.size() <= up_to) {
        out += piece;
    }
    return out;
}

std::string pseudo_random_bytes(std::size_t n) {
    std::string out(n, '\0');
    std::uint32_t x = 12345;
    for (char& c : out) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 24);
    }
    return out;
}

constexpr std::size_t megabyte = 1024 * 1024;

TEST(HostileArt, NoInputOfAMegabyteTakesMoreThan256MbOr2Seconds) {
    struct Case {
        const char* name;
        std::string bytes;
        int status; // 0 rendered, 1 refused
    };
    const std::vector<Case> cases = {
        {"down.ans", repeated("\x1b[9999Bx", megabyte), 1},
        {"wrap.ans", std::string(megabyte, 'x'), 1},
        {"saved.ans", repeated("\x1b[s\x1b[9999B\x1b[uy\n", megabyte), 1},
        {"params.ans", "\x1b[" + repeated("9;", megabyte - 3) + "m", 1},
        {"screen.bin", pseudo_random_bytes(megabyte), 1},
        // The largest picture that is drawn: its rows at the limit.
        {"tallest.bin", pseudo_random_bytes(render_row_limit * 160), 0},
    };
    testing::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, c.bytes);
        const Cost cost = run_tool({"render", (dir / c.name).string(), (dir / "out.png").string()});
        EXPECT_EQ(cost.status, c.status);
        EXPECT_LT(cost.processor_seconds, 2.0);
        EXPECT_LT(cost.peak_kilobytes, 256 * 1024);
    }
}

TEST(HostileArt, TheCanvasStopsAtItsRowLimit) {
    const std::string down = repeated("\x1b[9999Bx", 50 * 8);
    const CellImage image =
        parse_ansi(std::span(reinterpret_cast<const std::uint8_t*>(down.data()), down.size()));
    ASSERT_EQ(image.rows.size(), static_cast<std::size_t>(art_row_limit));
    // The moves past the last row stay on it: every x lands there.
    const CellRow& last = image.rows.back();
    EXPECT_EQ(last[0], 'x');
    EXPECT_EQ(last[49 * 2], 'x');
    EXPECT_EQ(last[50 * 2], ' ');
}

} // namespace
} // namespace vorlane
