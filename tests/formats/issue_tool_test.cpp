// The editors' tool on good and broken issues.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "formats/issue_text.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

using testing::run_issue_tool;
using testing::ScratchDir;

// An issue folder whose every section holds one short line, with one
// section's file replaced by `broken` (or removed when it is empty).
void write_sources(const ScratchDir& dir, const std::string& name, const std::string& broken) {
    // Sections are read from name.txt files in this folder, so every path below goes through it.
    std::filesystem::create_directories(dir / "sections");
    for (const auto& section : issue_section_names()) {
        // Both conditions count: an empty `broken` drops the named section only, and the others
        // still get their line.
        if (section == name && broken.empty()) {
            continue;
        }
        // The |15 and |07 take no room on the screen: check counts only the characters shown, so
        // this line is 5 wide.
        dir.write("sections/" + section + ".txt", section == name ? broken : "|15hello|07\n");
    }
}

struct BrokenWorkingCopy {
    const char* name;
    std::string text;
    const char* problem;
};

TEST(IssueCheck, ListsEveryProblemOfAWorkingCopyWithItsPlace) {
    // Each section is its name, a line count and that many lines, all ended by CR LF. The loop
    // leaves out four sections: three are added below with a fault each, and pack4 is never added,
    // so it is the missing one.
    std::string good;
    for (const auto& section : issue_section_names()) {
        if (section != "pack4" && section != "article7" && section != "special" &&
            section != "article9") {
            good += section + "\r\n1\r\nline\r\n";
        }
    }
    // The blanks before the count do not appear in the expected message, so the count is trimmed
    // before it is quoted. With no usable count, check must still find the next section to report
    // the later faults.
    good += "article7\r\n  17abc\r\n";
    good += "special\r\n2\r\n" + std::string(300, 'x') + "\r\n|15" + std::string(81, 'y') + "\r\n";
    // This section has to stand last: it promises 3 lines and the file stops after 1. Before
    // another section it would not meet the end of the file.
    good += "article9\r\n3\r\none\r\n";
    ScratchDir dir;
    dir.write("vorlane.001", testing::article_file_for(good));
    std::string out;
    EXPECT_EQ(run_issue_tool("check " + dir.path().string(), &out), 1);
    // The total matters as much as the messages: five faults give exactly 5 problems, so the line
    // of 300 characters is reported for its length and not a second time for its width.
    for (const char* expected :
         {"vorlane.001: pack4: the section is missing",
          "vorlane.001: article7, count: the line count \"17abc\" is not a number",
          "vorlane.001: special, line 1: the line is 300 characters long (at most 255)",
          "vorlane.001: special, line 2: the line shows 81 characters (at most 80)",
          "vorlane.001: article9: the file ends after 1 of its 3 lines", "5 problems"}) {
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    }
}

TEST(IssueCheck, SourcesAndAShortGallery) {
    ScratchDir dir;
    write_sources(dir, "article3", "");
    // The size is given to the constructor because a literal of 0 bytes would end at the first
    // one. A single check has to report both the missing source and the short gallery.
    dir.write("vorlane.002", std::string(1000, '\0'));
    std::string out;
    EXPECT_EQ(run_issue_tool("check " + dir.path().string(), &out), 1);
    EXPECT_NE(out.find("article3.txt: the section is missing"), std::string::npos) << out;
    EXPECT_NE(out.find("vorlane.002: the gallery is 1000 bytes, not 273920"), std::string::npos);
    ScratchDir fine;
    write_sources(fine, "", "");
    EXPECT_EQ(run_issue_tool("check " + fine.path().string(), &out), 0) << out;
}

TEST(IssueCheck, TheBuiltIssueAndItsSourcesPass) {
    std::string out;
    // Status 0 means that check found no problem; the folders with faults above give 1.
    EXPECT_EQ(run_issue_tool(std::string("check ") + VORLANE_BUILT_ISSUE, &out), 0) << out;
    EXPECT_EQ(run_issue_tool(std::string("check ") + VORLANE_SOURCE_DIR + "/issue", &out), 0)
        << out;
}

