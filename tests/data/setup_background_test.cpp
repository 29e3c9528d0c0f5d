// The setup screen's background: its four bands of half blocks, the single
// shades at its edges, and blank everywhere the options menu writes.
#include <gtest/gtest.h>

#include <set>

#include "data/pictures.h"

namespace vorlane {
namespace {

std::uint8_t ch(int column, int row) {
    return SetupBackground[0][cell_offset(column, row)];
}
std::uint8_t attr(int column, int row) {
    return SetupBackground[0][cell_offset(column, row) + 1];
}

TEST(SetupBackground, BandsOfHalfBlocksOnRows2322And23) {
    struct Band {
        int row;
        std::uint8_t block;
    };
    for (const Band band : {Band{2, 0xDC}, Band{3, 0xDF}, Band{22, 0xDC}, Band{23, 0xDF}}) {
        SCOPED_TRACE(band.row);
        int blocks_in_grey = 0;
        for (int column = 1; column <= 79; ++column) {
            const std::uint8_t c = ch(column, band.row);
            const std::uint8_t a = attr(column, band.row);
            // A half block in colour 8, a blank, or a light or medium shade in 7 or 15.
            const bool block = c == band.block && a == 0x08;
            const bool blank = c == ' ';
            const bool shade = (c == 0xB0 || c == 0xB1) && (a == 0x07 || a == 0x0F);
            EXPECT_TRUE(block || blank || shade) << "column " << column;
            blocks_in_grey += block ? 1 : 0;
        }
        EXPECT_GE(blocks_in_grey, 70) << "nearly all of the band is grey half blocks";
        EXPECT_EQ(ch(80, band.row), ' ');
    }
}

TEST(SetupBackground, SingleShadesAtTheEdgesAndBlankElsewhere) {
    const std::set<int> edge_rows{4, 17, 18, 19, 20, 21};
    for (int row = 1; row <= 25; ++row) {
        if (row == 2 || row == 3 || row == 22 || row == 23) {
            continue;
        }
        for (int column = 1; column <= 80; ++column) {
            const bool edge = column == 1 || column == 79;
            if (edge && edge_rows.count(row) != 0 && ch(column, row) != ' ') {
                EXPECT_EQ(ch(column, row), 0xB0) << column << "," << row;
                continue;
            }
            EXPECT_EQ(ch(column, row), ' ') << column << "," << row;
        }
    }
    for (const int row : edge_rows) {
        EXPECT_TRUE(ch(1, row) == 0xB0 || ch(79, row) == 0xB0) << "row " << row;
    }
}

} // namespace
} // namespace vorlane
