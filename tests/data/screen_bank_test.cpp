// The built-in screens as the build embedded them: the cells each screen's
// users write into are blank (a blank on black), the hints and captions the
// program leaves to the picture are there, and no cell sets attribute bit 7,
// which blinks after the top-ten menu has closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/screen_bank.h"
#include "support/case_names.h"

namespace vorlane {
namespace {

bool blank_cell(const TextScreen& s, int column, int row) {
    const std::size_t at = cell_offset(column, row);
    return s[at] == ' ' && (s[at + 1] & 0xF0) == 0;
}

std::string row_text(const TextScreen& s, int row) {
    std::string text;
    for (int column = 1; column <= screen_columns; ++column) {
        text.push_back(static_cast<char>(s[cell_offset(column, row)]));
    }
    return text;
}

struct Area {
    int screen;
    int first_column, first_row, last_column, last_row;
    const char* what;
};

// Where the menus, the reader and the end sequence write over the pictures.
const std::vector<Area> BlankAreas{
    {0, 32, 5, 49, 21, "main menu: the labels and their bar"},
    {0, 1, 25, 80, 25, "main menu: clock and status line"},
    {1, 16, 2, 80, 2, "reader: header title"},
    {1, 16, 4, 80, 5, "reader: subject and byline"},
    {1, 67, 6, 80, 6, "reader: page indicator"},
    {1, 1, 7, 80, 23, "reader: text window"},
    {4, 1, 22, 80, 25, "end screen: title and the prompt below it"},
    {5, 3, 24, 24, 24, "top-ten groups: clock"},
    {6, 4, 8, 75, 19, "scene articles: entries and their bar"},
    {6, 33, 6, 47, 6, "scene articles: title"},
    {6, 3, 24, 24, 24, "scene articles: clock"},
    {7, 33, 5, 48, 21, "pack reviews: the panel"},
    {7, 1, 25, 80, 25, "pack reviews: clock and status line"},
    {9, 3, 8, 74, 19, "top ten: entries and their bar"},
};

class BlankArea : public ::testing::TestWithParam<Area> {};

TEST_P(BlankArea, IsBlank) {
    const Area& a = GetParam();
    const TextScreen& s = ScreenBank[static_cast<std::size_t>(a.screen)];
    for (int row = a.first_row; row <= a.last_row; ++row) {
        for (int column = a.first_column; column <= a.last_column; ++column) {
            EXPECT_TRUE(blank_cell(s, column, row))
                << a.what << ": screen " << a.screen << " column " << column << " row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BlankArea, ::testing::ValuesIn(BlankAreas),
                         [](const ::testing::TestParamInfo<Area>& test_case) {
                             return test_names::case_name(
                                 {"screen" + std::to_string(test_case.param.screen),
                                  std::string_view(test_case.param.what).substr(0, 40),
                                  std::to_string(test_case.index)});
                         });

// The picture outside the written areas is art, not an empty screen: at
// least this share of those cells is drawn.
TEST(ScreenBank, EveryScreenIsDrawnOutsideItsBlankAreas) {
    for (int k = 0; k < 10; ++k) {
        const TextScreen& s = ScreenBank[static_cast<std::size_t>(k)];
        int outside = 0;
        int drawn = 0;
        for (int row = 1; row <= screen_rows; ++row) {
            for (int column = 1; column <= screen_columns; ++column) {
                const bool written =
                    std::any_of(BlankAreas.begin(), BlankAreas.end(), [&](const Area& a) {
                        return a.screen == k && column >= a.first_column &&
                               column <= a.last_column && row >= a.first_row && row <= a.last_row;
                    });
                if (!written) {
                    ++outside;
                    drawn += blank_cell(s, column, row) ? 0 : 1;
                }
            }
        }
        EXPECT_GE(drawn * 5, outside) << "screen " << k << " draws " << drawn << " of " << outside;
    }
}

TEST(ScreenBank, NoCellSetsAttributeBit7) {
    for (std::size_t k = 0; k < ScreenBank.size(); ++k) {
        for (std::size_t at = 1; at < text_screen_bytes; at += 2) {
            ASSERT_EQ(ScreenBank[k][at] & 0x80, 0)
                << "screen " << k << " cell " << at / 2 % 80 + 1 << "," << at / 160 + 1;
        }
    }
}

struct Words {
    int screen;
    int first_row, last_row;
    std::vector<std::string> words;
};

// Texts the program does not write itself: the key hints and captions of
// the pictures, and the keys the help pages must name.
const std::vector<Words> PictureTexts{
    {1, 25, 25, {"up/down", "pgup/dn", "home/end", "alt-s", "alt-o", "esc", "f1"}},
    {2, 6, 23, {"\x18", "\x19", "enter", "alt", " o ", " s ", "esc", "f1", "every section"}},
    {3, 6, 23, {"\x18", "\x19", "pgup", "pgdn", "home", "end", "alt", " o ", " s "}},
    {5, 25, 25, {"[~] - quickhelp", "[esc]"}},
    {6, 25, 25, {"[~] - quickhelp", "[esc] - back to main menu"}},
    {9, 24, 25, {"enter", "summary", "[esc]"}},
};

class PictureText : public ::testing::TestWithParam<Words> {};

TEST_P(PictureText, IsOnTheScreen) {
    const Words& w = GetParam();
    const TextScreen& s = ScreenBank[static_cast<std::size_t>(w.screen)];
    std::string text;
    for (int row = w.first_row; row <= w.last_row; ++row) {
        text += row_text(s, row) + "\n";
    }
    for (const auto& word : w.words) {
        EXPECT_NE(text.find(word), std::string::npos)
            << "screen " << w.screen << " lacks \"" << word << "\" in\n"
            << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PictureText, ::testing::ValuesIn(PictureTexts),
                         [](const ::testing::TestParamInfo<Words>& test_case) {
                             return "screen" + std::to_string(test_case.param.screen) + "_rows" +
                                    std::to_string(test_case.param.first_row) + "_" +
                                    std::to_string(test_case.index);
                         });

// The reader's frame: the logo at the left of rows 1-6 and rule lines of
// line characters on rows 1, 6 (up to the indicator) and 24.
TEST(ScreenBank, ReaderHasItsLogoAndRules) {
    const TextScreen& s = ScreenBank[screen_index::section_reader];
    int logo = 0;
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 15; ++column) {
            logo += blank_cell(s, column, row) ? 0 : 1;
        }
    }
    EXPECT_GE(logo, 40);
    struct Rule {
        int row, first, last;
    };
    for (const Rule rule : {Rule{1, 16, 80}, Rule{6, 16, 66}, Rule{24, 1, 80}}) {
        int lines = 0;
        for (int column = rule.first; column <= rule.last; ++column) {
            const std::uint8_t ch = s[cell_offset(column, rule.row)];
            lines += (ch >= 0xB0 && ch <= 0xDF) || ch == 0xFA ? 1 : 0;
        }
        EXPECT_GE(lines * 4, (rule.last - rule.first + 1) * 3) << "row " << rule.row;
    }
}

// The issue's pack sections name the group on their second line and give
// the mean of the pieces' ratings on a "piece average" line.
std::vector<std::pair<std::string, std::string>> issue_ranking() {
    std::vector<std::pair<std::string, double>> groups;
    for (int k = 1; k <= 11; ++k) {
        std::ifstream in(std::string(VORLANE_SOURCE_DIR) + "/issue/sections/pack" +
                         std::to_string(k) + ".txt");
        std::string line;
        std::string group;
        double average = -1;
        for (int n = 1; std::getline(in, line); ++n) {
            std::string plain;
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '|' && i + 2 < line.size()) {
                    i += 2;
                } else {
                    plain.push_back(line[i]);
                }
            }
            if (n == 2) {
                const auto first = plain.find_first_not_of(' ');
                group = plain.substr(first, plain.find(" \xC2\xB7") - first);
            }
            const auto at = plain.find("piece average");
            if (at != std::string::npos) {
                average = std::stod(plain.substr(at + 13));
            }
        }
        groups.emplace_back(group, average);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::pair<std::string, std::string>> ranked;
    for (std::size_t i = 0; i < 10; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", groups[i].second);
        ranked.emplace_back(groups[i].first, text);
    }
    return ranked;
}

// The top-ten-groups page shows the ten best of the issue's reviewed groups
// by pack average, best first, each with its average on its own row.
TEST(ScreenBank, TopTenGroupsFollowTheIssuesAverages) {
    const TextScreen& s = ScreenBank[screen_index::top_ten_groups];
    int row = 1;
    for (const auto& [group, average] : issue_ranking()) {
        ASSERT_FALSE(group.empty());
        while (row <= 23 && row_text(s, row).find(" " + group + " ") == std::string::npos) {
            ++row;
        }
        ASSERT_LE(row, 23) << group << " is not on the page, or not in its place";
        EXPECT_NE(row_text(s, row).find(average), std::string::npos)
            << group << " without its average " << average;
        ++row;
    }
}

} // namespace
} // namespace vorlane
