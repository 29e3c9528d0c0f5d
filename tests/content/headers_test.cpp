// The section headers: the spaced title, the three subject and byline forms
// on their rows and in their colours, the indexes without a header, and the
// header tables agreeing with the list entries of the menus.
#include <gtest/gtest.h>

#include <string>

#include "content/headers.h"
#include "data/header_tables.h"
#include "data/menu_entries.h"
#include "data/screen_bank.h"
#include "platform/console.h"
#include "screen/pipe.h"
#include "screen/primitives.h"
#include "support/magazine_run.h"
#include "support/page_checks.h"

namespace vorlane {
namespace {

using testing::page_chars;
using testing::page_colours;

TEST(SpacedTitle, SpacesLettersAndWordsAndColoursInitials) {
    EXPECT_EQ(spaced_title("Summary"), "|15S|07 u m m a r y");
    EXPECT_EQ(spaced_title("Site List"), "|15S|07 i t e   |15L|07 i s t");
    EXPECT_EQ(spaced_title("A Big Day"), "|15A|07   |15B|07 i g   |15D|07 a y");
}

enum class HeaderKind { article, review, summary };
HeaderKind header_kind = HeaderKind::article;
std::uint8_t header_index = 0;

constexpr std::uint8_t dot = '.';

// The reader background with its header rows dotted from column 16 on, so
// that every cell a header writes (or leaves) shows.
void header_entry() {
    TextScreen background = ScreenBank[screen_index::section_reader];
    for (const int row : {2, 4, 5}) {
        for (int column = 16; column <= 80; ++column) {
            background[cell_offset(column, row)] = dot;
        }
    }
    write_display(background);
    set_text_attr(0x07);
    switch (header_kind) {
    case HeaderKind::article:
        draw_article_header(header_index);
        break;
    case HeaderKind::review:
        draw_review_header(header_index);
        break;
    case HeaderKind::summary:
        draw_summary_header();
        break;
    }
}

PageCells drawn_header(HeaderKind kind, std::uint8_t index) {
    testing::ScratchDir dir;
    testing::RunOptions options;
    options.entry = header_entry;
    header_kind = kind;
    header_index = index;
    const auto run = run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    return displayed_page(*run.machine);
}

// Columns 16-80 of a header row: `text`, then the dots it left.
std::string over_dots(const std::string& text) {
    return text + std::string(65 - text.size(), '.');
}

TEST(Headers, DrawTheirFormsFromColumn16OfRows245) {
    struct Case {
        const char* name;
        HeaderKind kind;
        std::uint8_t index;
        std::string title, subject, byline;
    };
    const Case cases[] = {
        {"editor's note", HeaderKind::article, 0, "E d i t o r   N o t e s",
         "Subject: welcome to the first issue", "Article By: kestrune [vorlane staff]"},
        {"member list", HeaderKind::article, 1, "M e m b e r   L i s t",
         "Subject: who makes vorlane", "Article By: Section by: Staff!"},
        {"site list", HeaderKind::article, 2, "S i t e   L i s t", "Subject: where to find vorlane",
         "Article By: Section by: Staff!"},
        {"last scene article", HeaderKind::article, 14, "O p i n i o n",
         "Subject: the case for small packs", "Article By: rushlight [wickerlamp]"},
        {"first review", HeaderKind::review, 1, "D r o w s e", std::string(24, ' '),
         "Reviewed by: tallowmere [vorlane staff]"},
        {"last review", HeaderKind::review, 11, "W i c k e r l a m p", std::string(24, ' '),
         "Reviewed by: tallowmere [vorlane staff]"},
        {"summary", HeaderKind::summary, 0, "S u m m a r y", "",
         "Reviewed by: tallowmere [vorlane staff]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageCells page = drawn_header(c.kind, c.index);
        EXPECT_EQ(page_chars(page, 2, 16, 80), over_dots(c.title));
        EXPECT_EQ(page_chars(page, 4, 16, 80), over_dots(c.subject));
        EXPECT_EQ(page_chars(page, 5, 16, 80), over_dots(c.byline));
    }
}

TEST(Headers, UseTheFixedColours) {
    const PageCells article = drawn_header(HeaderKind::article, 0);
    EXPECT_EQ(page_colours(article, 2, 16, 20), "F7777"); // "E d i"
    EXPECT_EQ(page_colours(article, 4, 16, 27), "B33333388777");
    // "Article By: kestrune [vorlane staff]"
    EXPECT_EQ(page_colours(article, 5, 16, 51), "B3333333B388999999999"
                                                "8FFFFFFFFFFFFF8");
    const PageCells staff = drawn_header(HeaderKind::article, 1);
    // "Article By: Section by: Staff!"
    EXPECT_EQ(page_colours(staff, 5, 16, 45), "B3333333B388"
                                              "B3333333B388"
                                              "99999F");
    const PageCells review = drawn_header(HeaderKind::review, 5);
    // "Reviewed by: mirefinch [vorlane staff]"
    EXPECT_EQ(page_colours(review, 5, 16, 53), "B33333333B388"
                                               "9999999999"
                                               "8FFFFFFFFFFFFF8");
    // The light grey left behind by every byline.
    EXPECT_EQ(page_colours(review, 4, 16, 39), std::string(24, '7'));
}

TEST(Headers, IndexesWithoutAHeaderDrawNothing) {
    const std::pair<HeaderKind, std::uint8_t> cases[] = {
        {HeaderKind::article, 15}, {HeaderKind::review, 0}, {HeaderKind::review, 12}};
    for (const auto& [kind, index] : cases) {
        SCOPED_TRACE(static_cast<int>(index));
        const PageCells page = drawn_header(kind, index);
        for (const int row : {2, 4, 5}) {
            EXPECT_EQ(page_chars(page, row, 16, 80), std::string(65, '.'));
        }
    }
}

// Every header line fits its row from column 16 (a longer one would run
// into the next row), and the headers name what the list menus name.
TEST(HeaderTables, FitTheirRowsAndAgreeWithTheListEntries) {
    const auto fits = [](const HeaderLines& lines) {
        return pipe_visible_length(lines.title) <= 65 && pipe_visible_length(lines.subject) <= 65 &&
               pipe_visible_length(lines.byline) <= 65;
    };
    for (std::uint8_t i = 0; i <= 14; ++i) {
        EXPECT_TRUE(fits(article_header_lines(i))) << "article " << int{i};
    }
    for (std::uint8_t i = 1; i <= 11; ++i) {
        EXPECT_TRUE(fits(review_header_lines(i))) << "review " << int{i};
    }
    EXPECT_TRUE(fits(summary_header_lines()));

    for (std::size_t e = 0; e < ArticleEntries.count; ++e) {
        const HeaderText& header = ArticleHeaders[e + 3];
        EXPECT_EQ(ArticleEntries.entries[e], "|15  " + std::string(header.subject) + " by " +
                                                 std::string(header.handle) + " of " +
                                                 std::string(header.group) + " ");
    }
    for (std::size_t e = 0; e < ReviewEntries.count; ++e) {
        std::string name(ReviewHeaders[e].title);
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        name.resize(15, ' ');
        EXPECT_EQ(ReviewEntries.entries[e], "|07 " + name);
    }
}

} // namespace
} // namespace vorlane
