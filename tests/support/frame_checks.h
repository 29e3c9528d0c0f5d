// Checks the frames drawn into a picture of text cells: every box drawn
// with the line characters is whole (its top and bottom edges meet its
// sides in corners, nothing cuts a side), and panels open at one end have
// two sides of one length.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vorlane::testing {

// A picture of `rows` rows of 80 cells, character and attribute a cell.
class CellPicture {
  public:
    CellPicture(std::span<const std::uint8_t> bytes, int rows) : bytes_(bytes), rows_(rows) {}

    int rows() const { return rows_; }
    // The character at (column, row), both 1-based; a blank outside.
    std::uint8_t at(int column, int row) const {
        if (column < 1 || column > 80 || row < 1 || row > rows_) {
            return ' ';
        }
        return bytes_[static_cast<std::size_t>(((row - 1) * 80 + (column - 1)) * 2)];
    }

  private:
    std::span<const std::uint8_t> bytes_;
    int rows_;
};

namespace frame_chars {

inline bool one_of(std::uint8_t c, std::initializer_list<int> set) {
    for (int s : set) {
        if (c == s) {
            return true;
        }
    }
    return false;
}
// │ ║ and the junctions a side may carry (├ ┤ ┼ and their double forms)
inline bool vertical(std::uint8_t c) {
    return one_of(
        c, {0xB3, 0xBA, 0xC3, 0xB4, 0xC5, 0xC6, 0xB5, 0xC7, 0xB6, 0xCC, 0xB9, 0xCE, 0xD7, 0xD8});
}
inline bool top_left(std::uint8_t c) {
    return one_of(c, {0xDA, 0xC9, 0xD5, 0xD6});
}
inline bool top_right(std::uint8_t c) {
    return one_of(c, {0xBF, 0xBB, 0xB8, 0xB7});
}
inline bool bottom_left(std::uint8_t c) {
    return one_of(c, {0xC0, 0xC8, 0xD4, 0xD3});
}
inline bool bottom_right(std::uint8_t c) {
    return one_of(c, {0xD9, 0xBC, 0xBE, 0xBD});
}
inline bool corner(std::uint8_t c) {
    return top_left(c) || top_right(c) || bottom_left(c) || bottom_right(c);
}

} // namespace frame_chars

// Follows an edge rightwards from (column, row) over line characters and
// the titles set into it (any other characters, "┤ credits ├" or
// "░▒▓ made by ▓▒░"); returns the column where it stops, and whether it
// stops at the corner `is_corner` wants. A side's line or another corner
// on the way breaks the edge.
template <typename Corner>
std::pair<int, bool> follow_edge(const CellPicture& p, int column, int row, Corner is_corner) {
    for (int c = column; c <= 80; ++c) {
        const std::uint8_t ch = p.at(c, row);
        if (is_corner(ch)) {
            return {c, true};
        }
        if (frame_chars::corner(ch) || ch == 0xB3 || ch == 0xBA) {
            return {c, false};
        }
    }
    return {81, false};
}

// The first row from `row` on, going by `step`, whose cell in `column` is
// no side of a frame.
inline int side_end(const CellPicture& p, int column, int row, int step) {
    int r = row;
    while (r >= 1 && r <= p.rows() && frame_chars::vertical(p.at(column, r))) {
        r += step;
    }
    return r;
}

// Every fault of the frames of a picture, as "what at column,row" lines.
inline std::vector<std::string> frame_faults(const CellPicture& p) {
    using namespace frame_chars;
    std::vector<std::string> faults;
    auto where = [](int c, int r) { return " at " + std::to_string(c) + "," + std::to_string(r); };
    std::set<std::pair<int, int>> closed_bottoms;
    for (int r = 1; r <= p.rows(); ++r) {
        for (int c = 1; c <= 80; ++c) {
            if (!top_left(p.at(c, r))) {
                continue;
            }
            const auto [right, cornered] = follow_edge(p, c + 1, r, top_right);
            if (!cornered) {
                faults.push_back("top edge broken" + where(right, r));
                continue;
            }
            const int left_end = side_end(p, c, r + 1, 1);
            const int right_end = side_end(p, right, r + 1, 1);
            if (bottom_left(p.at(c, left_end))) {
                // A closed box: both sides reach the bottom edge, which runs
                // from corner to corner.
                if (right_end != left_end || !bottom_right(p.at(right, left_end))) {
                    faults.push_back("right side broken" + where(right, right_end));
                }
                const auto [bottom, bottom_cornered] =
                    follow_edge(p, c + 1, left_end, bottom_right);
                if (!bottom_cornered || bottom != right) {
                    faults.push_back("bottom edge broken" + where(bottom, left_end));
                }
                closed_bottoms.insert({c, left_end});
            } else if (left_end != right_end) {
                faults.push_back("sides of unequal length under the edge" + where(c, r));
            }
        }
    }
    // Panels open at the top: a bottom edge whose sides rise to one height.
    for (int r = 1; r <= p.rows(); ++r) {
        for (int c = 1; c <= 80; ++c) {
            if (!bottom_left(p.at(c, r)) || closed_bottoms.count({c, r}) != 0) {
                continue;
            }
            const auto [right, cornered] = follow_edge(p, c + 1, r, bottom_right);
            if (!cornered) {
                faults.push_back("bottom edge broken" + where(right, r));
                continue;
            }
            if (side_end(p, c, r - 1, -1) != side_end(p, right, r - 1, -1)) {
                faults.push_back("sides of unequal length over the edge" + where(c, r));
            }
        }
    }
    return faults;
}

} // namespace vorlane::testing
