// The built-in pictures of the idle-time displays: the intro's blank top
// rows, its drawn way down and closing screen; the cartoon's eleven frames,
// one scene that changes from image to image.
#include <gtest/gtest.h>

#include <string>

#include "data/pictures.h"

namespace vorlane {
namespace {

bool intro_blank(int row, int column) {
    const std::size_t at =
        static_cast<std::size_t>(row) * intro_row_bytes + static_cast<std::size_t>(column - 1) * 2;
    return IntroPicture[at] == ' ' && (IntroPicture[at + 1] & 0xF0) == 0;
}

int intro_drawn(int row) {
    int drawn = 0;
    for (int column = 1; column <= 80; ++column) {
        drawn += intro_blank(row, column) ? 0 : 1;
    }
    return drawn;
}

std::string intro_text(int first_row, int last_row) {
    std::string text;
    for (int row = first_row; row <= last_row; ++row) {
        for (std::size_t i = 0; i < intro_row_bytes; i += 2) {
            text.push_back(static_cast<char>(
                IntroPicture[static_cast<std::size_t>(row) * intro_row_bytes + i]));
        }
        text.push_back('\n');
    }
    return text;
}

TEST(IntroPicture, OpensOnNineBlankRows) {
    for (int row = 0; row <= 8; ++row) {
        EXPECT_EQ(intro_drawn(row), 0) << "row " << row;
    }
}

// Every screenful on the way down shows something: no run of five empty
// rows between the blank top and the closing screen.
TEST(IntroPicture, IsDrawnAllTheWayDown) {
    int empty_run = 0;
    for (int row = 9; row <= 70; ++row) {
        empty_run = intro_drawn(row) == 0 ? empty_run + 1 : 0;
        EXPECT_LT(empty_run, 5) << "row " << row;
    }
    EXPECT_GT(intro_drawn(9), 0);
}

// The closing screen, rows 71-95 (72-95 in the row-by-row variant), holds
// the name as big letters and the credits.
TEST(IntroPicture, ClosesOnTheNameAndCredits) {
    int blocks = 0;
    for (int row = 72; row <= 84; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const std::uint8_t ch = IntroPicture[static_cast<std::size_t>(row) * intro_row_bytes +
                                                 static_cast<std::size_t>(column - 1) * 2];
            blocks += ch == 0xDB || ch == 0xDC || ch == 0xDF ? 1 : 0;
        }
    }
    EXPECT_GE(blocks, 150);
    const std::string closing = intro_text(72, 95);
    EXPECT_NE(closing.find("credits"), std::string::npos) << closing;
    EXPECT_NE(closing.find("issue"), std::string::npos) << closing;
}

int differing_cells(const TextScreen& a, const TextScreen& b) {
    int n = 0;
    for (std::size_t i = 0; i < text_screen_bytes; i += 2) {
        n += (a[i] != b[i] || a[i + 1] != b[i + 1]) ? 1 : 0;
    }
    return n;
}

// The images the cycle shows one after the other (0 … 10, 9, 9, 10, 9 … 1,
// then 0 again) differ, except the repeated 9; any two of the eleven are
// distinct pictures (at least 60 cells apart, three rows of a moving
// figure), and every pair stays one scene.
TEST(AnimationFrames, EachStepOfTheCycleMoves) {
    const int cycle[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    for (std::size_t i = 0; i < std::size(cycle); ++i) {
        const int a = cycle[i];
        const int b = cycle[(i + 1) % std::size(cycle)];
        if (a == b) {
            continue;
        }
        EXPECT_GT(differing_cells(AnimationFrames[static_cast<std::size_t>(a)],
                                  AnimationFrames[static_cast<std::size_t>(b)]),
                  4)
            << "images " << a << " and " << b;
    }
    for (std::size_t a = 0; a < AnimationFrames.size(); ++a) {
        for (std::size_t b = a + 1; b < AnimationFrames.size(); ++b) {
            EXPECT_GE(differing_cells(AnimationFrames[a], AnimationFrames[b]), 60)
                << "images " << a << " and " << b << " are nearly the same picture";
            EXPECT_LT(differing_cells(AnimationFrames[a], AnimationFrames[b]), 400)
                << "images " << a << " and " << b << " are not one scene";
        }
    }
}

TEST(AnimationFrames, NoCellSetsAttributeBit7) {
    for (std::size_t k = 0; k < AnimationFrames.size(); ++k) {
        for (std::size_t at = 1; at < text_screen_bytes; at += 2) {
            ASSERT_EQ(AnimationFrames[k][at] & 0x80, 0) << "image " << k;
        }
    }
}

} // namespace
} // namespace vorlane
