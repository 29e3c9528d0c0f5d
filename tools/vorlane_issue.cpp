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
//   vorlane-issue sources ISSUE_DIR OUT_DIR          the built files -> sources (issue/sources.h)
//   vorlane-issue web ISSUE_DIR OUT_DIR              build + the web player + text.html -> a site
//   vorlane-issue text ISSUE_DIR OUT_DIR             the issue as text.html (issue/text_page.h)
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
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
#include "issue/sources.h"
#include "issue/text_page.h"
#include "platform/cp437.h"
#include "platform/output_file.h"
#include "platform/render/png.h"

namespace {

namespace fs = std::filesystem;
using vorlane::IssueSection;

// The most an input may hold: ten times the largest file of an issue, so
// that a device that never ends (/dev/zero) is refused instead of filling
// the memory.
constexpr std::size_t input_limit = 16 * 1024 * 1024;

// What kind of thing stands under a name that is not a plain file.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "it is a pipe";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device";
    }
    return "it is not a file";
}

// A whole input file, or the reason it cannot be had. Only plain files are
// inputs, as for the magazine: a pipe, a socket or a device is refused at
// once (opened without waiting for a writer), and so is a file larger than
// any of an issue's.
std::optional<std::vector<std::uint8_t>> read_input(const fs::path& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = kind_of(info.st_mode);
        ::close(fd);
        return std::nullopt;
    }
    const char* too_large = "it holds more than 16 MB, more than any input of an issue";
    if (static_cast<std::uintmax_t>(info.st_size) > input_limit) {
        why = too_large;
        ::close(fd);
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> block{};
    while (true) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > input_limit) {
            why = too_large;
            ::close(fd);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), block.begin(), block.begin() + n);
    }
    ::close(fd);
    return bytes;
}

// A whole input file, or a message naming it and the reason.
std::optional<std::vector<std::uint8_t>> read_bytes(const fs::path& path) {
    std::string why;
    auto bytes = read_input(path, why);
    if (!bytes) {
        std::fprintf(stderr, "vorlane-issue: cannot read %s: %s\n", path.c_str(), why.c_str());
    }
    return bytes;
}

// A file of an issue folder: as read_input, and a link that leads out of
// the folder is refused, so that a folder from elsewhere cannot carry a
// file of the editor's into what is built and published.
std::optional<std::vector<std::uint8_t>> read_issue_input(const fs::path& issue_dir,
                                                          const fs::path& path, std::string& why) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path folder = fs::weakly_canonical(issue_dir, ec);
        const fs::path target = fs::weakly_canonical(path, ec);
        const auto [end, _] =
            std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
        if (ec || end != folder.end()) {
            why = "it is a link out of the issue folder";
            return std::nullopt;
        }
    }
    return read_input(path, why);
}

// Something stands under the name, a link that leads nowhere too.
bool entry_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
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
// What is wrong with it goes to `problems`.
std::optional<IssueSection> read_section(const fs::path& dir, const std::string& name,
                                         std::vector<vorlane::IssueProblem>& problems) {
    const fs::path path = dir / "sections" / (name + ".txt");
    std::string why;
    const auto bytes = read_issue_input(dir, path, why);
    if (!bytes) {
        problems.push_back({path.string(), "cannot be read: " + why});
        return std::nullopt;
    }
    IssueSection section{name, {}};
    std::string text(bytes->begin(), bytes->end());
    std::size_t line_number = 0;
    std::size_t at = 0;
    bool whole = true;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string error;
        const auto converted = vorlane::utf8_to_cp437(line, error);
        if (!converted) {
            problems.push_back({path.string() + ":" + std::to_string(line_number), error});
            whole = false;
            continue;
        }
        section.lines.push_back(*converted);
    }
    if (!whole) {
        return std::nullopt;
    }
    return section;
}

