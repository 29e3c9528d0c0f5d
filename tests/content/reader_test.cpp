// The section reader end to end: paging with the indicator at its bracket
// columns, the clamp, redrawing only when the page moved, the plain keys
// that act like F1 and Alt-O, the row colours, the slide-in, the review's
// fade and the summary's hint line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "content/reader.h"
#include "data/screen_bank.h"
#include "screen/palette.h"
#include "startup/services.h"
#include "support/content_run.h"
#include "support/magazine_run.h"
#include "support/page_checks.h"

namespace vorlane {
namespace {

using testing::ContentScript;
using testing::page_chars;
using testing::page_colours;
using testing::trace_times;

enum class Opened { article, review, summary };

// The entry function takes no arguments, so each test fills this in before its run. Every test
// first resets it with {}, since values from the test before would otherwise remain; the defaults
// open article 3 without the slide-in.
struct ReaderSetup {
    Opened opened = Opened::article;
    std::uint8_t index = 3;
    std::uint8_t menu_animation = 0;
};
ReaderSetup reader_setup;

// The screen as the start-up leaves it, then the reader as a menu calls it.
void reader_entry() {
    init_screen();
    // This assignment wipes the font number that init_screen has set, so it is set again below.
    // Fresh settings also keep one run's options from reaching the next.
    settings = Settings{};
    settings.font_number = 1;
    settings.screen_saver_minutes = 1;
    settings.menu_animation = reader_setup.menu_animation;
    switch (reader_setup.opened) {
    case Opened::article:
        read_section(reader_setup.index, article_kind);
        break;
    case Opened::review:
        fade_out(); // as the review list does before it opens a review
        read_section(reader_setup.index, review_kind);
        break;
    case Opened::summary:
        fade_out();
        read_summary();
        break;
    }
}

// A working copy with one section of `count` lines "line 1", "line 2" ...
std::string working_copy(const std::string& name, int count,
                         const std::vector<std::string>& first_lines = {}) {
    // A section is its name, its line count and then that many lines, each ended by CR LF. Entries
    // of first_lines replace the numbered lines from the top and the rest keep their "line n"
    // text; a count of 0 leaves only the three opening lines.
    std::string copy =
        "comment before the section\r\n" + name + "\r\n" + std::to_string(count) + "\r\n";
    for (int i = 1; i <= count; ++i) {
        const auto at = static_cast<std::size_t>(i - 1);
        copy += (at < first_lines.size() ? first_lines[at] : "line " + std::to_string(i)) + "\r\n";
    }
    return copy;
}

struct ReaderRun {
    testing::RunResult run;
    std::vector<PageCells> pages; // after the opening, then after each key
};

// Opens the reader, presses each key with a dump after it, then Esc.
ReaderRun run_reader(const testing::ScratchDir& dir, const std::vector<std::string>& keys) {
    // Dump 0 is the page as opened and dump i + 1 the page after key i. They are fetched after the
    // run, once the script has been played.
    ContentScript script(dir);
    std::vector<int> dumps;
    script.wait(500);
    dumps.push_back(script.cells());
    for (const auto& key : keys) {
        script.key(key).wait(1000);
        dumps.push_back(script.cells());
    }
    // This last Esc closes the reader itself, so a test that opens something over the page must
    // pass an Esc of its own to close that first.
    script.key("Esc").wait(100);
    testing::RunOptions options;
    options.entry = reader_entry;
    options.script = script.str();
    ReaderRun result{run_magazine(dir, options), {}};
    for (const int dump : dumps) {
        result.pages.push_back(script.page(dump));
    }
    return result;
}

struct Step {
    const char* key; // nullptr: the page as the reader opens
    int top;
};

// One section length, the column its indicator starts in, and a walk of keys. The first step is
// the opening with a null key, which keeps steps and pages at the same index.
struct PagingCase {
    int count;
    int bracket_column;
    std::vector<Step> steps;
};

// The indicator from its bracket to column 80, as it should read.
std::string indicator_cells(int top, int count, int bracket_column) {
    // The window has 17 rows, 7 to 23, so the last line shown is top + 16, or the count if the
    // section ends sooner. An empty section reads "1..0/0".
    const int last = std::min(top + 16, count);
    std::string text =
        "[" + std::to_string(top) + ".." + std::to_string(last) + "/" + std::to_string(count);
    // The closing bracket is fixed in column 80 and the gap goes before it: for top 1 of 90 lines
    // from column 70, "[1..17/90" has 9 characters and gets one blank.
    text.resize(static_cast<std::size_t>(80 - bracket_column), ' ');
    return text + "]";
}

std::string window_row(int line, int count) {
    return line <= count ? "line " + std::to_string(line) : "";
}

TEST(Reader, PagesThroughSectionsWithTheIndicatorAtItsColumn) {
    // The arrows move one line and the page keys 16, which leaves one line of the old window in
    // view. The top stays between 1 and count - 16, or at 1 for a short section. With 90 lines the
    // limit is 74: PgDn from 65 would reach 81 and stops at 74, and PgUp from 10 stops at 1. The
    // indicator's column moves left as counts grow: 70 for 90 lines, 68 for 100 and 101, 67 for
    // 102 and 150.
    const std::vector<PagingCase> cases = {
        {0, 70, {{nullptr, 1}, {"Down", 1}, {"PgDn", 1}, {"End", 1}, {"Up", 1}, {"Home", 1}}},
        {5, 70, {{nullptr, 1}, {"PgDn", 1}, {"End", 1}, {"Down", 1}}},
        {18,
         70,
         {{nullptr, 1}, {"Down", 2}, {"Up", 1}, {"PgDn", 2}, {"PgUp", 1}, {"End", 2}, {"Home", 1}}},
        {90,
         70,
         {{nullptr, 1},
          {"PgDn", 17},
          {"PgDn", 33},
          {"PgDn", 49},
          {"PgDn", 65},
          {"PgDn", 74},
          {"PgDn", 74},
          {"Up", 73},
          {"Up", 72},
          {"Up", 71},
          {"Up", 70},
          {"PgDn", 74},
          {"PgUp", 58},
          {"PgUp", 42},
          {"PgUp", 26},
          {"PgUp", 10},
          {"PgUp", 1},
          {"Up", 1}}},
        {100, 68, {{nullptr, 1}, {"End", 84}, {"Down", 84}, {"PgUp", 68}, {"Home", 1}}},
        {101, 68, {{nullptr, 1}, {"End", 85}}},
        {102, 67, {{nullptr, 1}, {"End", 86}}},
        {150, 67, {{nullptr, 1}, {"PgDn", 17}, {"End", 134}, {"PgDn", 134}, {"Up", 133}}},
    };
    const TextScreen& background = ScreenBank[screen_index::section_reader];
    for (const auto& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        testing::ScratchDir dir;
        dir.write("vorlane.q9!", working_copy("article3", c.count));
        reader_setup = {};
        std::vector<std::string> keys;
        for (const auto& step : c.steps) {
            if (step.key != nullptr) {
                keys.emplace_back(step.key);
            }
        }
        const ReaderRun reader = run_reader(dir, keys);
        ASSERT_EQ(reader.run.status, 0);
        ASSERT_EQ(reader.pages.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(std::string("after ") + (step.key ? step.key : "opening"));
            const PageCells& page = reader.pages[i];
            EXPECT_EQ(page_chars(page, 6, c.bracket_column, 80),
                      indicator_cells(step.top, c.count, c.bracket_column));
            // The rule line of the background up to the bracket.
            const std::size_t before = cell_offset(c.bracket_column - 1, 6);
            EXPECT_EQ(page[before], background[before]);
            const std::string first = page_chars(page, 7, 1, 80);
            const std::string last = page_chars(page, 23, 1, 80);
            // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the trimmed
            // text is empty, as window_row expects past the last line.
            EXPECT_EQ(first.substr(0, first.find_last_not_of(' ') + 1),
                      window_row(step.top, c.count));
            EXPECT_EQ(last.substr(0, last.find_last_not_of(' ') + 1),
                      window_row(step.top + 16, c.count));
        }
    }
}

TEST(Reader, IndicatorNumbersAreLightGreyAndItsMarksGrey) {
    testing::ScratchDir dir;
    dir.write("vorlane.q9!", working_copy("article3", 90));
    reader_setup = {};
    const ReaderRun reader = run_reader(dir, {"PgDn"});
    ASSERT_EQ(reader.run.status, 0);
    // "[17..33/90]" from column 70.
    EXPECT_EQ(page_colours(reader.pages[1], 6, 70, 80), "87788778778");
}

TEST(Reader, DrawsThePageOnlyWhenTheTopMoved) {
    testing::ScratchDir dir;
    dir.write("vorlane.q9!", working_copy("article3", 18));
    reader_setup = {};
    // With 18 lines the top can only be 1 or 2. Up and Home at 1, and then Down, PgDn and End at
    // 2, have nowhere to go, so page 1 is drawn at the opening and on the way back, and page 2
    // once, on the first Down.
    const ReaderRun reader =
        run_reader(dir, {"Up", "Home", "Down", "Down", "PgDn", "End", "a", "H", "Home", "PgUp"});
    ASSERT_EQ(reader.run.status, 0);
    EXPECT_EQ(trace_times(reader.run.trace, "reader page 1").size(), 2u);
    EXPECT_EQ(trace_times(reader.run.trace, "reader page 2").size(), 1u);
}

TEST(Reader, PlainSemicolonOpensTheHelpLikeF1AndCtrlXTheOptions) {
    struct Case {
        const char* key;
        int shown_screen; // -1: not a built-in screen
    };
    // A plain semicolon has code 59, which is also the second code of F1, and Ctrl+X gives 24, the
    // second code of Alt+O, so each plain key is expected to act like its partner.
    const Case cases[] = {{"F1", screen_index::reader_help},
                          {";", screen_index::reader_help},
                          {"Alt+O", -1},
                          {"Ctrl+X", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        testing::ScratchDir dir;
        dir.write("vorlane.q9!", working_copy("article3", 40));
        reader_setup = {};
        // PgDn first: the page must stay where it was after the help or the options.
        const ReaderRun reader = run_reader(dir, {"PgDn", c.key, "Esc"});
        ASSERT_EQ(reader.run.status, 0);
        const PageCells& before = reader.pages[1];
        const PageCells& during = reader.pages[2];
        const PageCells& after = reader.pages[3];
        if (c.shown_screen >= 0) {
            const TextScreen& help = ScreenBank[static_cast<std::size_t>(c.shown_screen)];
            EXPECT_TRUE(std::equal(help.begin(), help.end(), during.begin()));
        } else {
            EXPECT_NE(during, before);
        }
        EXPECT_EQ(after, before);
        // Page 17 is drawn once, by PgDn; leaving the help or the options must bring the screen
        // back without another page draw.
        EXPECT_EQ(trace_times(reader.run.trace, "reader page 17").size(), 1u);
    }
}

TEST(Reader, AltSStartsTheSaverAndTheSummaryIgnoresIt) {
    for (const Opened opened : {Opened::article, Opened::summary}) {
        testing::ScratchDir dir;
        dir.write("vorlane.q9!",
                  working_copy(opened == Opened::summary ? "special" : "article3", 3));
        reader_setup = {};
        reader_setup.opened = opened;
        const ReaderRun reader = run_reader(dir, {"Alt+S", "x"});
        ASSERT_EQ(reader.run.status, 0);
        const bool saver = !trace_times(reader.run.trace, "saver sine-dot start").empty();
        EXPECT_EQ(saver, opened == Opened::article);
        // The x ends the saver in the article and does nothing in the summary, so both runs must
        // show the page as it was opened.
        EXPECT_EQ(reader.pages[2], reader.pages[0]);
    }
}

TEST(Reader, ALineEndingInABackgroundCodeColoursTheNextRowsClearedPart) {
    testing::ScratchDir dir;
    // A code at the end of a line takes effect after its text, so its colour first shows when the
    // next row is cleared: |17 makes row 8 blue and |16 turns row 9 black again.
    dir.write("vorlane.q9!", working_copy("article3", 3, {"first|17", "second|16", "third"}));
    reader_setup = {};
    const ReaderRun reader = run_reader(dir, {});
    ASSERT_EQ(reader.run.status, 0);
    const PageCells& page = reader.pages[0];
    EXPECT_EQ(page_colours(page, 7, 1, 6, true), "070707070707");
    // Row 8 is cleared and written in blue; row 9 is cleared in black again.
    EXPECT_EQ(page_colours(page, 8, 1, 80, true), [] {
        std::string blue;
        for (int i = 0; i < 80; ++i) {
            blue += "17";
        }
        return blue;
    }());
    EXPECT_EQ(testing::page_attribute(page, 80, 9), 0x07);
    EXPECT_EQ(page_chars(page, 8, 1, 6), "second");
}

TEST(Reader, SlidesUpFromBelowAndDropsKeysTypedMeanwhile) {
    testing::ScratchDir dir;
    dir.write("vorlane.q9!", working_copy("article3", 40));
    reader_setup = {};
    reader_setup.menu_animation = 1;
    // The script is written out here because run_reader takes its first dump too late to catch the
    // slide.
    ContentScript script(dir);
    script.wait(140);
    const int middle = script.cells();
    script.key("PgDn").wait(500);
    const int opened = script.cells();
    script.key("Esc").wait(100);
    testing::RunOptions options;
    options.entry = reader_entry;
    options.script = script.str();
    const auto run = run_magazine(dir, options);
    ASSERT_EQ(run.status, 0);
    const TextScreen& background = ScreenBank[screen_index::section_reader];
    // Midway, background rows 1.. stand from some row k + 1 down to row 25
    // and the rows above are still the cleared screen.
    const PageCells mid = script.page(middle);
    // Counts the rows above the sliding background: with k = 10, background rows 1 to 15 stand on
    // screen rows 11 to 25. A row is 160 bytes, 80 character and attribute pairs.
    int k = 0;
    while (k < 25 && !std::equal(background.begin(), background.begin() + 160,
                                 mid.begin() + static_cast<std::ptrdiff_t>(k) * 160)) {
        ++k;
    }
    // The two limits make sure that the dump caught the slide on its way: 0 would be a finished
    // slide, 25 a background not found.
    ASSERT_GT(k, 2);
    ASSERT_LT(k, 24);
    EXPECT_TRUE(
        std::equal(background.begin(), background.begin() + (25 - k) * 160, mid.begin() + k * 160));
    EXPECT_EQ(page_chars(mid, 1, 1, 80), std::string(80, ' '));
    // The PgDn typed during the slide never reached the reader.
    EXPECT_EQ(page_chars(script.page(opened), 6, 70, 80), "[1..17/40 ]");
}

TEST(Reader, AReviewFadesInItsFirstPageAndAnArticleDoesNot) {
    for (const Opened opened : {Opened::article, Opened::review}) {
        testing::ScratchDir dir;
        // The index is 4 for both kinds, but a review takes its text from pack4 and an article
        // from article4, and each has its own header table.
        dir.write("vorlane.q9!", working_copy(opened == Opened::review ? "pack4" : "article4", 2));
        reader_setup = {};
        reader_setup.opened = opened;
        reader_setup.index = 4;
        const ReaderRun reader = run_reader(dir, {});
        ASSERT_EQ(reader.run.status, 0);
        const auto drawn = trace_times(reader.run.trace, "reader page 1");
        const auto faded = trace_times(reader.run.trace, "fade in start");
        ASSERT_EQ(drawn.size(), 1u);
        if (opened == Opened::review) {
            ASSERT_EQ(faded.size(), 1u);
            // The page has to be drawn before the fade starts, so that finished text comes up out
            // of the dark; both events may carry the same time.
            EXPECT_GE(faded[0], drawn[0]);
            // Review header 4: the reviewed group's name.
            EXPECT_EQ(page_chars(reader.pages[0], 2, 16, 32), "H i n t e r f o l");
        } else {
            EXPECT_TRUE(faded.empty());
            EXPECT_EQ(page_chars(reader.pages[0], 2, 16, 32), "T e c h n i q u e");
        }
        EXPECT_EQ(page_chars(reader.pages[0], 7, 1, 6), "line 1");
    }
}

TEST(Reader, TheSummaryWritesItsHintLineCentredOnRow25) {
    testing::ScratchDir dir;
    dir.write("vorlane.q9!", working_copy("special", 20));
    reader_setup = {};
    reader_setup.opened = Opened::summary;
    const ReaderRun reader = run_reader(dir, {"End"});
    ASSERT_EQ(reader.run.status, 0);
    const PageCells& page = reader.pages[0];
    const std::string hint = "[\x1E\x1F] \xFA [pgup/dn] \xFA [home/end] \xFA [esc] \xFA [f1]";
    // The hint has 44 characters, so it starts in column 18, with 17 blanks before it and 19
    // after.
    const int first = (80 - static_cast<int>(hint.size())) / 2;
    EXPECT_EQ(page_chars(page, 25, 1, 80), std::string(static_cast<std::size_t>(first - 1), ' ') +
                                               hint + std::string(81 - first - hint.size(), ' '));
    EXPECT_EQ(page_colours(page, 25, first, first + 10), "8FF8737"
                                                         "8FFF");
    EXPECT_EQ(page_chars(page, 2, 16, 28), "S u m m a r y");
    // With 20 lines End puts the top at 20 - 16 = 4, and the short text gets one blank before the
    // bracket in column 80.
    EXPECT_EQ(page_chars(reader.pages[1], 6, 70, 80), "[4..20/20 ]");
}

} // namespace
} // namespace vorlane
