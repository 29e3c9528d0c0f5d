// vorlane-issue: the editors' tool. Builds the magazine's data files from an
// issue folder and takes them apart again.
//
//   vorlane-issue assemble ISSUE_DIR WORKING_COPY    sections -> working copy
//   vorlane-issue pack WORKING_COPY ARTICLE_FILE     working copy -> article file
//   vorlane-issue unpack ARTICLE_FILE WORKING_COPY   article file -> working copy
//   vorlane-issue gallery OUT PIECE x10 [--pad] [--cut]  ten pieces -> the gallery file
//   vorlane-issue render INPUT OUT.png               .ans, .bin or a built screen -> PNG
//   vorlane-issue check DIR                          an issue's files or sources checked
//   vorlane-issue build ISSUE_DIR OUT_DIR            assemble + pack (+ gallery) -> OUT_DIR
//   vorlane-issue play, songs, export                the music (issue/music_commands.h)
//   vorlane-issue preview ISSUE_DIR [-- OPTIONS]     build, start vorlane (issue/preview.h)
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "content/gallery.h"
#include "data/font_bank.h"
#include "data/pictures.h"
#include "data/screen_bank.h"
#include "formats/ansi.h"
#include "formats/article_file.h"
#include "formats/cell_render.h"
#include "formats/issue_files.h"
#include "formats/issue_text.h"
#include "issue/music_commands.h"
#include "issue/preview.h"
#include "platform/output_file.h"
#include "platform/render/png.h"

namespace {

namespace fs = std::filesystem;
using vorlane::IssueSection;

// The most an input may hold: ten times the largest file of an issue, so
// that a device that never ends (/dev/zero) is refused instead of filling
// the memory.
constexpr std::size_t input_limit = 16 * 1024 * 1024;

// A whole input file, or a message naming it and the system's reason.
std::optional<std::vector<std::uint8_t>> read_bytes(const fs::path& path) {
    // Prints the one error line and yields the empty optional, so a failing branch can report and
    // leave in a single return. The descriptor is not its business: branches taken after the open
    // close it first.
    const auto refuse = [&](const std::string& why) -> std::optional<std::vector<std::uint8_t>> {
        std::fprintf(stderr, "vorlane-issue: cannot read %s: %s\n", path.c_str(), why.c_str());
        return std::nullopt;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return refuse(std::strerror(errno));
    }
    struct stat info {};
    // Opening a folder for reading succeeds on Linux and only the later read fails, so the folder
    // is caught here with a plainer reason. If fstat itself fails, the code goes on and lets read
    // give the error.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return refuse("it is a folder");
    }
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> block{};
    while (true) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        // A signal that arrives before any data makes read fail with EINTR. That is no fault of
        // the file, so the same read is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // The close that follows may overwrite errno, so the value is kept before it for the
            // message.
            const int error = errno;
            ::close(fd);
            return refuse(std::strerror(error));
        }
        if (n == 0) {
            break;
        }
        // The limit is tested against bytes really read, before they are appended, because a
        // device or a pipe has no useful size to ask for in advance. A file of exactly 16777216
        // bytes still passes; one byte more is refused.
        if (bytes.size() + static_cast<std::size_t>(n) > input_limit) {
            ::close(fd);
            return refuse("it holds more than 16 MB, more than any input of an issue");
        }
        bytes.insert(bytes.end(), block.begin(), block.begin() + n);
    }
    ::close(fd);
    return bytes;
}

// Through the output layer: a file that was there stays whole when the
// write fails, and a device or a pipe is written to, never removed.
bool write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // An empty string means success. Otherwise the text is the complaint itself, printed straight
    // after "cannot write", and callers need not report the failure again.
    const std::string problem = vorlane::write_output_file(path, bytes);
    if (!problem.empty()) {
        std::fprintf(stderr, "vorlane-issue: cannot write %s\n", problem.c_str());
        return false;
    }
    return true;
}

