/*
 * Checks the four fonts of the bank by comparing them glyph by glyph with entry 0, which must
 * itself equal the standard 8x16 set. The glyph helper cuts one character out of a font, and the
 * comparison built on it drives the test of how much each other entry changes. Further tests fix
 * the characters that stay blank everywhere and the exact bytes of one letter.
 */
#include "data/font_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/vga.h"

namespace vorlane {
namespace {

using Glyph = std::array<std::uint8_t, 16>;

// A glyph takes 16 consecutive bytes, so code 0x41 starts at byte 65 * 16 = 1040. The code must
// stay below 256, as nothing here checks it.
Glyph glyph(std::size_t entry, std::size_t code) {
    Glyph g{};
    const auto font = font_entry(entry);
    std::copy_n(font.begin() + code * 16, 16, g.begin());
    return g;
}

bool redrawn(std::size_t entry, std::size_t code) {
    return glyph(entry, code) != glyph(0, code);
}

// Both ends belong to the range, so a single character is written as {0x41, 0x41}.
struct Range {
    std::size_t first, last;
};

// The accented letters of code page 437: Ç ü é â ä à å ç ê ë è ï î ì Ä Å É,
// ô ö ò û ù ÿ Ö Ü and á í ó ú ñ Ñ.
const std::vector<Range> AccentedLetters = {{0x80, 0x90}, {0x93, 0x9A}, {0xA0, 0xA5}};
const Range Shades{0xB0, 0xB2};
const Range LineAndBlock{0xB3, 0xDF};
const Range Printable{0x21, 0x7E};

TEST(FontBank, EntryZeroIsTheStandardSet) {
    const auto font = font_entry(0);
    EXPECT_TRUE(std::equal(font.begin(), font.end(), StandardFont8x16.begin()));
}

TEST(FontBank, EachOwnFaceRedrawsItsCountAndKeepsItsRanges) {
    struct Case {
        std::size_t entry;
        std::size_t count;
        std::vector<Range> kept;    // the standard glyphs
        std::vector<Range> redrawn; // every glyph different
    };
    std::vector<Range> main_redrawn = AccentedLetters;
    std::vector<Range> archon_redrawn = AccentedLetters;
    archon_redrawn.push_back(Shades);
    // The count covers what the ranges leave open. For entry 2 the redrawn ranges hold 94 + 3 = 97
    // glyphs, so 34 more must differ among the codes that neither list names.
    const Case cases[] = {
        {1, 221, {Shades}, main_redrawn},
        {2, 131, {LineAndBlock}, {Printable, Shades}},
        {3, 149, {LineAndBlock, {0x41, 0x41}}, archon_redrawn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.entry));
        std::size_t count = 0;
        for (std::size_t code = 0; code < 256; ++code) {
            count += redrawn(c.entry, code) ? 1 : 0;
        }
        EXPECT_EQ(count, c.count);
        for (const Range& r : c.kept) {
            for (std::size_t code = r.first; code <= r.last; ++code) {
                EXPECT_FALSE(redrawn(c.entry, code)) << "code " << code;
            }
        }
        for (const Range& r : c.redrawn) {
            for (std::size_t code = r.first; code <= r.last; ++code) {
                EXPECT_TRUE(redrawn(c.entry, code)) << "code " << code;
            }
        }
    }
}

TEST(FontBank, CharactersZeroAnd255AreBlankInEveryEntry) {
    for (std::size_t entry = 0; entry < 4; ++entry) {
        EXPECT_EQ(glyph(entry, 0x00), Glyph{}) << entry;
        EXPECT_EQ(glyph(entry, 0xFF), Glyph{}) << entry;
    }
}

// Entries 0 and 3 expect the same bytes, in line with the kept range {0x41, 0x41} of entry 3
// above.
TEST(FontBank, TheLetterAOfEachEntry) {
    const std::array<Glyph, 4> expected = {{
        {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00,
         0x00},
        {0x00, 0x00, 0x3C, 0x66, 0xC6, 0xC6, 0xC6, 0xC6, 0xFF, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00,
         0x00},
        {0x00, 0x08, 0x18, 0x14, 0x14, 0x24, 0x22, 0x22, 0x4E, 0x72, 0x41, 0x81, 0x81, 0x00, 0x00,
         0x00},
        {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00,
         0x00},
    }};
    for (std::size_t entry = 0; entry < 4; ++entry) {
        EXPECT_EQ(glyph(entry, 0x41), expected[entry]) << "entry " << entry;
    }
}

} // namespace
} // namespace vorlane
