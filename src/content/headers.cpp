// The section headers: each table entry's plain words given the fixed forms
// and colours of the reader's header rows, and written over the reader
// background, whose rows 2, 4 and 5 are blank from column 16 on.
#include "content/headers.h"

#include "data/header_tables.h"
#include "platform/console.h"
#include "screen/pipe.h"

namespace vorlane {

namespace {

constexpr int header_column = 16;
constexpr int title_row = 2;
constexpr int subject_row = 4;
constexpr int byline_row = 5;

constexpr std::string_view word_gap = "   ";
constexpr std::size_t review_subject_blanks = 24;

// "|11A|03rticle |11B|03y|08: " and the like, with the handle and the group:
// "|09" handle " |08[|15" group "|08]|07".
std::string credited_byline(std::string_view label, const HeaderText& text) {
    // The label becomes a std::string first because a string_view cannot be joined with +.
    return std::string(label) + "|09" + std::string(text.handle) + " |08[|15" +
           std::string(text.group) + "|08]|07";
}

std::string article_byline(const HeaderText& text) {
    // An empty handle selects the fixed staff byline, and the entry's group is then ignored.
    if (text.handle.empty()) {
        return "|11A|03rticle |11B|03y|08: |11S|03ection |11b|03y|08: |09Staff|15!|07";
    }
    return credited_byline("|11A|03rticle |11B|03y|08: ", text);
}

std::string reviewed_byline(const HeaderText& text) {
    return credited_byline("|11R|03eviewed |11b|03y|08: ", text);
}

void draw_header(const HeaderLines& lines) {
    gotoxy(header_column, title_row);
    write_pipe(lines.title);
    gotoxy(header_column, subject_row);
    write_pipe(lines.subject);
    gotoxy(header_column, byline_row);
    write_pipe(lines.byline);
}

} // namespace

// A space only sets a flag; the gap is written when the next word starts. Runs of spaces therefore
// give one gap, and leading or trailing ones give none: "To  Do" becomes "|15T|07 o   |15D|07 o".
std::string spaced_title(std::string_view words) {
    std::string title;
    bool word_start = true;
    for (const char c : words) {
        if (c == ' ') {
            word_start = true;
            continue;
        }
        if (word_start) {
            if (!title.empty()) {
                title += word_gap;
            }
            title += "|15";
            title += c;
            title += "|07";
            word_start = false;
        } else {
            title += ' ';
            title += c;
        }
    }
    return title;
}

HeaderLines article_header_lines(std::uint8_t index) {
    if (index >= ArticleHeaders.size()) {
        return {};
    }
    const HeaderText& text = ArticleHeaders[index];
    return {spaced_title(text.title), "|11S|03ubject|08: |07" + std::string(text.subject),
            article_byline(text)};
}

HeaderLines review_header_lines(std::uint8_t index) {
    // Reviews count from 1, so index 1 reads entry 0. Zero has to be rejected before the
    // subtraction below, which would wrap to a huge unsigned index.
    if (index < 1 || index > ReviewHeaders.size()) {
        return {};
    }
    const HeaderText& text = ReviewHeaders[index - 1u];
    // A review has no subject text: its 24 blanks overwrite columns 16 to 39 of the subject row.
    return {spaced_title(text.title), "|07" + std::string(review_subject_blanks, ' '),
            reviewed_byline(text)};
}

HeaderLines summary_header_lines() {
    return {spaced_title(SummaryHeader.title), "|07", reviewed_byline(SummaryHeader)};
}

void draw_article_header(std::uint8_t index) {
    // The range is tested here as well because the empty lines returned for a bad index would
    // still move the cursor through the three header rows.
    if (index < ArticleHeaders.size()) {
        draw_header(article_header_lines(index));
    }
}

void draw_review_header(std::uint8_t index) {
    if (index >= 1 && index <= ReviewHeaders.size()) {
        draw_header(review_header_lines(index));
    }
}

// The summary has a single entry of its own, so there is no index to check. It shares the review
// byline but writes just a colour code on the subject row.
void draw_summary_header() {
    draw_header(summary_header_lines());
}

} // namespace vorlane