// One section's source file: UTF-8 lines (LF or CR LF) in code page 437.
std::optional<IssueSection> read_section(const fs::path& dir, const std::string& name) {
    // The section name serves twice: as the file's base name here and as the name stored in the
    // IssueSection below.
    const fs::path path = dir / "sections" / (name + ".txt");
    const auto bytes = read_bytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    IssueSection section{name, {}};
    std::string text(bytes->begin(), bytes->end());
    std::size_t line_number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // A line feed ends a line rather than starting a new one: "a\nb\n" and "a\nb" both give
        // two lines, while "a\n\nb" keeps the empty one in the middle. Without a last line feed,
        // end becomes text.size(), so at moves one past it and the loop stops.
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++line_number;
        // Only one carriage return is dropped, and only at the end of the line. One elsewhere in
        // the line goes on to the conversion.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string error;
        // Converting line by line lets the message carry the line number. A single line that
        // cannot be converted rejects the whole section, so no partly converted text gets further.
        const auto converted = vorlane::utf8_to_cp437(line, error);
        if (!converted) {
            std::fprintf(stderr, "vorlane-issue: %s:%zu: %s\n", path.c_str(), line_number,
                         error.c_str());
            return std::nullopt;
        }
        section.lines.push_back(*converted);
    }
    return section;
}