// build refuses a section the magazine cannot show, with check's own
// message for it (file, section, line), and writes no data file.
struct RefusedSection {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // The one section whose file is replaced; the rest keep their short good line.
    const char* section;
    std::string source;
    const char* problem; // what check says, after the sections folder
};

class IssueBuild : public ::testing::TestWithParam<RefusedSection> {};

std::string lines_of(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k) {
        text += "line " + std::to_string(k) + "\n";
    }
    return text;
}

// Runs check and then build on the same folder and looks for one and the same message in both
// outputs, so the two commands cannot drift apart in what they refuse.
TEST_P(IssueBuild, RefusesWhatCheckReports) {
    const RefusedSection& c = GetParam();
    ScratchDir dir;
    write_sources(dir, c.section, c.source);
    std::string checked;
    EXPECT_EQ(run_issue_tool("check " + dir.path().string(), &checked), 1);
    // The place starts with the path of the sections folder, and `problem` continues it with the
    // section's name.
    const std::string message = (dir / "sections").string() + ": " + c.problem;
    EXPECT_NE(checked.find(message), std::string::npos) << checked;
    std::string built;
    EXPECT_EQ(run_issue_tool("build " + dir.path().string() + " " + (dir / "out").string(), &built),
              1);
    EXPECT_NE(built.find(message), std::string::npos) << built;
    // The status alone would not show a data file left behind by a refused build.
    EXPECT_FALSE(dir.exists("out/vorlane.001"));
}

