// The RAD 1.0 reader and writer: the bytes of the layout, a song written and
// read back, a module we did not make, and what each refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rad_reader.h"
#include "platform/rad_writer.h"
#include "support/testdata.h"

namespace vorlane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The valid song that the writer, reader and refusal tests share. The damage table below counts
// byte positions in its written form, so a change to its description, instruments, orders or
// events can move them.
RadSong small_song() {
    RadSong song;
    song.initial_speed = 5;
    song.description = encode_rad_description("hi");
    RadInstrument first;
    first.number = 1;
    first.registers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    RadInstrument high;
    high.number = 18;
    high.registers = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    song.instruments = {first, high};
    // An entry with the top bit set is a jump: 0x81 goes back to position 1, so the song plays
    // pattern 1 once and then pattern 0 over and over.
    song.order_list = {1, 0, 0x81};
    song.patterns.resize(2);
    // Line 5: channel 2 plays C of octave 3 with instrument 18 and sets the
    // volume to 40; channel 8 keys off. Line 63: channel 0 only an effect.
    song.patterns[0] = {
        {5, 2, 12, 3, 18, 0xC, 40}, {5, 8, 15, 0, 0, 0, 0}, {63, 0, 0, 0, 0, 0xF, 3}};
    song.patterns[1] = {{0, 4, 1, 7, 1, 0, 0}};
    return song;
}

Bytes write_or_fail(const RadSong& song) {
    std::string problem;
    Bytes bytes = write_rad(song, problem);
    EXPECT_EQ(problem, "");
    return bytes;
}

TEST(RadWriter, LaysOutHeaderInstrumentsOrdersAndPatternsAsTheFormatSays) {
    const Bytes m = write_or_fail(small_song());
    const std::string signature(m.begin(), m.begin() + 16);
    EXPECT_EQ(signature, "RAD by REALiTY!!");
    EXPECT_EQ(m[16], 0x10);
    EXPECT_EQ(m[17], 0x80 | 5); // description, speed 5
    // 18 fixed bytes come first, then 3 of description, 12 for each instrument (number and 11
    // registers), 1 end mark and 4 of order list (length and 3 entries), so this slice ends at
    // byte 50.
    const Bytes after_header(m.begin() + 18, m.begin() + 18 + 3 + 12 + 12 + 1 + 4);
    const Bytes expected_header = {
        'h', 'i', 0,                                       // description
        1,   1,   2,  3,   4,  5,  6,  7,  8,  9,  10, 11, // instrument 1
        18,  21,  22, 23,  24, 25, 26, 27, 28, 29, 30, 31, // 18
        0,                                                 // end of list
        3,   1,   0,  0x81};                               // order list
    EXPECT_EQ(after_header, expected_header);
    const std::size_t table = 18 + after_header.size();
    const std::size_t first = m[table] | (m[table + 1] << 8);
    const std::size_t second = m[table + 2] | (m[table + 3] << 8);
    // The table takes 64 bytes for 32 two-byte slots though the song has only two patterns: it
    // starts at 50, so pattern 0 starts at 114.
    EXPECT_EQ(first, table + 64);
    EXPECT_EQ(m[table + 4], 0); // pattern 2 not stored
    // Line 05: channel 2 (C = note 12, octave 3, instrument 18 = 10h + 2,
    // effect C, 40), then channel 8, the last on the line: key-off, no
    // instrument, no effect. Line 63, the last: channel 0, effect F with 3.
    const Bytes pattern0(m.begin() + static_cast<long>(first),
                         m.begin() + static_cast<long>(second));
    // Bit 7 of a line byte marks the last line, and bit 7 of a channel byte the last channel on
    // its line. In the note byte it is the instrument's top bit: 18 gives 0x80 there and 2 in the
    // high half of 0x2C. A parameter byte follows only when the effect is not 0, so channel 2
    // takes four bytes and channel 8 three.
    const Bytes expected0 = {
        0x05, 0x02, 0x80 | 0x30 | 12, 0x2C, 40, 0x88, 0x0F, 0x00, 0xBF, 0x80, 0x00, 0x0F, 3};
    EXPECT_EQ(pattern0, expected0);
    const Bytes pattern1(m.begin() + static_cast<long>(second), m.end());
    EXPECT_EQ(pattern1, (Bytes{0x80, 0x84, 0x71, 0x10}));
}

TEST(RadReader, ReadsBackEverythingTheWriterWrote) {
    const RadSong song = small_song();
    const Bytes m = write_or_fail(song);
    EXPECT_EQ(rad_problem(m), "");
    const RadLayout layout = read_rad_layout(m);
    EXPECT_EQ(layout.initial_speed(), 5);
    EXPECT_FALSE(layout.slow_timer());
    EXPECT_EQ(rad_description_text(m, layout), "hi");
    ASSERT_EQ(layout.instruments.size(), 2u);
    EXPECT_EQ(layout.instruments[1].number, 18);
    EXPECT_EQ(layout.instruments[1].registers, song.instruments[1].registers);
    EXPECT_EQ(layout.order_list, song.order_list);
    EXPECT_EQ(layout.pattern_count(), 2);
    for (int k = 0; k < 2; ++k) {
        const RadPatternRead read = read_rad_pattern(m, layout.pattern_offsets[k]);
        EXPECT_EQ(read.problem, "");
        EXPECT_EQ(read.events, song.patterns[static_cast<std::size_t>(k)]) << "pattern " << k;
    }
}