// The working copy of an issue folder's sections; empty, with every
// problem found in `problems`, when a section is missing or unreadable.
std::optional<std::vector<std::uint8_t>> assemble(const fs::path& issue_dir,
                                                  std::vector<vorlane::IssueProblem>& problems) {
    std::string text;
    const std::size_t before = problems.size();
    for (const std::string& name : vorlane::issue_section_names()) {
        const fs::path path = issue_dir / "sections" / (name + ".txt");
        if (!entry_exists(path)) {
            problems.push_back({path.string(), "the section is missing"});
            continue;
        }
        if (const auto section = read_section(issue_dir, name, problems)) {
            text += vorlane::section_text(*section);
        }
    }
    if (problems.size() != before) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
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

// assemble for the commands that stop at the first trouble: the problems
// on standard error.
std::optional<std::vector<std::uint8_t>> assemble_or_report(const fs::path& issue_dir) {
    std::vector<vorlane::IssueProblem> problems;
    auto text = assemble(issue_dir, problems);
    if (!text) {
        report(problems, stderr);
    }
    return text;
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

// A piece of art's bytes read by its kind: .bin cells, anything else ANSI.
vorlane::CellImage parse_art(const fs::path& path, std::span<const std::uint8_t> bytes) {
    return ends_with(lower(path.string()), ".bin") ? vorlane::parse_bin(bytes)
                                                   : vorlane::parse_ansi(bytes);
}

// A piece of art read from its file.
std::optional<vorlane::CellImage> read_art(const fs::path& path) {
    const auto bytes = read_bytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    return parse_art(path, *bytes);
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

// Ten pieces at the gallery's fixed heights, one after another; empty, with
// what is wrong in `problems`, when a piece cannot be read or does not fit.
// `issue_dir` names the issue folder the pieces come from (its links
// refused), or is empty for pieces named one by one.
std::optional<std::vector<std::uint8_t>> gallery_bytes(const std::vector<std::string>& pieces,
                                                       bool pad, bool cut,
                                                       std::vector<vorlane::IssueProblem>& problems,
                                                       const fs::path& issue_dir = {}) {
    if (pieces.size() != vorlane::GalleryRows.size()) {
        problems.push_back({issue_dir.empty() ? "gallery" : (issue_dir / "gallery").string(),
                            "the gallery takes 10 pieces (NN-*.ans or .bin), " +
                                std::to_string(pieces.size()) + " given"});
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    const std::size_t before = problems.size();
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        std::string why;
        auto bytes = issue_dir.empty() ? read_input(pieces[k], why)
                                       : read_issue_input(issue_dir, pieces[k], why);
        if (!bytes) {
            problems.push_back({pieces[k], "cannot be read: " + why});
            continue;
        }
        auto image = parse_art(pieces[k], *bytes);
        const std::size_t rows = vorlane::GalleryRows[k];
        const std::size_t have = image.rows.size();
        if ((have < rows && !pad) || (have > rows && !cut)) {
            problems.push_back({pieces[k], "image " + std::to_string(k + 1) + " must be " +
                                               std::to_string(rows) + " rows, the piece has " +
                                               std::to_string(have) +
                                               " (--pad or --cut to fit it)"});
            continue;
        }
        vorlane::CellRow blank{};
        for (std::size_t i = 0; i < blank.size(); i += 2) {
            blank[i] = ' ';
            blank[i + 1] = 0x07;
        }
        image.rows.resize(rows, blank);
        const auto cells = vorlane::cell_bytes(image);
        out.insert(out.end(), cells.begin(), cells.end());
    }
    if (problems.size() != before) {
        return std::nullopt;
    }
    return out;
}

int gallery(const std::vector<std::string>& pieces, const std::string& output, bool pad, bool cut) {
    std::vector<vorlane::IssueProblem> problems;
    const auto bytes = gallery_bytes(pieces, pad, cut, problems);
    for (const auto& p : problems) {
        std::fprintf(stderr, "vorlane-issue: %s: %s\n", p.place.c_str(), p.message.c_str());
    }
    return bytes && write_bytes(output, *bytes) ? 0 : 1;
}

// The gallery pieces of an issue folder: gallery/NN-*.ans or .bin, in order.
std::vector<std::string> gallery_pieces(const fs::path& issue_dir) {
    std::vector<std::string> pieces;
    const fs::path dir = issue_dir / "gallery";
    std::error_code ec;
    for (fs::directory_iterator entry(dir, ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::string name = lower(entry->path().filename().string());
        if (ends_with(name, ".ans") || ends_with(name, ".bin")) {
            pieces.push_back(entry->path().string());
        }
    }
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

// An issue folder's sources built in memory as build makes them: the
// working copy, checked as the magazine reads it, and, when the folder has a
// gallery/, the gallery of its ten pieces. What is wrong goes to `problems`.
struct BuiltIssue {
    std::optional<std::vector<std::uint8_t>> text;
    std::optional<std::vector<std::uint8_t>> gallery; // none without a gallery/
};

BuiltIssue build_in_memory(const fs::path& dir, std::vector<vorlane::IssueProblem>& problems) {
    BuiltIssue built;
    built.text = assemble(dir, problems);
    if (built.text) {
        const auto found = vorlane::check_working_copy(
            std::string(built.text->begin(), built.text->end()), (dir / "sections").string());
        problems.insert(problems.end(), found.begin(), found.end());
    }
    if (entry_exists(dir / "gallery")) {
        built.gallery = gallery_bytes(gallery_pieces(dir), false, false, problems, dir);
    }
    return built;
}

std::vector<vorlane::IssueProblem> check_sources(const fs::path& dir) {
    std::vector<vorlane::IssueProblem> problems;
    build_in_memory(dir, problems);
    // The settings the preview starts with, when the folder has them.
    std::string why;
    if (entry_exists(dir / vorlane::settings_file_name) &&
        !read_issue_input(dir, dir / vorlane::settings_file_name, why)) {
        problems.push_back(
            {(dir / vorlane::settings_file_name).string(), "cannot be read: " + why});
    }
    return problems;
}

int check(const fs::path& dir) {
    std::vector<vorlane::IssueProblem> problems;
    bool looked = false;
    std::string why;
    if (entry_exists(dir / vorlane::article_file_name)) {
        looked = true;
        if (const auto article = read_input(dir / vorlane::article_file_name, why)) {
            const auto text = unpack(*article);
            const auto found =
                vorlane::check_working_copy(std::string(text->begin(), text->end()), "vorlane.001");
            problems.insert(problems.end(), found.begin(), found.end());
        } else {
            problems.push_back({"vorlane.001", "cannot be read: " + why});
        }
    }
    if (entry_exists(dir / vorlane::gallery_file_name)) {
        looked = true;
        if (const auto gallery = read_input(dir / vorlane::gallery_file_name, why)) {
            if (gallery->size() != vorlane::gallery_file_bytes) {
                problems.push_back(
                    {"vorlane.002",
                     "the gallery is " + std::to_string(gallery->size()) + " bytes, not 273920"});
            }
        } else {
            problems.push_back({"vorlane.002", "cannot be read: " + why});
        }
    }
    if (entry_exists(dir / "sections")) {
        looked = true;
        const auto found = check_sources(dir);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    if (!looked) {
        std::fprintf(stderr, "vorlane-issue: %s holds no vorlane.001, vorlane.002 or sections/\n",
                     dir.c_str());
        return 1;
    }
    report(problems, stdout);
    return problems.empty() ? 0 : 1;
}

// An issue folder's sources -> OUT_DIR/vorlane.001, and vorlane.002 when it
// has a gallery/ (of ten pieces). What the magazine cannot show (a section over
// 150 lines, a line wider than the screen, a piece of the wrong height) is
// refused as check reports it, before anything is written.
int build(const fs::path& issue_dir, const fs::path& output, bool masked) {
    std::vector<vorlane::IssueProblem> problems;
    const BuiltIssue built = build_in_memory(issue_dir, problems);
    if (!problems.empty()) {
        report(problems, stderr);
        std::fprintf(stderr, "vorlane-issue: nothing built\n");
        return 1;
    }
    std::error_code ec;
    fs::create_directories(output, ec);
    if (!write_bytes(output / vorlane::article_file_name, pack(*built.text, masked))) {
        return 1;
    }
    // A folder without gallery/ is built without its gallery (and the
    // gallery viewer says it is missing).
    if (!built.gallery) {
        std::printf("vorlane-issue: %s has no gallery/; no vorlane.002 written\n",
                    issue_dir.c_str());
        return 0;
    }
    return write_bytes(output / vorlane::gallery_file_name, *built.gallery) ? 0 : 1;
}

// The web player's files: index.html, its script and its module.
constexpr std::array<const char*, 3> web_player_files = {"index.html", "vorlane.js",
                                                         "vorlane.wasm"};

// Where the web player is: the folder VORLANE_WEB_PLAYER names; else
// installed beside the issue (share/vorlane/web), or in the build tree's web
// edition (build-web/site) beside the tool's.
std::optional<fs::path> web_player_folder() {
    std::error_code ec;
    std::vector<fs::path> folders;
    if (const char* chosen = std::getenv("VORLANE_WEB_PLAYER"); chosen != nullptr && *chosen) {
        folders.emplace_back(chosen);
    } else if (const fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) {
        folders = {self.parent_path() / "../share/vorlane/web",
                   self.parent_path() / "../build-web/site"};
    }
    for (const fs::path& folder : folders) {
        bool complete = true;
        for (const char* file : web_player_files) {
            complete = complete && fs::is_regular_file(folder / file, ec);
        }
        if (complete) {
            return folder.lexically_normal();
        }
    }
    return std::nullopt;
}

// A SAUCE field (code page 437, blank-filled) as UTF-8 words.
std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}
std::string cp437_words(std::string_view field) {
    std::string out;
    for (const char c : field) {
        vorlane::append_cp437_as_utf8(out, static_cast<std::uint8_t>(c == '\0' ? ' ' : c));
    }
    return out;
}

// The issue as text beside the site: text.html, and the gallery's pieces as
// the magazine shows them (gallery/NN.png, cut or padded to the gallery's
// rows), named with their SAUCE titles and artists.
bool write_text_page(const fs::path& issue_dir, const fs::path& output) {
    std::vector<vorlane::IssueProblem> problems;
    std::map<std::string, vorlane::IssueSection> sections;
    for (const std::string& name : vorlane::issue_section_names()) {
        if (auto section = read_section(issue_dir, name, problems)) {
            sections.emplace(name, std::move(*section));
        }
    }
    std::vector<vorlane::issue_tool::TextPagePicture> pictures;
    if (entry_exists(issue_dir / "gallery")) {
        const std::vector<std::string> pieces = gallery_pieces(issue_dir);
        const auto gallery = gallery_bytes(pieces, false, false, problems, issue_dir);
        if (!gallery) {
            report(problems, stderr);
            return false;
        }
        std::error_code ec;
        fs::create_directories(output / "gallery", ec);
        std::size_t at = 0;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const std::size_t bytes = std::size_t{vorlane::GalleryRows[k]} * 160;
            const vorlane::CellImage image =
                vorlane::parse_bin(std::span<const std::uint8_t>(gallery->data() + at, bytes));
            at += bytes;
            const std::string name = (k + 1 < 10 ? "0" : "") + std::to_string(k + 1) + ".png";
            std::string problem;
            const vorlane::IndexedImage picture = vorlane::render_cells_indexed(image);
            if (!vorlane::write_png((output / "gallery" / name).string(), picture, &problem)) {
                std::fprintf(stderr, "vorlane-issue: cannot write %s\n", problem.c_str());
                return false;
            }
            vorlane::issue_tool::TextPagePicture shown{"gallery/" + name, picture.width,
                                                       picture.height, "", ""};
            std::string why;
            if (const auto source = read_issue_input(issue_dir, pieces[k], why)) {
                if (const auto sauce = vorlane::read_sauce(*source)) {
                    shown.title = trimmed(cp437_words(sauce->title));
                    shown.artist = trimmed(cp437_words(sauce->author));
                }
            }
            pictures.push_back(std::move(shown));
        }
    }
    if (!problems.empty()) {
        report(problems, stderr);
        return false;
    }
    const std::string page = vorlane::issue_tool::text_page_html(sections, pictures);
    return write_bytes(output / "text.html", std::vector<std::uint8_t>(page.begin(), page.end()));
}

// The text page of an issue folder, checked as build checks it.
int text_page(const fs::path& issue_dir, const fs::path& output) {
    std::vector<vorlane::IssueProblem> problems;
    build_in_memory(issue_dir, problems);
    if (!problems.empty()) {
        report(problems, stderr);
        std::fprintf(stderr, "vorlane-issue: nothing written\n");
        return 1;
    }
    std::error_code ec;
    fs::create_directories(output, ec);
    return write_text_page(issue_dir, output) ? 0 : 1;
}

// An issue folder -> OUT_DIR as a web site: the issue built as build builds
// it (and refused as it refuses) beside the web player, ready to upload,
// with the issue as text (text.html).
int web(const fs::path& issue_dir, const fs::path& output) {
    const std::optional<fs::path> player = web_player_folder();
    if (!player) {
        std::fprintf(stderr, "vorlane-issue: the web player is not installed (share/vorlane/web; "
                             "scripts/build-web makes it in a build tree)\n");
        return 1;
    }
    if (const int built = build(issue_dir, output, false); built != 0) {
        return built;
    }
    for (const char* file : web_player_files) {
        const std::optional<std::vector<std::uint8_t>> bytes = read_bytes(*player / file);
        if (!bytes || !write_bytes(output / file, *bytes)) {
            std::fprintf(stderr, "vorlane-issue: cannot copy the web player's %s\n", file);
            return 1;
        }
    }
    if (!write_text_page(issue_dir, output)) {
        return 1;
    }
    std::printf("vorlane-issue: the issue's web site is in %s (index.html)\n", output.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A pipe whose reader went away fails its write instead of ending the tool.
    std::signal(SIGPIPE, SIG_IGN);
    CLI::App app{"vorlane-issue: builds and takes apart the magazine's issue files"};
    app.require_subcommand(1);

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

    auto* build_cmd = app.add_subcommand(
        "build", "an issue folder -> OUT_DIR/vorlane.001 and, with gallery/, .002");
    build_cmd->add_option("ISSUE_DIR", issue_dir, "the issue folder (with sections/)")->required();
    build_cmd->add_option("OUT_DIR", output, "where the data files go")->required();
    build_cmd->add_flag("--masked", masked, "use the mask mode instead of the keyed mode");

    auto* web_cmd = app.add_subcommand(
        "web", "an issue folder -> OUT_DIR as a web site: the issue and the web player");
    web_cmd->add_option("ISSUE_DIR", issue_dir, "the issue folder (with sections/)")->required();
    web_cmd->add_option("OUT_DIR", output, "where the site goes")->required();
    auto* text_cmd = app.add_subcommand(
        "text", "an issue folder -> OUT_DIR/text.html: the issue as one page of text, its "
                "gallery as pictures (gallery/NN.png)");
    text_cmd->add_option("ISSUE_DIR", issue_dir, "the issue folder (with sections/)")->required();
    text_cmd->add_option("OUT_DIR", output, "where the page goes")->required();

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
    render_cmd->add_option("--font", font, "draw in font 0-3 of the font bank (0: the VGA's)")
        ->check(CLI::Range(0, 3));

    auto* check_cmd = app.add_subcommand("check", "check an issue's files or sources");
    check_cmd->add_option("DIR", issue_dir, "a folder with vorlane.001/.002 or sections/")
        ->required();

    const vorlane::issue_tool::MusicCommands music(app);
    const vorlane::issue_tool::PreviewCommand preview(app);
    const vorlane::issue_tool::SourcesCommand sources(app);

    CLI11_PARSE(app, argc, argv);

    const vorlane::issue_tool::ToolFiles files{read_bytes, write_bytes};
    if (const auto status = music.run(files)) {
        return *status;
    }
    if (const auto status = preview.run(check_sources, files)) {
        return *status;
    }
    if (const auto status = sources.run(files)) {
        return *status;
    }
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
        const auto text = assemble_or_report(issue_dir);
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
        return build(issue_dir, output, masked);
    }
    if (*web_cmd) {
        return web(issue_dir, output);
    }
    if (*text_cmd) {
        return text_page(issue_dir, output);
    }
    return 2;
}
