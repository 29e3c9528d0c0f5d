// The frames of every built-in picture as the build embedded it: each box is
// whole, no text runs over its sides, and nothing of the picture shows
// beside the quick-help box where that box rises over a screen.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "data/pictures.h"
#include "data/screen_bank.h"
#include "support/frame_checks.h"

namespace vorlane {
namespace {

using testing::CellPicture;

struct Picture {
    std::string name;
    CellPicture cells;
};

std::vector<Picture> built_in_pictures() {
    std::vector<Picture> out;
    for (std::size_t k = 0; k < ScreenBank.size(); ++k) {
        out.push_back({"screen " + std::to_string(k), CellPicture(ScreenBank[k], screen_rows)});
    }
    for (std::size_t k = 0; k < AnimationFrames.size(); ++k) {
        out.push_back(
            {"cartoon image " + std::to_string(k), CellPicture(AnimationFrames[k], screen_rows)});
    }
    out.push_back({"intro picture", CellPicture(IntroPicture, intro_rows)});
    out.push_back({"setup background", CellPicture(SetupBackground[0], screen_rows)});
    return out;
}

TEST(BuiltInFrames, EveryBoxIsWhole) {
    for (const Picture& picture : built_in_pictures()) {
        for (const std::string& fault : testing::frame_faults(picture.cells)) {
            ADD_FAILURE() << picture.name << ": " << fault;
        }
    }
}

// The checker itself, on small pictures: a whole box, one whose side a
// line of text runs over, and a panel open at the top.
TEST(BuiltInFrames, TheCheckerFindsABrokenSide) {
    auto picture = [](const std::vector<std::string>& lines) {
        std::vector<std::uint8_t> bytes;
        for (const std::string& line : lines) {
            for (int c = 0; c < 80; ++c) {
                bytes.push_back(c < static_cast<int>(line.size())
                                    ? static_cast<std::uint8_t>(line[static_cast<std::size_t>(c)])
                                    : ' ');
                bytes.push_back(0x07);
            }
        }
        return bytes;
    };
    const auto whole = picture({"\xDA\xC4\xB4 title \xC3\xC4\xBF", "\xB3 text      \xB3",
                                "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"});
    EXPECT_TRUE(testing::frame_faults(CellPicture(whole, 3)).empty());
    const auto cut = picture({"\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3 a longer line",
                              "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9"});
    EXPECT_EQ(testing::frame_faults(CellPicture(cut, 3)).size(), 1u);
    const auto panel = picture({"\xB3    \xB3", "\xB3    ", "\xC0\xC4\xC4\xC4\xC4\xD9"});
    EXPECT_EQ(testing::frame_faults(CellPicture(panel, 3)).size(), 1u);
}

// The quick help rises over rows 21-25 of the main menu, the top-ten-groups
// page and the two list menus and covers columns 2-78 of them: what shows
// beside it in columns 1, 79 and 80 is the picture's ornament, never the
// cut-off end of a line of its text.
TEST(BuiltInFrames, NoTextShowsBesideTheQuickHelpBox) {
    for (int k : {screen_index::main_menu, screen_index::top_ten_groups,
                  screen_index::scene_articles, screen_index::pack_reviews}) {
        const TextScreen& s = ScreenBank[static_cast<std::size_t>(k)];
        for (int row = 21; row <= 25; ++row) {
            for (int column : {1, 79, 80}) {
                const unsigned char ch = s[cell_offset(column, row)];
                EXPECT_FALSE(std::isalnum(ch))
                    << "screen " << k << " shows '" << ch << "' at " << column << "," << row;
            }
        }
    }
}

} // namespace
} // namespace vorlane