// Each case goes one past a limit: 151 lines for 150, 81 shown characters for 80, 256 characters
// for 255. The good lines put first prove that lines are counted from 1.
INSTANTIATE_TEST_SUITE_P(
    Sections, IssueBuild,
    ::testing::Values(
        RefusedSection{"TooManyLines", "article3", lines_of(151),
                       "article3: the line count 151 is outside 0-150"},
        RefusedSection{"WiderThanTheScreen", "pack2", "ok\n|15" + std::string(81, 'y') + "\n",
                       "pack2, line 2: the line shows 81 characters (at most 80)"},
        RefusedSection{"LongerThanAString", "special", "ok\nok\n" + std::string(256, 'z') + "\n",
                       "special, line 3: the line is 256 characters long (at most 255)"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A glyph whose code the console acts on or the file ends at would never be
// shown: check and build refuse it with the glyph, its code point and line.
TEST(IssueBuild, RefusesGlyphsThatBecomeControlCodes) {
    const struct {
        const char* glyph;
        const char* message;
    } cases[] = {
        {"\u25D9",
         "the glyph \u25D9 (U+25D9) at byte 4 is code 0Ah in the working copy, a line feed"},
        {"\u266A",
         "the glyph \u266A (U+266A) at byte 4 is code 0Dh in the working copy, a carriage "
         "return"},
        {"\u25D8",
         "the glyph \u25D8 (U+25D8) at byte 4 is code 08h in the working copy, a backspace"},
        {"\u2022", "the glyph \u2022 (U+2022) at byte 4 is code 07h in the working copy, the bell"},
        {"\u2192",
         "the glyph \u2192 (U+2192) at byte 4 is code 1Ah in the working copy, the end of "
         "the file"},
        // Code points are named in hexadecimal, four digits or more.
        {"\x1B", "character U+001B at byte 4 has no code page 437 form"},
        {"\U0001F600", "character U+1F600 at byte 4 has no code page 437 form"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        write_sources(dir, "pack2", "ok\nab " + std::string(c.glyph) + " cd\n");
        const std::string place = (dir / "sections" / "pack2.txt").string() + ":2: ";
        std::string checked;
        EXPECT_EQ(run_issue_tool("check " + dir.path().string(), &checked), 1) << checked;
        EXPECT_NE(checked.find(place + c.message), std::string::npos) << checked;
        std::string built;
        EXPECT_EQ(
            run_issue_tool("build " + dir.path().string() + " " + (dir / "out").string(), &built),
            1);
        EXPECT_NE(built.find(place + c.message), std::string::npos) << built;
        EXPECT_FALSE(dir.exists("out/vorlane.001"));
    }
}

// The other side of the limit in TooManyLines: 150 lines are still accepted, so the bound is
// inclusive.
TEST(IssueBuild, BuildsTheLargestSectionTheMagazineShows) {
    ScratchDir dir;
    write_sources(dir, "article3", lines_of(150));
    std::string built;
    EXPECT_EQ(run_issue_tool("build " + dir.path().string() + " " + (dir / "out").string(), &built),
              0)
        << built;
    EXPECT_TRUE(dir.exists("out/vorlane.001"));
}

TEST(IssueGallery, PiecesMustHaveTheirHeightsUnlessPaddedOrCut) {
    ScratchDir dir;
    // The heights add up to 1712 rows; at 80 cells of 2 bytes a row, that is 1712 * 160 = 273920
    // bytes, the size check asks of a gallery.
    const std::array<int, 10> rows{252, 134, 193, 182, 154, 211, 247, 111, 123, 105};
    std::string pieces;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Piece 2 is one row short, piece 10 one row tall; each row says its number.
        int height = rows[k];
        // k counts from 0 and the tool's messages from 1, so k = 1 is image 2 with 133 rows and k
        // = 9 is image 10 with 106.
        height += k == 1 ? -1 : (k == 9 ? 1 : 0);
        std::string art;
        for (int r = 0; r < height; ++r) {
            // The CR LF after the last row adds no row of its own: image 2 is still reported as
            // 133 rows.
            art += "\x1B[1;3" + std::to_string(k % 8) + "mrow " + std::to_string(r) + "\r\n";
        }
        const std::string name = "piece" + std::to_string(k) + ".ans";
        dir.write(name, art);
        pieces += " " + (dir / name).string();
    }
    const std::string out = (dir / "vorlane.002").string();
    std::string said;
    // One run must name both wrong pieces, not stop at the first, and write no gallery.
    EXPECT_EQ(run_issue_tool("gallery " + out + pieces, &said), 1);
    EXPECT_NE(said.find("image 2 must be 134 rows, the piece has 133"), std::string::npos) << said;
    EXPECT_NE(said.find("image 10 must be 105 rows, the piece has 106"), std::string::npos);
    EXPECT_FALSE(dir.exists("vorlane.002"));
    // Padding gives image 2 its missing row and cutting takes one from image 10, so the total is
    // 273920 bytes again.
    EXPECT_EQ(run_issue_tool("gallery " + out + pieces + " --pad --cut", &said), 0) << said;
    const auto gallery = dir.read("vorlane.002");
    ASSERT_TRUE(gallery);
    // This must stop the test on failure, since the reads below index into the bytes by row.
    ASSERT_EQ(gallery->size(), 273920u);
    // Image 2 (bold red) starts at row 252; its last row (133) is the blank one padded in.
    EXPECT_EQ(gallery->substr(252 * 160, 10), std::string("r\x0Co\x0Cw\x0C \x0C"
                                                          "0\x0C",
                                                          10));
    // Image 2 has rows 0 to 132 of its own, so byte (252 + 133) * 160 = 61600 is the first
    // character of the padded row.
    EXPECT_EQ((*gallery)[(252 + 133) * 160], ' ');
}

TEST(IssueRender, BuiltScreensAndFilesBecomePictures) {
    ScratchDir dir;
    EXPECT_EQ(run_issue_tool("render screen4 " + (dir / "end.png").string()), 0);
    EXPECT_TRUE(dir.exists("end.png"));
    dir.write("a.ans", "\x1B[1;31mhello");
    EXPECT_EQ(run_issue_tool("render " + (dir / "a.ans").string() + " " + (dir / "a.png").string()),
              0);
    EXPECT_TRUE(dir.exists("a.png"));
    // The same text in another font of the bank is another picture.
    EXPECT_EQ(run_issue_tool("render " + (dir / "a.ans").string() + " " + (dir / "b.png").string() +
                             " --font 2"),
              0);
    EXPECT_NE(dir.read("a.png"), dir.read("b.png"));
    // Asks only that the command fails, whatever its status.
    EXPECT_NE(run_issue_tool("render screen0 " + (dir / "c.png").string() + " --font 4"), 0);
    std::string said;
    EXPECT_EQ(run_issue_tool("render screen99 " + (dir / "x.png").string(), &said), 1);
    EXPECT_NE(said.find("neither a file nor a built screen"), std::string::npos);
}

// An input that is no file of an issue (a folder, a pipe, a device) is
// refused at once with its name and the reason, and nothing is written.
TEST(IssueInputs, OnlyPlainFilesAreInputs) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        std::string input;
        const char* reason;
    } inputs[] = {{(dir / "folder").string(), "it is a folder"},
                  {(dir / "pipe").string(), "it is a pipe"},
                  {"/dev/zero", "it is a device"}};
    for (const auto& input : inputs) {
        for (const char* command : {"render", "unpack", "pack", "play"}) {
            const std::string out = (dir / "out").string();
            std::string said;
            const std::string arguments = std::string(command) + " " + input.input +
                                          (std::string(command) == "play" ? " --wav " : " ") + out;
            EXPECT_EQ(run_issue_tool(arguments, &said, 10), 1)
                << command << " " << input.input << "\n"
                << said;
            EXPECT_NE(said.find(input.reason), std::string::npos) << command << "\n" << said;
            EXPECT_FALSE(dir.exists("out")) << command << " " << input.input;
        }
    }
}

// A file check cannot read is a problem it reports, never "0 problems".
TEST(IssueCheck, AFileItCannotReadIsAProblem) {
    const struct {
        const char* name;
        const char* file;
        std::function<void(const ScratchDir&, const std::filesystem::path&)> make;
        const char* problem;
    } cases[] = {
        {"folder", "vorlane.001",
         [](const ScratchDir&, const std::filesystem::path& p) {
             std::filesystem::create_directory(p);
         },
         "vorlane.001: cannot be read: it is a folder"},
        {"pipe", "vorlane.001",
         [](const ScratchDir&, const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); },
         "vorlane.001: cannot be read: it is a pipe"},
        {"too large", "vorlane.001",
         [](const ScratchDir&, const std::filesystem::path& p) {
             std::filesystem::resize_file((std::ofstream(p), p), 17 * 1024 * 1024);
         },
         "vorlane.001: cannot be read: it holds more than 16 MB"},
        {"gallery pipe", "vorlane.002",
         [](const ScratchDir&, const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); },
         "vorlane.002: cannot be read: it is a pipe"},
        {"gallery folder", "vorlane.002",
         [](const ScratchDir&, const std::filesystem::path& p) {
             std::filesystem::create_directory(p);
         },
         "vorlane.002: cannot be read: it is a folder"},
        {"gallery dangling link", "vorlane.002",
         [](const ScratchDir& d, const std::filesystem::path& p) {
             std::filesystem::create_symlink(d / "gone", p);
         },
         "vorlane.002: cannot be read: No such file or directory"},
        {"section pipe", "sections/pack4.txt",
         [](const ScratchDir& d, const std::filesystem::path& p) {
             write_sources(d, "pack4", "");
             ::mkfifo(p.c_str(), 0600);
         },
         "pack4.txt: cannot be read: it is a pipe"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        c.make(dir, dir / c.file);
        std::string out;
        EXPECT_EQ(run_issue_tool("check " + dir.path().string(), &out, 10), 1) << c.name << "\n"
                                                                               << out;
        EXPECT_NE(out.find(c.problem), std::string::npos) << c.name << "\n" << out;
        EXPECT_EQ(out.find("0 problems"), std::string::npos) << c.name << "\n" << out;
    }
}