TEST(RadDescription, PacksBlankRunsAndNewlinesAndReadsThemBack) {
    const std::string text = "a  b\n" + std::string(40, ' ') + "c d";
    const Bytes packed = encode_rad_description(text);
    // A run of 2 to 31 blanks becomes one byte holding its length, 1 stands for a newline, and a
    // lone blank stays a blank. The 40 blanks are too many for one byte and split into 31 and 9.
    EXPECT_EQ(packed, (Bytes{'a', 2, 'b', 1, 31, 9, 'c', ' ', 'd'}));
    RadSong song = small_song();
    song.description = packed;
    const Bytes m = write_or_fail(song);
    EXPECT_EQ(rad_description_text(m, read_rad_layout(m)), text);
}

TEST(RadReader, ReadsAModuleWeDidNotMake) {
    const auto module = testing::testdata("rad/ALLOYRUN.RAD");
    if (!module) {
        VORLANE_TESTDATA_MISSING("rad/ALLOYRUN.RAD");
    }
    std::ifstream in(*module, std::ios::binary);
    const Bytes m{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(rad_problem(m), "");
    const RadLayout layout = read_rad_layout(m);
    EXPECT_EQ(layout.initial_speed(), 3);
    const std::string text = rad_description_text(m, layout);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("\"Alloyrun\"\n---", 0), 0u) << text;
    EXPECT_NE(text.find("\n\nRAD tune by "), std::string::npos);
    EXPECT_FALSE(layout.instruments.empty());
    EXPECT_GT(layout.pattern_count(), 0);
}

// Each broken module, made from a good one, and what the reader says of it.
struct Breakage {
    const char* name;
    // A plain function pointer, which the captureless lambdas convert to. The layout is read
    // before the damage, so its offsets still find the bytes to spoil.
    void (*spoil)(Bytes& m, const RadLayout& layout);
    const char* problem;
};

const Breakage Breakages[] = {
    {"short", [](Bytes& m, const RadLayout&) { m.resize(10); }, "no RAD signature"},
    {"version", [](Bytes& m, const RadLayout&) { m[16] = 0x21; }, "not version 1.0"},
    {"description", [](Bytes& m, const RadLayout& l) { m.resize(l.description_offset + 1); },
     "description not ended"},
    {"instruments", [](Bytes& m, const RadLayout& l) { m[l.description_offset + 3 + 12] = 1; },
     "bad instrument number"},
    {"orders", [](Bytes& m, const RadLayout& l) { m.resize(l.description_offset + 3 + 25 + 2); },
     "order list cut short"},
    {"table", [](Bytes& m, const RadLayout& l) { m.resize(l.pattern_offsets[0] - 10); },
     "pattern table cut short"},
    {"pattern", [](Bytes& m, const RadLayout&) { m.pop_back(); }, "pattern cut short"},
    {"channel", [](Bytes& m, const RadLayout& l) { m[l.pattern_offsets[0] + 1] = 0x09; },
     "bad channel in a pattern"},
    {"lines", [](Bytes& m, const RadLayout& l) { m[l.pattern_offsets[0] + 8] = 0x04; },
     "bad line number in a pattern"},
    {"jump", [](Bytes& m, const RadLayout& l) { m[l.pattern_offsets[0] - 64 - 1] = 0x82; },
     "bad jump in the order list"},
    {"missing", [](Bytes& m, const RadLayout& l) { m[l.pattern_offsets[0] - 64 - 3] = 7; },
     "order list names a missing pattern"},
};

class RadBreakage : public ::testing::TestWithParam<Breakage> {};

TEST_P(RadBreakage, IsFoundAndNamed) {
    Bytes m = write_or_fail(small_song());
    const RadLayout layout = read_rad_layout(m);
    GetParam().spoil(m, layout);
    EXPECT_EQ(rad_problem(m), GetParam().problem);
}

// Each row's name becomes part of a test name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Modules, RadBreakage, ::testing::ValuesIn(Breakages),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RadWriter, RefusesWhatTheFormatCannotHold) {
    const std::vector<std::pair<const char*, void (*)(RadSong&)>> cases = {
        {"speed outside 1-31", [](RadSong& s) { s.initial_speed = 32; }},
        {"speed outside 1-31", [](RadSong& s) { s.initial_speed = 0; }},
        {"instrument numbers not ascending in 1-31",
         [](RadSong& s) { s.instruments[1].number = 1; }},
        {"order list not 1-128 entries", [](RadSong& s) { s.order_list.clear(); }},
        {"events out of order", [](RadSong& s) { std::swap(s.patterns[0][0], s.patterns[0][1]); }},
        {"a bad instrument or effect", [](RadSong& s) { s.patterns[0][0].param = 100; }},
        {"a bad instrument or effect", [](RadSong& s) { s.patterns[0][0].instrument = 32; }},
        {"a bad note", [](RadSong& s) { s.patterns[0][0].note = 13; }},
        {"a parameter without an effect", [](RadSong& s) { s.patterns[1][0].param = 1; }},
        {"a 0 byte in the description", [](RadSong& s) { s.description.push_back(0); }},
        {"more than 32 patterns", [](RadSong& s) { s.patterns.resize(33); }},
    };
    for (const auto& [problem, spoil] : cases) {
        // A fresh song for each case, so that one change does not carry over into the next.
        RadSong song = small_song();
        spoil(song);
        std::string said;
        EXPECT_TRUE(write_rad(song, said).empty()) << problem;
        EXPECT_EQ(said, problem);
    }
}

} // namespace
} // namespace vorlane
