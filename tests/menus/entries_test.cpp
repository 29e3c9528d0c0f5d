// The entry tables keep the forms the menus are laid out for, so that a
// change of the issue's texts cannot push an entry out of its place.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "data/menu_entries.h"
#include "screen/pipe.h"

namespace vorlane {
namespace {

bool lower_case(std::string_view text) {
    for (const char c : text) {
        if (std::isupper(static_cast<unsigned char>(c)) != 0) {
            return false;
        }
    }
    return true;
}

// "|15", two blanks, headline " by " handle " of " group, one blank; lower
// case, at most 60 characters.
TEST(EntryTables, ArticlesReadHeadlineByHandleOfGroup) {
    ASSERT_EQ(ArticleEntries.count, 12u);
    for (std::size_t i = 0; i < ArticleEntries.count; ++i) {
        const std::string entry(ArticleEntries.entries[i]);
        SCOPED_TRACE(entry);
        EXPECT_LE(entry.size(), 60u);
        EXPECT_EQ(entry.substr(0, 5), "|15  ");
        EXPECT_NE(entry[5], ' ');
        EXPECT_EQ(entry.back(), ' ') << "ends with one blank";
        EXPECT_NE(entry[entry.size() - 2], ' ') << "and only one";
        const auto by = entry.find(" by ");
        ASSERT_NE(by, std::string::npos);
        EXPECT_NE(entry.find(" of ", by + 4), std::string::npos);
        EXPECT_TRUE(lower_case(entry));
        EXPECT_EQ(entry.find('|', 1), std::string::npos);
    }
}

// "|07", one blank and the group, filled with blanks to 16 visible characters.
TEST(EntryTables, ReviewsAreSixteenColumnNames) {
    ASSERT_EQ(ReviewEntries.count, 11u);
    for (std::size_t i = 0; i < ReviewEntries.count; ++i) {
        const std::string entry(ReviewEntries.entries[i]);
        SCOPED_TRACE(entry);
        EXPECT_EQ(entry.size(), 19u);
        EXPECT_EQ(entry.substr(0, 4), "|07 ");
        EXPECT_NE(entry[4], ' ');
        EXPECT_EQ(pipe_visible_length(entry), 16u);
        EXPECT_TRUE(lower_case(entry));
    }
}

// Letters 1-10 with their numbers, the gap row, the summary; the longest
// entry, written from column 3, ends at column 71 inside the bar's 72 cells.
TEST(EntryTables, TopTenHasTenLettersAGapAndTheSummary) {
    std::size_t longest = 0;
    for (int number = 1; number <= 10; ++number) {
        const std::string entry(TopTenEntries[static_cast<std::size_t>(number - 1)]);
        SCOPED_TRACE(entry);
        const std::string letter = "letter #" + std::to_string(number);
        EXPECT_EQ(entry.substr(0, 5), "|15  ");
        const auto at = entry.rfind(letter);
        ASSERT_NE(at, std::string::npos);
        if (number < 10) {
            EXPECT_GT(at, 5u) << "a lead-in phrase before the letter";
        }
        const std::string tail = entry.substr(at + letter.size());
        EXPECT_TRUE(tail.empty() || tail == " ");
        EXPECT_TRUE(lower_case(entry.substr(3)));
        longest = std::max(longest, pipe_visible_length(entry));
    }
    EXPECT_EQ(TopTenEntries[9], "|15  letter #10 ");
    EXPECT_TRUE(TopTenEntries[10].empty());
    EXPECT_EQ(TopTenEntries[11], "|15  summary of ansis selected ");
    EXPECT_EQ(2 + longest, 71u);
}

} // namespace
} // namespace vorlane