// A section or a gallery piece that is a pipe stops build and preview at once.
TEST(IssueBuild, APipeAmongTheSourcesIsRefusedAtOnce) {
    for (const char* piece : {"sections/article2.txt", "gallery/04-x.ans", "vorlane.ini"}) {
        ScratchDir dir;
        write_sources(dir, "article2", std::string(piece).starts_with("sections") ? "" : "x\n");
        std::filesystem::create_directories(dir / "gallery");
        for (int k = 1; k <= 10; ++k) {
            if (k != 4) {
                dir.write("gallery/" + std::string(k < 10 ? "0" : "") + std::to_string(k) +
                              "-x.ans",
                          "x");
            }
        }
        if (std::string(piece) != "gallery/04-x.ans") {
            dir.write("gallery/04-x.ans", "x");
        }
        ASSERT_EQ(::mkfifo((dir / piece).c_str(), 0600), 0);
        std::string out;
        const std::string where = dir.path().string();
        const int built = run_issue_tool("build " + where + " " + (dir / "out").string(), &out, 10);
        if (std::string(piece) != "vorlane.ini") {
            EXPECT_EQ(built, 1) << piece << "\n" << out;
            EXPECT_NE(out.find("cannot be read: it is a pipe"), std::string::npos) << out;
            EXPECT_FALSE(dir.exists("out/vorlane.001")) << piece;
        }
        EXPECT_NE(run_issue_tool("preview " + where + " -- --display headless", &out, 10), 124)
            << piece << "\n"
            << out;
        EXPECT_NE(out.find("it is a pipe"), std::string::npos) << piece << "\n" << out;
    }
}

