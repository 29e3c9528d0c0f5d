// The issue as built walked section by section in the reader: every page
// shows its lines whole inside the 80 columns (a longer line would spill
// over the next row, and the last one over the rule of row 24), and every
// header names what its list entry names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "content/reader.h"
#include "content/sections.h"
#include "data/menu_entries.h"
#include "data/screen_bank.h"
#include "screen/primitives.h"
#include "startup/services.h"
#include "support/content_run.h"
#include "support/page_checks.h"

namespace vorlane {
namespace {

using testing::page_chars;

std::string built_article_file() {
    std::ifstream in(std::string(VORLANE_BUILT_ISSUE) + "/vorlane.001", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The characters a pipe-coded line shows (every code in the issue is valid).
std::string shown(const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '|') {
            i += 2;
        } else {
            out += line[i];
        }
    }
    return out;
}

struct Opened {
    std::uint8_t index;
    std::uint8_t kind; // 0: the summary
};

Opened opened;

void reader_entry() {
    init_screen();
    if (opened.kind == 0) {
        read_summary();
    } else {
        read_section(opened.index, opened.kind);
    }
}

// The working copy's lines of the opened section, as the loader reads them.
std::vector<std::string> section_lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < section_line_count; ++i) {
        lines.push_back(LineBuffer[static_cast<std::size_t>(i)]);
    }
    return lines;
}

PageCells walk(const Opened& which, const std::string& name) {
    SCOPED_TRACE(name);
    testing::ScratchDir dir;
    const std::string article = built_article_file();
    EXPECT_FALSE(article.empty()) << "the issue is not built";
    dir.write("vorlane.001", article);
    // The working copy, made here as the start-up makes it.
    EXPECT_EQ(testing::run_issue_tool("unpack " + (dir / "vorlane.001").string() + " " +
                                      (dir / "vorlane.q9!").string()),
              0);
    opened = which;
    testing::ContentScript script(dir);
    script.wait(800);
    std::vector<int> pages{script.cells()};
    for (int k = 0; k < 9; ++k) {
        script.key("PgDn").wait(60);
        pages.push_back(script.cells());
    }
    script.key("Esc").wait(100);
    testing::RunOptions options;
    options.entry = reader_entry;
    options.script = script.str();
    const auto run = testing::run_magazine(dir, options);
    EXPECT_EQ(run.status, 0);
    const auto lines = section_lines();
    EXPECT_GT(lines.size(), 0u);
    const std::string rule_row = page_chars(
        [] {
            PageCells background{};
            const auto& screen = ScreenBank[screen_index::section_reader];
            std::copy(screen.begin(), screen.end(), background.begin());
            return background;
        }(),
        24, 1, 80);
    for (const int dump : pages) {
        const PageCells page = script.page(dump);
        // The first line on the page from the indicator "[top..".
        const std::string indicator = page_chars(page, 6, 67, 80);
        const std::size_t open = indicator.find('[');
        if (open == std::string::npos) {
            ADD_FAILURE() << "no page indicator: " << indicator;
            break;
        }
        const int top = std::stoi(indicator.substr(open + 1));
        for (int row = 7; row <= 23; ++row) {
            const std::size_t n = static_cast<std::size_t>(top + row - 7);
            std::string expected = n <= lines.size() ? shown(lines[n - 1]) : "";
            EXPECT_LE(expected.size(), 80u) << "line " << n << " is too long";
            expected.resize(80, ' ');
            EXPECT_EQ(page_chars(page, row, 1, 80), expected) << "line " << n;
        }
        EXPECT_EQ(page_chars(page, 24, 1, 80), rule_row) << "row 24 written over";
    }
    return script.page(pages.front());
}

// Row `row` of the header from column 16, blanks at the end cut.
std::string header_row(const PageCells& page, int row) {
    std::string text = page_chars(page, row, 16, 80);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::string lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

TEST(IssueWalk, EverySectionFitsItsPagesAndItsHeaderNamesItsEntry) {
    walk({0, article_kind}, "editor notes");
    walk({1, article_kind}, "member list");
    walk({2, article_kind}, "site list");
    for (std::uint8_t e = 1; e <= 12; ++e) {
        const PageCells first =
            walk({static_cast<std::uint8_t>(e + 2), article_kind}, "article " + std::to_string(e));
        // "|15  headline by handle of group "
        const std::string entry(ArticleEntries.entries[e - 1u].substr(5));
        const std::size_t by = entry.find(" by ");
        const std::size_t of = entry.rfind(" of ");
        ASSERT_TRUE(by != std::string::npos && of != std::string::npos) << entry;
        EXPECT_EQ(header_row(first, 4), "Subject: " + entry.substr(0, by)) << entry;
        EXPECT_EQ(header_row(first, 5), "Article By: " + entry.substr(by + 4, of - by - 4) + " [" +
                                            entry.substr(of + 4, entry.size() - of - 5) + "]");
    }
    for (std::uint8_t e = 1; e <= 11; ++e) {
        const PageCells first = walk({e, review_kind}, "review " + std::to_string(e));
        // "|07 group", and the title is the group's name in spaced letters.
        std::string group(ReviewEntries.entries[e - 1u].substr(4));
        std::string title;
        for (const char c : header_row(first, 2)) {
            if (c != ' ') {
                title += c;
            }
        }
        group.erase(std::remove(group.begin(), group.end(), ' '), group.end());
        EXPECT_EQ(lower(title), group);
    }
    walk({0, 0}, "summary");
}

} // namespace
} // namespace vorlane
