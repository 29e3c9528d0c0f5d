// The ANSI gallery end to end: the image found at its offset, the six
// scroll keys with their limits, the credits bar while Ctrl is held, a short
// gallery file, the close, and the stop when the file is missing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "content/gallery.h"
#include "platform/heap.h"
#include "platform/pc.h"
#include "startup/services.h"
#include "support/content_run.h"
#include "support/magazine_run.h"
#include "support/page_checks.h"

namespace vorlane {
namespace {

using testing::ContentScript;
using testing::page_chars;
using testing::page_colours;

// Each image starts where the one before it ends, at 160 bytes a row: image 2 starts at 40320, so
// image 1 has 252 rows. The offsets are spelt out, so a changed row count in the table fails here.
TEST(GalleryImageOffset, FollowsTheRowTable) {
    const std::uint32_t offsets[] = {0,      40320,  61760,  92640,  121760,
                                     146400, 180160, 219680, 237440, 257120};
    for (std::uint8_t number = 1; number <= 10; ++number) {
        EXPECT_EQ(gallery_image_offset(number), offsets[number - 1]) << int{number};
    }
    // No later offset checks the last image's row count, so its end is compared with the length of
    // the whole file.
    EXPECT_EQ(gallery_image_offset(10) + GalleryRows[9] * gallery_row_bytes, gallery_file_bytes);
}

// Every row of every image says which it is: "image 10 row 055", then dots,
// in a colour of its own image.
std::string row_label(int image, int row) {
    // Zeros pad both numbers to a fixed width, so a label has 16 characters with the row's digits
    // at offset 13. The padding lengths are unsigned and would wrap for an image above 99 or a row
    // above 999.
    const std::string number = std::to_string(image);
    const std::string row_text = std::to_string(row);
    return "image " + std::string(2 - number.size(), '0') + number + " row " +
           std::string(3 - row_text.size(), '0') + row_text;
}

// Builds the ten images in file order as character and attribute pairs, 160 bytes a row. A smaller
// length cuts off the end, which is how a test gets a short file.
std::string gallery_file(std::size_t length = gallery_file_bytes) {
    std::string file;
    for (int image = 1; image <= 10; ++image) {
        for (int row = 0; row < GalleryRows[static_cast<std::size_t>(image - 1)]; ++row) {
            std::string text = row_label(image, row);
            text.resize(80, '.');
            for (const char c : text) {
                file += c;
                file += static_cast<char>(0x10 + image); // blue background, own foreground
            }
        }
    }
    file.resize(length);
    return file;
}

// The entry function takes no arguments, so a test sets the image number here before the run and
// can read the two heap figures after it.
std::uint8_t gallery_number = 10;
std::uint32_t free_before = 0;
std::uint32_t free_after = 0;

void gallery_entry() {
    init_screen();
    free_before = mem_avail();
    show_gallery_image(gallery_number);
    free_after = mem_avail();
}

struct GalleryRun {
    testing::RunResult run;
    std::vector<PageCells> pages; // after the opening, then after each key
};

// Builds the whole key script first, runs the gallery once, then fetches the screens by their dump
// numbers, which works only after run_magazine has played the script. The page for keys[i] is
// pages[i + 1].
GalleryRun run_gallery(const testing::ScratchDir& dir, std::uint8_t number,
                       const std::vector<std::string>& keys) {
    ContentScript script(dir);
    std::vector<int> dumps;
    script.wait(1000);
    dumps.push_back(script.cells());
    for (const auto& key : keys) {
        script.key(key).wait(50);
        dumps.push_back(script.cells());
    }
    script.key("Esc").wait(1000);
    gallery_number = number;
    testing::RunOptions options;
    options.entry = gallery_entry;
    options.script = script.str();
    GalleryRun result{run_magazine(dir, options), {}};
    for (const int dump : dumps) {
        result.pages.push_back(script.page(dump));
    }
    return result;
}

// The first image row on screen, read from row 1's label.
int shown_first_row(const PageCells& page, int image) {
    // The first 12 characters, such as "image 10 row", must name the expected image; the three
    // digits from offset 13 are the row.
    const std::string label = page_chars(page, 1, 1, 16);
    EXPECT_EQ(label.substr(0, 12), row_label(image, 0).substr(0, 12));
    return std::stoi(label.substr(13, 3));
}

TEST(Gallery, ScrollKeysMoveTheImageWithinItsRows) {
    testing::ScratchDir dir;
    dir.write("vorlane.002", gallery_file());
    struct Step {
        const char* key;
        int first;
    };
    // Image 10 has 105 rows and the window 25, so the first row runs from 0 to 80: PgDn from 75
    // stops at 80, and PgUp from 5 stops at 0. A plain H has code 72, which is also the second
    // code of Up, and must leave the image at row 1.
    const std::vector<Step> steps = {
        {"PgDn", 25}, {"PgDn", 50}, {"PgDn", 75}, {"PgDn", 80}, {"PgDn", 80}, {"End", 80},
        {"Down", 80}, {"PgUp", 55}, {"PgUp", 30}, {"PgUp", 5},  {"PgUp", 0},  {"Up", 0},
        {"PgUp", 0},  {"End", 80},  {"Up", 79},   {"Home", 0},  {"PgDn", 25}, {"Down", 26},
        {"PgUp", 1},  {"x", 1},     {"H", 1},     {"Home", 0},
    };
    std::vector<std::string> keys;
    for (const auto& step : steps) {
        keys.emplace_back(step.key);
    }
    const GalleryRun gallery = run_gallery(dir, 10, keys);
    ASSERT_EQ(gallery.run.status, 0);
    EXPECT_EQ(shown_first_row(gallery.pages[0], 10), 0);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(std::to_string(i + 1) + ": " + steps[i].key);
        const PageCells& page = gallery.pages[i + 1];
        EXPECT_EQ(shown_first_row(page, 10), steps[i].first);
        // The whole window is the image's, row 25 too.
        EXPECT_EQ(page_chars(page, 25, 1, 16), row_label(10, steps[i].first + 24));
        EXPECT_EQ(testing::page_attribute(page, 80, 25), 0x1A);
    }
}

TEST(Gallery, OpensEachImageAtItsOwnOffset) {
    for (const std::uint8_t number : {std::uint8_t{1}, std::uint8_t{6}, std::uint8_t{9}}) {
        SCOPED_TRACE(int{number});
        testing::ScratchDir dir;
        dir.write("vorlane.002", gallery_file());
        const GalleryRun gallery = run_gallery(dir, number, {"End"});
        ASSERT_EQ(gallery.run.status, 0);
        EXPECT_EQ(shown_first_row(gallery.pages[0], number), 0);
        // End puts the image's last row on row 25: image 9 has 123 rows, so its first shown row is
        // 98.
        EXPECT_EQ(shown_first_row(gallery.pages[1], number), GalleryRows[number - 1u] - 25);
    }
}

TEST(Gallery, HoldingCtrlShowsTheCreditsBarUntilReleased) {
    testing::ScratchDir dir;
    dir.write("vorlane.002", gallery_file());
    // The script is written out here because run_gallery only presses keys and cannot hold one
    // down across a dump.
    ContentScript script(dir);
    script.wait(1000).key("PgDn").wait(100).hold("Ctrl").wait(100);
    const int held = script.cells();
    script.release("Ctrl").wait(100);
    const int released = script.cells();
    script.key("Esc").wait(1000);
    gallery_number = 10;
    testing::RunOptions options;
    options.entry = gallery_entry;
    options.script = script.str();
    const auto run = run_magazine(dir, options);
    ASSERT_EQ(run.status, 0);
    const PageCells bar = script.page(held);
    EXPECT_EQ(page_chars(bar, 25, 2, 79), " c o d e d  b y  q u e n r i d" + std::string(48, ' '));
    // With the last argument true there are two hex digits per cell, background first, so 78 cells
    // of white on green read as 2F 78 times.
    EXPECT_EQ(page_colours(bar, 25, 2, 79, true), [] {
        std::string colours;
        for (int i = 0; i < 78; ++i) {
            colours += "2F";
        }
        return colours;
    }());
    // Columns 1 and 80 and the rows above stay the image's.
    EXPECT_EQ(page_chars(bar, 25, 1, 1), "i");
    EXPECT_EQ(page_chars(bar, 25, 80, 80), ".");
    // PgDn has moved the first row to 25, so row 24 shows image row 48 and row 25, once the bar is
    // gone, shows row 49.
    EXPECT_EQ(page_chars(bar, 24, 1, 16), row_label(10, 48));
    const PageCells back = script.page(released);
    EXPECT_EQ(page_chars(back, 25, 1, 16), row_label(10, 49));
    // The bar does not cover row 24, so equal attributes show that none of its colour is left on
    // row 25.
    EXPECT_EQ(page_colours(back, 25, 1, 80, true), page_colours(back, 24, 1, 80, true));
}

TEST(Gallery, RowsAShortFileDidNotSupplyAreBlank) {
    testing::ScratchDir dir;
    // Image 10 gets its first 50 rows and half of row 50.
    dir.write("vorlane.002", gallery_file(gallery_image_offset(10) + 50 * 160 + 80));
    // One PgDn and three Downs bring the first row to 28, so the half row 50 stands on screen row
    // 23, and screen row 25 belongs to image row 52, past the end of the file.
    const GalleryRun gallery = run_gallery(dir, 10, {"PgDn", "Down", "Down", "Down", "End"});
    ASSERT_EQ(gallery.run.status, 0);
    const PageCells& at_28 = gallery.pages[4];
    EXPECT_EQ(shown_first_row(at_28, 10), 28);
    EXPECT_EQ(page_chars(at_28, 22, 1, 16), row_label(10, 49));
    // Half a row is 80 bytes or 40 cells: the 16 label characters and 24 dots.
    EXPECT_EQ(page_chars(at_28, 23, 1, 40), row_label(10, 50) + std::string(24, '.'));
    EXPECT_EQ(page_chars(at_28, 23, 41, 80), std::string(40, ' '));
    EXPECT_EQ(page_colours(at_28, 23, 41, 80, true), page_colours(at_28, 25, 41, 80, true));
    EXPECT_EQ(testing::page_attribute(at_28, 41, 23), 0x07);
    // End goes by the row table and not by the file's length, so it shows rows 80 to 104, which
    // all lie past the cut.
    const PageCells& at_end = gallery.pages[5];
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(page_chars(at_end, row, 1, 80), std::string(80, ' ')) << "row " << row;
    }
}