// sources takes a built issue back to the folder build reads: the built-in
// issue's sections come out as the checkout holds them, and build of them
// gives both files byte for byte; so does an issue built from edited sources.
TEST(IssueSources, BuildOfTheSourcesGivesTheSameFiles) {
    ScratchDir dir;
    std::string said;
    ASSERT_EQ(
        run_issue_tool(std::string("sources ") + VORLANE_BUILT_ISSUE + " " + (dir / "src").string(),
                       &said),
        0)
        << said;
    for (const auto& name : issue_section_names()) {
        std::ifstream checkout(std::string(VORLANE_SOURCE_DIR) + "/issue/sections/" + name + ".txt",
                               std::ios::binary);
        const std::string expected{std::istreambuf_iterator<char>(checkout), {}};
        EXPECT_EQ(dir.read("src/sections/" + name + ".txt"), expected) << name;
    }
    ASSERT_EQ(
        run_issue_tool("build " + (dir / "src").string() + " " + (dir / "out").string(), &said), 0)
        << said;
    std::ifstream article(std::string(VORLANE_BUILT_ISSUE) + "/vorlane.001", std::ios::binary);
    std::ifstream gallery(std::string(VORLANE_BUILT_ISSUE) + "/vorlane.002", std::ios::binary);
    EXPECT_EQ(dir.read("out/vorlane.001"),
              std::string(std::istreambuf_iterator<char>(article), {}));
    EXPECT_EQ(dir.read("out/vorlane.002"),
              std::string(std::istreambuf_iterator<char>(gallery), {}));

    // An edited issue, in the mask mode, goes round as well.
    write_sources(dir, "pack3", "|14a line \u2591\u2592\u2593 edited|07\n\nlast\n");
    ASSERT_EQ(run_issue_tool("build " + dir.path().string() + " " + (dir / "edited").string() +
                                 " --masked",
                             &said),
              0)
        << said;
    ASSERT_EQ(run_issue_tool(
                  "sources " + (dir / "edited").string() + " " + (dir / "again").string(), &said),
              0)
        << said;
    EXPECT_NE(said.find("build --masked gives it again"), std::string::npos) << said;
    EXPECT_EQ(dir.read("again/sections/pack3.txt"),
              "|14a line \u2591\u2592\u2593 edited|07\n\nlast\n");
    ASSERT_EQ(run_issue_tool("build " + (dir / "again").string() + " " +
                                 (dir / "rebuilt").string() + " --masked",
                             &said),
              0)
        << said;
    EXPECT_EQ(dir.read("rebuilt/vorlane.001"), dir.read("edited/vorlane.001"));
}

