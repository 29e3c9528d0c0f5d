/*
 * Checks the scrambling of article texts from the single key byte up to the finished file. The
 * keystream is tested alone first, then scramble_text with its two modes, chosen by a mode byte,
 * and last the issue tool, which stores that byte in front of the text. Unpacking relies on
 * scrambling being its own inverse.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "formats/article_file.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

TEST(Keystream, WalksTheKeyBackAndForthInTurnsOf14) {
    const std::string key = "tarmelq!";
    // Neither end of the 8-character key is repeated at the turn, so a full turn is 8 + 6 = 14
    // steps and position 2 is followed by 1.
    const std::array<int, 14> positions{1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2};
    Keystream keys;
    for (int k = 0; k < 3 * 14; ++k) {
        const int expected = positions[static_cast<std::size_t>(k % 14)];
        EXPECT_EQ(keys.next(), key[static_cast<std::size_t>(expected - 1)]) << "text byte " << k;
    }
}

TEST(ScrambleText, KeystreamCarriesAcrossTheBlockBoundary) {
    // A zero text shows the key bytes themselves; byte k uses position k mod 14.
    const std::vector<std::uint8_t> zeros(scramble_block_bytes + 20, 0);
    const auto out = scramble_text(zeros, keyed_mode_byte);
    const std::string key = "tarmelq!";
    const std::array<int, 14> positions{1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2};
    // Starts three bytes before the boundary and runs 20 past it, with k counted from the start of
    // the text, so the expected position never restarts with the block.
    for (std::size_t k = scramble_block_bytes - 3; k < out.size(); ++k) {
        EXPECT_EQ(out[k], key[static_cast<std::size_t>(positions[k % 14] - 1)]) << "byte " << k;
    }
}

TEST(ScrambleText, MaskModeUsesTheMaskByteAndModeThresholdDecides) {
    const std::vector<std::uint8_t> text{0x00, 0xFF, 0x41};
    // Each byte is XORed with 0xA7: 0x41 gives 0xE6. Modes from 0x80 up use this mask; 0x7F is
    // still keyed, so a zero byte shows the key's first letter.
    EXPECT_EQ(scramble_text(text, 0x80), (std::vector<std::uint8_t>{0xA7, 0x58, 0xE6}));
    EXPECT_EQ(scramble_text(text, 0xFF), (std::vector<std::uint8_t>{0xA7, 0x58, 0xE6}));
    EXPECT_EQ(scramble_text(text, 0x7F)[0], 't');
}

TEST(ScrambleText, IsItsOwnInverse) {
    std::vector<std::uint8_t> text(9000);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // 7 is odd, so the low byte runs through all 256 values before it repeats.
        text[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    for (const std::uint8_t mode : {keyed_mode_byte, masked_mode_byte}) {
        EXPECT_EQ(scramble_text(scramble_text(text, mode), mode), text);
    }
}

// Binary mode keeps the CR LF pairs as they are, which the size and round-trip checks need.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(IssueTool, PackAndUnpackRoundTripInBothModes) {
    testing::ScratchDir dir;
    std::string text;
    for (int i = 0; i < 700; ++i) {
        text += "line " + std::to_string(i) + " |15of|07 the issue\r\n";
    }
    dir.write("copy.txt", text);
    for (const std::string flag : {"", " --masked"}) {
        const auto packed = dir / "vorlane.001";
        const auto unpacked = dir / "back.txt";
        ASSERT_EQ(testing::run_issue_tool("pack " + (dir / "copy.txt").string() + " " +
                                          packed.string() + flag),
                  0);
        const std::string article = read_file(packed);
        // One byte more than the text: the mode byte in front. Unpack below gets no flag, so it
        // has only the file to tell it the mode.
        ASSERT_EQ(article.size(), text.size() + 1);
        EXPECT_EQ(static_cast<std::uint8_t>(article[0]),
                  flag.empty() ? keyed_mode_byte : masked_mode_byte);
        EXPECT_NE(article.substr(1), text);
        ASSERT_EQ(testing::run_issue_tool("unpack " + packed.string() + " " + unpacked.string()),
                  0);
        EXPECT_EQ(read_file(unpacked), text);
    }
}

TEST(IssueTool, RefusesMissingInputAndUnknownCommands) {
    testing::ScratchDir dir;
    // none.txt is never written, so the tool must report the failure in its exit code.
    EXPECT_NE(testing::run_issue_tool("pack " + (dir / "none.txt").string() + " " +
                                      (dir / "out").string()),
              0);
    EXPECT_NE(testing::run_issue_tool("frobnicate"), 0);
    EXPECT_EQ(testing::run_issue_tool("--help"), 0);
}

} // namespace
} // namespace vorlane
