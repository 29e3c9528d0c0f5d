// The ANSI reader's own rules, cell by cell.
#include <gtest/gtest.h>

#include <string>

#include "formats/ansi.h"

namespace vorlane {
namespace {

// Through iterators rather than a C string, so control bytes such as Ctrl-Z reach the reader as
// they stand.
std::vector<std::uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Column and row count from 1, as on screen. A cell is two bytes, character then attribute, so
// column 3 has its character at index 4 and its attribute at 5. A row the reader did not make
// throws from at().
std::uint8_t ch(const CellImage& image, int column, int row) {
    return image.rows.at(
        static_cast<std::size_t>(row - 1))[static_cast<std::size_t>((column - 1) * 2)];
}

std::uint8_t attr(const CellImage& image, int column, int row) {
    return image.rows.at(
        static_cast<std::size_t>(row - 1))[static_cast<std::size_t>((column - 1) * 2 + 1)];
}

TEST(AnsiReader, ControlCharactersMoveTheCursorAsTheDosConsoleDoes) {
    // LF keeps the column, CR returns to column 1, a tab goes to the next
    // multiple of 8, and writing column 80 wraps to the next row.
    const auto image = parse_ansi(bytes("ab\ncd\r\nx\ty" + std::string(80, 'z') + "q"));
    EXPECT_EQ(ch(image, 1, 1), 'a');
    EXPECT_EQ(ch(image, 3, 2), 'c');
    EXPECT_EQ(ch(image, 1, 3), 'x');
    EXPECT_EQ(ch(image, 9, 3), 'y');
    // The y leaves the cursor on column 10, so 71 of the 80 z's fill columns 10 to 80 of row 3,
    // and the other 9 wrap to columns 1 to 9 of row 4. The q then lands on column 10.
    EXPECT_EQ(ch(image, 80, 3), 'z');
    EXPECT_EQ(ch(image, 9, 4), 'z');
    EXPECT_EQ(ch(image, 10, 4), 'q');
}

TEST(AnsiReader, CursorSequencesAndSaveRestore) {
    // A at column 5 leaves the cursor on 6, which is saved. B moves it to 7, so C goes to column 7
    // two rows up. After the restore and D it stands on 7 again: ten right puts E on 17, and three
    // back from 18 puts F on 15.
    const auto image =
        parse_ansi(bytes("\x1B[3;5HA\x1B[sB\x1B[2AC\x1B[uD\x1B[10CE\x1B[3DF\x1B[HG"));
    EXPECT_EQ(ch(image, 5, 3), 'A');
    EXPECT_EQ(ch(image, 6, 3), 'D'); // restored onto the saved cell, over B
    EXPECT_EQ(ch(image, 7, 1), 'C');
    EXPECT_EQ(ch(image, 15, 3), 'F');
    EXPECT_EQ(ch(image, 17, 3), 'E');
    EXPECT_EQ(ch(image, 1, 1), 'G');
}

TEST(AnsiReader, ColoursWithBoldBlinkAndReset) {
    struct Case {
        const char* sgr;
        std::uint8_t attribute;
    };
    // ANSI numbers red 1 and blue 4, the attribute byte the other way round, so 31 gives 4 and 34
    // gives 1. Bold adds 8 to the foreground and blink sets bit 7: 5;37;41 is 0x80 + 0x40 + 7 =
    // 0xC7. Reverse swaps the two halves, and an empty sequence resets like 0.
    for (const Case& c : std::vector<Case>{{"\x1B[31m", 0x04},
                                           {"\x1B[1;34m", 0x09},
                                           {"\x1B[33;44m", 0x16},
                                           {"\x1B[5;37;41m", 0xC7},
                                           {"\x1B[1;32;0m", 0x07},
                                           {"\x1B[7;36m", 0x30},
                                           {"\x1B[m", 0x07}}) {
        // Skips the escape byte, so that the trace prints as plain text.
        SCOPED_TRACE(c.sgr + 1);
        const auto image = parse_ansi(bytes(std::string(c.sgr) + "x"));
        EXPECT_EQ(attr(image, 1, 1), c.attribute);
    }
}

TEST(AnsiReader, EndsAtCtrlZOrTheSauceRecordAndReadsItsFlags) {
    Sauce sauce;
    sauce.title = "tidewall";
    sauce.author = "quillvane";
    sauce.group = "nocturne ascii";
    sauce.data_type = 1;
    sauce.file_type = 1;
    sauce.width = 80;
    sauce.height = 2;
    sauce.flags = 0x01;
    sauce.comments = {"made for the issue"};
    auto file = bytes("one\r\ntwo");
    const auto record = make_sauce(sauce);
    file.insert(file.end(), record.begin(), record.end());
    const auto read = read_sauce(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "tidewall");
    EXPECT_EQ(read->group, "nocturne ascii");
    EXPECT_EQ(read->width, 80);
    EXPECT_TRUE(read->ice_colours());
    ASSERT_EQ(read->comments.size(), 1u);
    EXPECT_EQ(read->comments[0], "made for the issue");
    // Three letters, CR, LF and three letters: the art ends at byte 8, before anything make_sauce
    // added.
    EXPECT_EQ(read->art_end, 8u);
    const auto image = parse_ansi(file);
    EXPECT_TRUE(image.ice_colours);
    EXPECT_EQ(image.rows.size(), 2u);
    EXPECT_EQ(ch(image, 3, 2), 'o');
    // The literal is split because a hex escape takes every hex digit after it, and c and d are
    // hex digits.
    EXPECT_EQ(parse_ansi(bytes("ab\x1A"
                               "cd"))
                  .rows[0][2],
              'b');
    EXPECT_EQ(parse_ansi(bytes("ab\x1A"
                               "cd"))
                  .rows[0][4],
              ' ');
}

TEST(BinReader, RowsOf160BytesUpToTheRecord) {
    std::string file;
    for (int i = 0; i < 200; ++i) {
        file += static_cast<char>('a' + i % 26);
        file += static_cast<char>(0x1F);
    }
    const auto image = parse_bin(bytes(file));
    ASSERT_EQ(image.rows.size(), 3u);
    EXPECT_EQ(image.rows[1][0], 'a' + 80 % 26);
    EXPECT_EQ(image.rows[2][79], 0x1F); // the row's last filled cell
    EXPECT_EQ(image.rows[2][80], ' ');  // and the rest blank
}

} // namespace
} // namespace vorlane
