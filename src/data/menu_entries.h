// The issue's list entries: the scene articles, the reviewed packs and the
// top-ten letters, as the menus show them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vorlane {

// A list of up to twelve entries and how many of them it holds.
struct EntryTable {
    std::array<std::string_view, 12> entries;
    std::size_t count;
};

// Scene articles: "|15", two blanks, headline " by " handle " of " group and
// one blank, in lower case, at most 60 characters. Entry i is article i + 2.
extern const EntryTable ArticleEntries;

// Pack reviews: "|07", one blank and the reviewed group's name, filled with
// blanks to 16 visible characters. Entry i is pack i.
extern const EntryTable ReviewEntries;

// The top ten: entries 1-10 are the gallery letters ("|15", two blanks, a
// lead-in phrase, "letter #" and the number), 11 is the gap row the bar
// skips, 12 the summary of the selection.
extern const std::array<std::string_view, 12> TopTenEntries;

} // namespace vorlane