// What build could not give again is named, and the status says so.
TEST(IssueSources, SaysWhatCannotBeCarriedBack) {
    std::string copy;
    for (const auto& section : issue_section_names()) {
        copy += section + "\r\n1\r\n" + (section == "pack2" ? "a bell \x07 here" : "fine") + "\r\n";
    }
    copy += "trailing bytes\r\n";
    ScratchDir dir;
    std::filesystem::create_directory(dir / "in");
    dir.write("in/vorlane.001", testing::article_file_for(copy));
    std::string said;
    EXPECT_EQ(
        run_issue_tool("sources " + (dir / "in").string() + " " + (dir / "out").string(), &said),
        1);
    for (const char* expected : {"vorlane.001: pack2, line 1:", "16 bytes after the last section",
                                 "holds no vorlane.002", "2 things could not be carried back"}) {
        EXPECT_NE(said.find(expected), std::string::npos) << expected << "\n" << said;
    }
    EXPECT_EQ(dir.read("out/sections/pack1.txt"), "fine\n");
    // A folder that holds something already is not written into.
    EXPECT_EQ(
        run_issue_tool("sources " + (dir / "in").string() + " " + (dir / "in").string(), &said), 1);
    EXPECT_NE(said.find("is not an empty folder"), std::string::npos) << said;
}

} // namespace
} // namespace vorlane

namespace vorlane {
namespace {

// `web` writes the issue as build does beside the web player's three files,
// refuses what build refuses, and says where the player is missing.
TEST(IssueWeb, TheSiteIsTheBuiltIssueBesideThePlayer) {
    ScratchDir dir;
    write_sources(dir, "article3", lines_of(20));
    std::filesystem::create_directories(dir / "player");
    for (const char* file : {"index.html", "vorlane.js", "vorlane.wasm"}) {
        dir.write(std::string("player/") + file, std::string("the player's ") + file);
    }
    ::setenv("VORLANE_WEB_PLAYER", (dir / "player").c_str(), 1);
    std::string said;
    EXPECT_EQ(run_issue_tool("web " + dir.path().string() + " " + (dir / "site").string(), &said),
              0)
        << said;
    EXPECT_TRUE(dir.exists("site/vorlane.001"));
    for (const char* file : {"index.html", "vorlane.js", "vorlane.wasm"}) {
        EXPECT_EQ(dir.read(std::string("site/") + file), std::string("the player's ") + file);
    }
    // What build refuses, web refuses, and writes nothing.
    write_sources(dir, "article3", lines_of(151));
    EXPECT_EQ(run_issue_tool("web " + dir.path().string() + " " + (dir / "site2").string(), &said),
              1);
    EXPECT_FALSE(dir.exists("site2/vorlane.001"));
    EXPECT_FALSE(dir.exists("site2/index.html"));
    // Without a player.
    ::setenv("VORLANE_WEB_PLAYER", (dir / "nowhere").c_str(), 1);
    EXPECT_EQ(run_issue_tool("web " + dir.path().string() + " " + (dir / "site3").string(), &said),
              1);
    EXPECT_NE(said.find("the web player is not installed"), std::string::npos) << said;
    EXPECT_FALSE(dir.exists("site3"));
    ::unsetenv("VORLANE_WEB_PLAYER");
}

} // namespace
} // namespace vorlane
