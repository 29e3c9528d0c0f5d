// The section headers in plain words. The header writer gives every
// entry its fixed form and colours: the title with spaced letters, the
// subject line, and the byline with the handle and the group in brackets.
#pragma once

#include <array>
#include <string_view>

namespace vorlane {

struct HeaderText {
    std::string_view title;   // words with a capital first letter each, e.g. "Site List"
    std::string_view subject; // article headers only: the subject, or the article's headline
    std::string_view handle;  // author or reviewer; empty for the staff's own lists
    std::string_view group;
};

// Index 0 the editor's note, 1 the member list, 2 the site list, 3-14 the
// scene articles in the order of their list (entry e is index e + 2).
extern const std::array<HeaderText, 15> ArticleHeaders;
// The pack reviews in the order of their list: review i at [i - 1]. The
// title is the reviewed group's name.
extern const std::array<HeaderText, 11> ReviewHeaders;
extern const HeaderText SummaryHeader;

} // namespace vorlane