// Joins the sections in the order issue_section_names gives, which fixes their order in the
// working copy. The first section that fails ends the work with an empty optional; read_section
// has printed the reason by then, so callers just stop.
std::optional<std::vector<std::uint8_t>> assemble(const fs::path& issue_dir) {
    std::string text;
    for (const std::string& name : vorlane::issue_section_names()) {
        const auto section = read_section(issue_dir, name);
        if (!section) {
            return std::nullopt;
        }
        text += vorlane::section_text(*section);
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The article file is one mode byte followed by the scrambled text. The mode byte itself stays
// unscrambled, because unpack has to read it before it can treat the rest.
std::vector<std::uint8_t> pack(const std::vector<std::uint8_t>& text, bool masked) {
    const std::uint8_t mode = masked ? vorlane::masked_mode_byte : vorlane::keyed_mode_byte;
    std::vector<std::uint8_t> out{mode};
    const auto scrambled = vorlane::scramble_text(text, mode);
    out.insert(out.end(), scrambled.begin(), scrambled.end());
    return out;
}

// Runs the same scramble_text as pack, with the mode taken from the file's first byte, so the
// scrambling must be its own inverse for a given mode. Both returns hold a value, which check
// relies on when it uses the result without testing it.
std::optional<std::vector<std::uint8_t>> unpack(const std::vector<std::uint8_t>& article) {
    // An empty file has no mode byte to read, and size() - 1 below would wrap around to a huge
    // length. It unpacks to an empty text instead.
    if (article.empty()) {
        return std::vector<std::uint8_t>{};
    }
    const std::span<const std::uint8_t> text(article.data() + 1, article.size() - 1);
    return vorlane::scramble_text(text, article[0]);
}

// The length is compared first because s.size() - tail.size() is unsigned and would wrap for a
// string shorter than the tail.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Works on its own copy, so the caller's string keeps its case. The cast to unsigned char matters
// for bytes above 127: as negative char values they are outside what std::tolower accepts.
std::string lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// A piece of art read by its kind: .bin cells, anything else ANSI.
std::optional<vorlane::CellImage> read_art(const fs::path& path) {
    const auto bytes = read_bytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    // The lowered path is used for the comparison only, so PIECE.BIN is read as cells too. The
    // contents are not looked at to choose the parser.
    return ends_with(lower(path.string()), ".bin") ? vorlane::parse_bin(*bytes)
                                                   : vorlane::parse_ansi(*bytes);
}

// Built screens are bare cells, so the caller says whether they use ice colours, and that choice
// replaces whatever parse_bin set.
vorlane::CellImage cells_of(std::span<const std::uint8_t> bytes, bool ice) {
    vorlane::CellImage image = vorlane::parse_bin(bytes);
    image.ice_colours = ice;
    return image;
}

// A built screen by name: screen0-9, frame0-10, intro, setup.
std::optional<vorlane::CellImage> built_screen(const std::string& name) {
    // Gives the number after the prefix, or -1 when the name is not the prefix plus digits alone.
    // "screen7" gives 7, while "screen" and "screen7x" give -1. The range is left to the callers:
    // "screen12" gives 12 and fails the k < 10 test.
    const auto number = [&](const std::string& prefix) -> int {
        if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) {
            return -1;
        }
        return std::stoi(name.substr(prefix.size()));
    };
    // Screen 9 is the one built screen shown without ice colours; the others pass true.
    if (const int k = number("screen"); k >= 0 && k < 10) {
        return cells_of(vorlane::ScreenBank[static_cast<std::size_t>(k)], k != 9);
    }
    if (const int k = number("frame"); k >= 0 && k < 11) {
        return cells_of(vorlane::AnimationFrames[static_cast<std::size_t>(k)], true);
    }
    if (name == "intro") {
        return cells_of(vorlane::IntroPicture, true);
    }
    if (name == "setup") {
        return cells_of(vorlane::SetupBackground[0], true);
    }
    return std::nullopt;
}

// Built screens are looked up before files, so a file called intro in the current folder is
// reached as ./intro. The result is the exit status.
int render(const std::string& input, const std::string& output, int font) {
    auto image = built_screen(input);
    if (!image) {
        if (!fs::exists(input)) {
            std::fprintf(stderr,
                         "vorlane-issue: %s is neither a file nor a built screen (screen0-9, "
                         "frame0-10, intro, setup)\n",
                         input.c_str());
            return 1;
        }
        image = read_art(input);
    }
    // Catches two cases: a file read_art could not turn into an image, and one that was read but
    // has no rows. Past this point image can be dereferenced.
    if (!image || image->rows.empty()) {
        std::fprintf(stderr, "vorlane-issue: %s holds no picture\n", input.c_str());
        return 1;
    }
    if (image->rows.size() > vorlane::render_row_limit) {
        std::fprintf(stderr,
                     "vorlane-issue: %s: the picture is %zu rows long, more than the %zu rows "
                     "a picture can be rendered with\n",
                     input.c_str(), image->rows.size(), vorlane::render_row_limit);
        return 1;
    }
    // Font 0 is handed on as an empty span instead of being looked up; only 1 to 3 go to
    // font_entry.
    const auto glyphs =
        font > 0
            ? std::span<const std::uint8_t>(vorlane::font_entry(static_cast<std::size_t>(font)))
            : std::span<const std::uint8_t>();
    std::string problem;
    if (!vorlane::write_png(output, vorlane::render_cells_indexed(*image, glyphs), &problem)) {
        std::fprintf(stderr, "vorlane-issue: cannot write %s\n", problem.c_str());
        return 1;
    }
    return 0;
}

// Ten pieces at the gallery's fixed heights, one after another.
int gallery(const std::vector<std::string>& pieces, const std::string& output, bool pad, bool cut) {
    // The count must match exactly, since the loop uses the same index k for the pieces and for
    // GalleryRows.
    if (pieces.size() != vorlane::GalleryRows.size()) {
        std::fprintf(stderr, "vorlane-issue: the gallery takes 10 pieces, %zu given\n",
                     pieces.size());
        return 1;
    }
    std::vector<std::uint8_t> out;
    bool ok = true;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        auto image = read_art(pieces[k]);
        // An unreadable piece ends the run at once, unlike a piece of the wrong height, which is
        // noted in ok so that the remaining misfits are reported in the same run.
        if (!image) {
            return 1;
        }
        const std::size_t rows = vorlane::GalleryRows[k];
        const std::size_t have = image->rows.size();
        // For a height of 25 rows, a piece of 20 needs --pad, one of 30 needs --cut, and one of
        // exactly 25 needs neither.
        if ((have < rows && !pad) || (have > rows && !cut)) {
            std::fprintf(stderr,
                         "vorlane-issue: %s: image %zu must be %zu rows, the piece has %zu "
                         "(--pad or --cut to fit it)\n",
                         pieces[k].c_str(), k + 1, rows, have);
            ok = false;
            continue;
        }
        // A cell is two bytes, the character and then its attribute. The row is filled with spaces
        // in light grey on black (0x07), because the zeroed array would hold character 0 with
        // attribute 0.
        vorlane::CellRow blank{};
        for (std::size_t i = 0; i < blank.size(); i += 2) {
            blank[i] = ' ';
            blank[i + 1] = 0x07;
        }
        // One call does both jobs: it appends blank rows at the bottom of a short piece and drops
        // rows from the bottom of a tall one, so --cut keeps the top.
        image->rows.resize(rows, blank);
        const auto bytes = vorlane::cell_bytes(*image);
        // The pieces follow each other with no header or separator. Where one begins depends on
        // the heights of those before it, which is why a piece of another height cannot be let
        // through.
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // After a misfit the write is skipped altogether, so a gallery file already there is left as
    // it was.
    return ok && write_bytes(output, out) ? 0 : 1;
}

// One line a problem, its place first, then their number.
void report(const std::vector<vorlane::IssueProblem>& problems, std::FILE* out) {
    for (const auto& p : problems) {
        std::fprintf(out, "%s: %s\n", p.place.c_str(), p.message.c_str());
    }
    // The count is printed for an empty list too, as "0 problems", so a check that finds nothing
    // still says so.
    std::fprintf(out, "%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
}

// Looks for the section files first and names all that are missing, whereas assemble would stop at
// the first. The text is checked only when none is missing. main also hands this function to the
// preview command, so its signature is shared.
std::vector<vorlane::IssueProblem> check_sources(const fs::path& dir) {
    std::vector<vorlane::IssueProblem> problems;
    for (const std::string& name : vorlane::issue_section_names()) {
        const fs::path path = dir / "sections" / (name + ".txt");
        if (!fs::exists(path)) {
            problems.push_back({path.string(), "the section is missing"});
        }
    }
    if (problems.empty()) {
        if (const auto text = assemble(dir)) {
            const auto found = vorlane::check_working_copy(std::string(text->begin(), text->end()),
                                                           (dir / "sections").string());
            problems.insert(problems.end(), found.begin(), found.end());
        } else {
            // The cause, such as a line that cannot be converted, has already gone to stderr from
            // read_section. This entry keeps the list from being empty, so the check does not
            // pass.
            problems.push_back({(dir / "sections").string(), "the sections cannot be read"});
        }
    }
    return problems;
}

// Examines whichever of the article file, the gallery file and the sections folder are present and
// gathers their problems in one list. The exit status is 0 only when something was there to look
// at and the list stayed empty.
int check(const fs::path& dir) {
    std::vector<vorlane::IssueProblem> problems;
    bool looked = false;
    if (fs::exists(dir / vorlane::article_file_name)) {
        looked = true;
        if (const auto article = read_bytes(dir / vorlane::article_file_name)) {
            const auto text = unpack(*article);
            const auto found =
                vorlane::check_working_copy(std::string(text->begin(), text->end()), "vorlane.001");
            problems.insert(problems.end(), found.begin(), found.end());
        }
    }
    if (fs::exists(dir / vorlane::gallery_file_name)) {
        looked = true;
        // The gallery is judged by its length alone; its cells are not read here.
        const auto size = fs::file_size(dir / vorlane::gallery_file_name);
        if (size != vorlane::gallery_file_bytes) {
            problems.push_back(
                {"vorlane.002", "the gallery is " + std::to_string(size) + " bytes, not 273920"});
        }
    }
    if (fs::exists(dir / "sections")) {
        looked = true;
        const auto found = check_sources(dir);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    // Without this flag a folder holding none of the three would look the same as one without
    // problems.
    if (!looked) {
        std::fprintf(stderr, "vorlane-issue: %s holds no vorlane.001, vorlane.002 or sections/\n",
                     dir.c_str());
        return 1;
    }
    report(problems, stdout);
    return problems.empty() ? 0 : 1;
}

// The gallery pieces of an issue folder: gallery/NN-*.ans or .bin, in order.
std::vector<std::string> gallery_pieces(const fs::path& issue_dir) {
    std::vector<std::string> pieces;
    const fs::path dir = issue_dir / "gallery";
    // A missing gallery folder gives an empty list rather than an error, so build treats it like a
    // folder with no pieces yet.
    if (!fs::exists(dir)) {
        return pieces;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        // The ending is tested on the lowered name, but the path is stored in its own case, since
        // it is opened later.
        const std::string name = lower(entry.path().filename().string());
        if (ends_with(name, ".ans") || ends_with(name, ".bin")) {
            pieces.push_back(entry.path().string());
        }
    }
    // The directory iterator promises no order, and a piece's place decides which height it must
    // have. The sort compares text, not numbers, so the two digits matter: "02-" comes before
    // "10-", but "2-" would come after it.
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

} // namespace

int main(int argc, char** argv) {
    // A pipe whose reader went away fails its write instead of ending the tool.
    std::signal(SIGPIPE, SIG_IGN);
    CLI::App app{"vorlane-issue: builds and takes apart the magazine's issue files"};
    // Exactly one subcommand per run. This is what lets the subcommands below share the same
    // variables.
    app.require_subcommand(1);

    // The options write straight into these variables during the parse, so they must outlive it.
    // Their meaning depends on the subcommand: output is a file for pack but a folder for build,
    // and issue_dir also takes the DIR of check.
    std::string issue_dir;
    std::string input;
    std::string output;
    bool masked = false;

    auto* assemble_cmd =
        app.add_subcommand("assemble", "an issue folder's sections -> working copy");
    assemble_cmd->add_option("ISSUE_DIR", issue_dir, "the issue folder (with sections/)")
        ->required();
    assemble_cmd->add_option("WORKING_COPY", output, "the working copy to write")->required();

    auto* pack_cmd = app.add_subcommand("pack", "working copy -> scrambled article file");
    pack_cmd->add_option("WORKING_COPY", input, "the plain working copy")->required();
    pack_cmd->add_option("ARTICLE_FILE", output, "the article file to write")->required();
    pack_cmd->add_flag("--masked", masked, "use the mask mode instead of the keyed mode");

    auto* unpack_cmd = app.add_subcommand("unpack", "scrambled article file -> working copy");
    unpack_cmd->add_option("ARTICLE_FILE", input, "the article file")->required();
    unpack_cmd->add_option("WORKING_COPY", output, "the working copy to write")->required();

    auto* build_cmd = app.add_subcommand("build", "an issue folder -> OUT_DIR/vorlane.001");
    build_cmd->add_option("ISSUE_DIR", issue_dir, "the issue folder (with sections/)")->required();
    build_cmd->add_option("OUT_DIR", output, "where the data files go")->required();
    build_cmd->add_flag("--masked", masked, "use the mask mode instead of the keyed mode");

    std::vector<std::string> pieces;
    bool pad = false;
    bool cut = false;
    auto* gallery_cmd = app.add_subcommand("gallery", "ten pieces -> the gallery file");
    gallery_cmd->add_option("OUT", output, "the gallery file to write")->required();
    gallery_cmd->add_option("PIECES", pieces, "the ten pieces, .ans or .bin, in order")->required();
    gallery_cmd->add_flag("--pad", pad, "fill a short piece with blank rows");
    gallery_cmd->add_flag("--cut", cut, "cut a tall piece to its height");

    auto* render_cmd = app.add_subcommand("render", ".ans, .bin or a built screen -> PNG");
    render_cmd->add_option("INPUT", input, "a file, or screen0-9, frame0-10, intro, setup")
        ->required();
    render_cmd->add_option("OUT", output, "the PNG to write")->required();
    int font = 0;
    // The range is enforced during the parse, so render never sees a negative font, which its cast
    // to std::size_t would turn into a huge index.
    render_cmd->add_option("--font", font, "draw in font 0-3 of the font bank (0: the VGA's)")
        ->check(CLI::Range(0, 3));

    auto* check_cmd = app.add_subcommand("check", "check an issue's files or sources");
    check_cmd->add_option("DIR", issue_dir, "a folder with vorlane.001/.002 or sections/")
        ->required();

    // Both objects are given app before the parse, so that it knows their subcommands when it
    // reads the arguments.
    const vorlane::issue_tool::MusicCommands music(app);
    const vorlane::issue_tool::PreviewCommand preview(app);

    // On a wrong argument or --help this macro prints the text and returns from main, so the code
    // below runs only with the required arguments present.
    CLI11_PARSE(app, argc, argv);

    // Passes this tool's own reader and writer along, so the music and preview commands can use
    // the same limits and messages.
    const vorlane::issue_tool::ToolFiles files{read_bytes, write_bytes};
    // An empty optional means that another subcommand was given. The test is on the optional, not
    // on the number in it, so a status of 0 also returns here.
    if (const auto status = music.run(files)) {
        return *status;
    }
    if (const auto status = preview.run(check_sources, files)) {
        return *status;
    }
    // A CLI11 subcommand converts to true when it was the one given on the command line.
    if (*gallery_cmd) {
        return gallery(pieces, output, pad, cut);
    }
    if (*render_cmd) {
        return render(input, output, font);
    }
    if (*check_cmd) {
        return check(issue_dir);
    }

    if (*assemble_cmd) {
        const auto text = assemble(issue_dir);
        // The && stops at a failed assemble, so the output file is not touched unless there is a
        // whole text to write. The pack and unpack branches below work the same way.
        return text && write_bytes(output, *text) ? 0 : 1;
    }
    if (*pack_cmd) {
        const auto text = read_bytes(input);
        return text && write_bytes(output, pack(*text, masked)) ? 0 : 1;
    }
    if (*unpack_cmd) {
        const auto article = read_bytes(input);
        const auto text = article ? unpack(*article) : std::nullopt;
        return text && write_bytes(output, *text) ? 0 : 1;
    }
    if (*build_cmd) {
        // The order matters here: the text is assembled and checked before the output folder is
        // created, so a refused issue leaves an earlier build untouched.
        const auto text = assemble(issue_dir);
        if (!text) {
            return 1;
        }
        // What the magazine cannot show (a section over 150 lines, a line wider
        // than the screen or longer than a string) is refused as check reports it.
        const auto problems = vorlane::check_working_copy(
            std::string(text->begin(), text->end()), (fs::path(issue_dir) / "sections").string());
        if (!problems.empty()) {
            // The list goes to stderr here, while the check command prints it on stdout as its
            // actual result.
            report(problems, stderr);
            std::fprintf(stderr, "vorlane-issue: nothing built\n");
            return 1;
        }
        // With an error code the call does not throw. The code is not examined because a folder
        // that could not be made shows up as a failed write just below; a folder that already
        // exists is no error.
        std::error_code ec;
        fs::create_directories(output, ec);
        if (!write_bytes(fs::path(output) / vorlane::article_file_name, pack(*text, masked))) {
            return 1;
        }
        // The gallery comes with its ten pieces; while some are still missing the
        // issue is built without it (and the gallery viewer says it is missing).
        const auto art = gallery_pieces(issue_dir);
        // Fewer than ten pieces still counts as success, with exit status 0 and the article file
        // written. More than ten goes on to gallery, which accepts exactly ten: with eleven the
        // build ends with status 1, although the article file is already in place.
        if (art.size() < vorlane::GalleryRows.size()) {
            std::printf("vorlane-issue: %zu of the 10 gallery pieces in %s; no vorlane.002 yet\n",
                        art.size(), (fs::path(issue_dir) / "gallery").c_str());
            return 0;
        }
        // Neither padding nor cutting is allowed in a build, so a piece must have its exact
        // height. A misfit has to be changed in the issue folder itself.
        return gallery(art, (fs::path(output) / vorlane::gallery_file_name).string(), false, false);
    }
    // A run without a subcommand is already turned away by the parse, so this is just the fallback
    // for one that no branch above handles.
    return 2;
}