TEST(Gallery, EscClearsTheScreenFadesOutAndGivesBackTheBuffer) {
    testing::ScratchDir dir;
    dir.write("vorlane.002", gallery_file());
    const GalleryRun gallery = run_gallery(dir, 1, {});
    ASSERT_EQ(gallery.run.status, 0);
    const PageCells last = displayed_page(*gallery.run.machine);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(page_chars(last, row, 1, 80), std::string(80, ' '));
    }
    EXPECT_EQ(testing::page_attribute(last, 1, 1), 0x07);
    // Colour 7 must still be black when the run ends, so nothing may fade the screen in after the
    // closing fade-out.
    const auto& dac = gallery.run.machine->vga.dac.entries;
    EXPECT_EQ(dac[7], (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(free_after, free_before);
    EXPECT_EQ(testing::trace_times(gallery.run.trace, "fade out end").size(), 2u);
}

// A pipe under the gallery's name is no file DOS can open: it stops the
// magazine as a missing file does instead of blocking it for ever.
TEST(Gallery, AMissingFileOrAPipeStopsWithTwoReadableLinesAndExitCode0) {
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "no file");
        testing::ScratchDir dir;
        if (pipe) {
            ASSERT_EQ(::mkfifo((dir / "vorlane.002").c_str(), 0600), 0);
        }
        gallery_number = 4;
        testing::RunOptions options;
        options.entry = gallery_entry;
        // No keys are scripted, so the run has to end by itself after writing its message.
        const auto run = run_magazine(dir, options);
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.rows.size(), 25u);
        EXPECT_EQ(run.rows[0], "something is afoot watson...");
        EXPECT_EQ(run.rows[1], "...the vorlane veda data file can't be found!");
        EXPECT_EQ(run.rows[2], "");
        // Colour 7 must not be black here, or the message would be on the screen but unreadable.
        EXPECT_NE(run.machine->vga.dac.entries[7], (std::array<std::uint8_t, 3>{0, 0, 0}));
        EXPECT_FALSE(testing::trace_times(run.trace, "exit 0").empty());
    }
}

} // namespace
} // namespace vorlane
