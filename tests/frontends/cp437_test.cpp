// The code page 437 table that the text dumps and the screen copy use.
#include <gtest/gtest.h>

#include <iconv.h>

#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace vorlane {
namespace {

TEST(Cp437, DistinctiveCodesShowTheirGlyphs) {
    struct Case {
        std::uint8_t code;
        const char* utf8;
    };
    const std::vector<Case> cases = {
        {0x00, " "},      {0x01, "\u263A"}, {0x0D, "\u266A"}, {0x20, " "},      {0x41, "A"},
        {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0xB0, "\u2591"}, {0xC4, "\u2500"}, {0xDB, "\u2588"},
        {0xFA, "\u00B7"}, {0xF9, "\u2219"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_cp437_as_utf8(out, c.code);
        EXPECT_EQ(out, c.utf8) << "code " << int{c.code};
    }
}

// The printable half agrees with the system's own CP437 converter, and no
// two codes share a character (apart from NUL and space, both blank).
TEST(Cp437, AgreesWithTheSystemConverter) {
    iconv_t to_utf8 = iconv_open("UTF-8", "CP437");
    ASSERT_NE(to_utf8, reinterpret_cast<iconv_t>(-1));
    std::set<char32_t> seen;
    for (int code = 0x20; code <= 0xFF; ++code) {
        if (code == 0x7F) {
            continue; // the system gives DEL; the VGA shows a house
        }
        char in = static_cast<char>(code);
        char* in_at = &in;
        std::size_t in_left = 1;
        std::string expected(8, '\0');
        char* out_at = expected.data();
        std::size_t out_left = expected.size();
        ASSERT_NE(iconv(to_utf8, &in_at, &in_left, &out_at, &out_left),
                  static_cast<std::size_t>(-1));
        expected.resize(expected.size() - out_left);
        std::string got;
        append_cp437_as_utf8(got, static_cast<std::uint8_t>(code));
        EXPECT_EQ(got, expected) << "code " << code;
    }
    iconv_close(to_utf8);
    for (int code = 1; code <= 0xFF; ++code) {
        EXPECT_TRUE(seen.insert(cp437_to_unicode(static_cast<std::uint8_t>(code))).second)
            << "code " << code;
    }
}

} // namespace
} // namespace vorlane
