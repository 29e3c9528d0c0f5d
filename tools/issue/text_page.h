// The issue as one page of plain, accessible HTML (text.html beside the
// web player): a heading for each section in the order of the magazine's
// menus, each text in the colours its pipe codes give it, the gallery as
// its pictures with their titles and artists, for archives, search engines
// and readers who want no animation.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "formats/issue_text.h"

namespace vorlane::issue_tool {

// A gallery piece as the page shows it: its picture (a path relative to
// the page) and the title and artist of its SAUCE record (empty without).
struct TextPagePicture {
    std::string file;
    int width = 0;
    int height = 0;
    std::string title;
    std::string artist;
};

// The page from the issue's sections by name (their lines in code page 437,
// as the working copy holds them) and its ten gallery pieces (none for an
// issue without a gallery).
std::string text_page_html(const std::map<std::string, IssueSection>& sections,
                           const std::vector<TextPagePicture>& gallery);

} // namespace vorlane::issue_tool
