// The intro: the picture scrolled by the display start and the preset row
// scan one step a refresh, or a text row at a time; Esc held cuts it short.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "idle/intro.h"
#include "screen/palette.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

// Runs each intro as the entry of a machine and checks its pace from the trace, its progress from
// dumps taken on the way, and its end from the display registers left behind. Either entry must
// fade out before its intro, because that captures the palette to fade in to. The two lookup
// helpers record a failure themselves when a value is missing and then return a number, so the
// test goes on to its other checks.
void smooth_intro_entry() {
    fade_out(); // the start-up's fade captures the palette the intro fades in to
    run_smooth_intro();
}

void row_intro_entry() {
    fade_out();
    run_row_intro();
}

// Takes the first match and reads plain digits only; a negative value would be reported as
// missing.
int json_number(const std::string& json, const std::string& key) {
    const std::regex pattern("\"" + key + "\": (\\d+)");
    std::smatch match;
    if (!std::regex_search(json, match, pattern)) {
        ADD_FAILURE() << key << " not in " << json;
        return -1;
    }
    return std::stoi(match[1]);
}

std::uint64_t event_ms(const std::vector<std::string>& trace, const std::string& event) {
    for (const auto& line : trace) {
        if (line.find(event) != std::string::npos) {
            return std::stoull(line.substr(0, line.find(' ')));
        }
    }
    ADD_FAILURE() << "no " << event;
    return 0;
}

TEST(SmoothIntro, ScrollsFourScanLinesARefreshAndEndsAtTheTop) {
    testing::ScratchDir dir;
    testing::RunOptions options;
    options.entry = smooth_intro_entry;
    std::string script;
    for (int t = 1000; t <= 4000; t += 1000) {
        script +=
            "wait 1000\nstate " + (dir / ("at" + std::to_string(t) + ".json")).string() + "\n";
    }
    // The scroll, the pause and the fades take about 8.6 s, so the script has to run well past the
    // last dump.
    script += "wait 8000\n";
    options.script = script;
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    // Starting at -1 lets a first sample of 0 pass the strict comparison.
    int previous = -1;
    for (int t = 1000; t <= 4000; t += 1000) {
        const auto json = dir.read("at" + std::to_string(t) + ".json");
        ASSERT_TRUE(json);
        const int start = json_number(*json, "display_start");
        const int preset = json_number(*json, "preset_row_scan");
        EXPECT_EQ(start % 80, 0);
        // The display start moves by whole rows of 80 cells and the preset holds the scan lines
        // within a row of 16. A start of 160 with a preset of 8 is 2 * 16 + 8 = 40 lines, a
        // multiple of 4.
        const int scan_lines = start / 80 * 16 + preset;
        EXPECT_EQ(scan_lines % 4, 0) << "at " << t << " ms";
        EXPECT_GT(scan_lines, previous);
        // What remains after the loop is the sample at 4000 ms. The whole way is 284 * 4 = 1136
        // lines, so the bound of 816 lets that sample be up to 80 refreshes short of the end.
        previous = scan_lines;
    }
    // 284 steps at 70.086 refreshes a second after the fade-in: the last
    // second checked sits near the end of the scroll.
    EXPECT_GT(previous, 1136 - 4 * 80);
    const Machine& m = *run.machine;
    EXPECT_EQ(m.vga.crtc.start_address, 0);
    EXPECT_EQ(m.vga.crtc.preset_row_scan, 0);
    const auto scroll_ms =
        event_ms(run.trace, "intro smooth end") - event_ms(run.trace, "intro smooth start");
    // fade in, 284 refreshes, the 4 s pause, fade out.
    EXPECT_NEAR(static_cast<double>(scroll_ms), 256 + 284 * 1000 / 70.086 + 4000 + 256, 40);
}

TEST(SmoothIntro, EscHeldCutsTheScrollAndThePause) {
    testing::ScratchDir dir;
    testing::RunOptions options;
    options.entry = smooth_intro_entry;
    options.script = "wait 1000\nhold Esc\nwait 1000\nrelease Esc\nwait 2000\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    const auto end = event_ms(run.trace, "intro smooth end");
    // Esc goes down at 1000 ms and stays down until 2000. An end before 1400 leaves no room for
    // the 4 s pause, and shows that the intro did not wait for the release.
    EXPECT_LT(end, 1400u);
    EXPECT_EQ(run.machine->vga.crtc.start_address, 0);
}

TEST(RowIntro, CopiesRowsTwoRefreshesApartAndKeepsRow25Blank) {
    testing::ScratchDir dir;
    testing::RunOptions options;
    options.entry = row_intro_entry;
    options.script = "wait 1200\ncells " + (dir / "mid.bin").string() + "\nwait 8000\n";
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    const auto mid = dir.read("mid.bin");
    ASSERT_TRUE(mid);
    ASSERT_EQ(mid->size(), 4000u);
    for (int column = 0; column < 80; ++column) {
        // A row takes 160 bytes, so row 25 begins at 3840, and the even offsets hold the
        // characters; the attributes are left unchecked.
        EXPECT_EQ((*mid)[static_cast<std::size_t>(24 * 160 + column * 2)], ' ');
    }
    const auto rows_ms =
        event_ms(run.trace, "intro rows end") - event_ms(run.trace, "intro rows start");
    // 72 rows at two refreshes each take about 2055 ms, which with the fades and the pause makes
    // some 6567 ms.
    EXPECT_NEAR(static_cast<double>(rows_ms), 256 + 72 * 2 * 1000 / 70.086 + 4000 + 256, 40);
}

} // namespace
} // namespace vorlane
