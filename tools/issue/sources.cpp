/*
 * Turns an issue's two packed files back into the text sections and art pieces they can be built
 * from, and counts whatever would not survive the way back. The command object takes its two
 * folders from the command line, and its run goes on only when its own subcommand was chosen. It
 * refuses an output folder in use and reads both inputs before it writes anything. The article
 * file is then unscrambled and cut into sections, and a gallery of the right size is cut into
 * images. One loss counter is passed by reference through these steps; it does not stop the
 * writing, but decides the exit status at the end.
 */
#include "sources.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "content/gallery.h"
#include "formats/ansi.h"
#include "formats/article_file.h"
#include "formats/issue_files.h"
#include "formats/issue_text.h"
#include "platform/cp437.h"

namespace vorlane::issue_tool {

namespace {

namespace fs = std::filesystem;

// Returned for a run that stopped early and also for one that wrote its files but lost something
// on the way, so this status does not mean that the output folder is empty.
constexpr int failed_status = 1;

// One thing that cannot be carried back into the sources.
void not_carried(int& count, const std::string& place, const std::string& what) {
    // Reporting a loss does not end the work: the caller goes on with the next section or line, so
    // one run names the losses it meets along the way.
    std::fprintf(stderr, "vorlane-issue: %s: %s\n", place.c_str(), what.c_str());
    ++count;
}

// A line of the working copy as UTF-8, when every byte of it comes back as
// itself through build.
std::optional<std::string> line_as_utf8(std::string_view line, std::string& why) {
    std::string utf8;
    for (const char c : line) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed. Byte 0x84,
        // for instance, becomes the two bytes C3 A4, and the conversion below must make them the
        // single byte 0x84 again.
        append_cp437_as_utf8(utf8, static_cast<std::uint8_t>(c));
    }
    std::string error;
    const auto back = utf8_to_cp437(utf8, error);
    // Two different failures: the UTF-8 is refused, and the converter's own message is the reason,
    // or it is accepted but gives other bytes, for which there is no message and one is made here.
    if (!back || *back != line) {
        why = back ? "a byte of it does not come back as itself" : error;
        return std::nullopt;
    }
    return utf8;
}

// The working copy, as build writes it: each section's name, its count and
// that many lines, each ended by CR LF, the sections in the magazine's order
// and nothing else. Each section's text goes into `texts` (UTF-8, LF line
// ends); what does not fit that form is said and counted.
std::vector<std::string> split_working_copy(std::string_view copy, int& lost) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    // Cuts the next line off at its CR LF and moves past both. With "AB\r\n1\r\n" and at = 0, the
    // line is "AB" and at becomes 4. Without a further CR LF, both the position and the caller's
    // line stay as they were. The line is a view into the copy, not a string of its own.
    const auto next_line = [&](std::string_view& line) {
        const std::size_t end = copy.find("\r\n", at);
        if (end == std::string_view::npos) {
            return false;
        }
        line = copy.substr(at, end - at);
        at = end + 2;
        return true;
    };
    // Each way through this loop adds exactly one text, an empty one if need be. The caller pairs
    // texts with section names by index, so a path that added none would shift all later sections
    // to the wrong files.
    for (const std::string& name : issue_section_names()) {
        std::string text;
        std::string_view line;
        const std::size_t section_start = at;
        if (!next_line(line) || line != name) {
            not_carried(lost, "vorlane.001: " + name,
                        "the section is not where build puts it (byte " +
                            std::to_string(section_start + 1) + "); it is written empty");
            // Gives the line back, since it may be the name of the next section: a single absent
            // section then costs only itself.
            at = section_start;
            texts.push_back(text);
            continue;
        }
        std::string_view count_text;
        std::size_t count = 0;
        // Only the plain decimal form passes: "0" and "12" do, "012" and "+5" do not, because a
        // number written anew would not have the same bytes. The limit of three digits also means
        // that stoul below can neither throw nor overflow.
        const bool counted = next_line(count_text) && !count_text.empty() &&
                             count_text.size() <= 3 &&
                             count_text.find_first_not_of("0123456789") == std::string_view::npos &&
                             (count_text.size() == 1 || count_text[0] != '0');
        if (counted) {
            count = std::stoul(std::string(count_text));
        }
        if (!counted || count > section_line_limit) {
            not_carried(lost, "vorlane.001: " + name,
                        "its count is not one build writes; it is written empty");
            texts.push_back(text);
            continue;
        }
        for (std::size_t k = 1; k <= count; ++k) {
            const std::string place = "vorlane.001: " + name + ", line " + std::to_string(k);
            if (!next_line(line)) {
                not_carried(lost, place, "the file ends before it");
                break;
            }
            std::string why;
            const auto utf8 = line_as_utf8(line, why);
            if (!utf8) {
                not_carried(lost, place, why + "; the line is left out");
                // The line has already been consumed, so the count still leads to the next
                // section's name although the text is one line shorter.
                continue;
            }
            text += *utf8;
            text += '\n';
        }
        texts.push_back(text);
    }
    // The position stays before anything that was not consumed, so text left by a section that was
    // not found, or a last line without its CR LF, is counted here as well.
    if (at < copy.size()) {
        not_carried(lost, "vorlane.001",
                    std::to_string(copy.size() - at) +
                        " bytes after the last section (the magazine reads past them) are left "
                        "out");
    }
    return texts;
}

// Image k of the gallery file as a piece: ANSI with its SAUCE record, or
// .bin where a character would be read as a control in ANSI.
std::pair<std::string, std::vector<std::uint8_t>>
gallery_piece(std::span<const std::uint8_t> file, std::size_t first_row, std::size_t k) {
    CellImage image;
    image.ice_colours = true;
    const std::size_t rows = GalleryRows[k];
    for (std::size_t r = 0; r < rows; ++r) {
        CellRow row{};
        // The images lie one after another as rows of equal size without headers, so the row
        // number alone gives the offset. There is no bounds check here: the caller must have
        // checked the size of the whole file first.
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>((first_row + r) * row.size()),
                    row.size(), row.begin());
        image.rows.push_back(row);
    }
    Sauce sauce;
    sauce.title = "image " + std::to_string(k + 1) + " of the gallery";
    sauce.width = art_columns;
    sauce.height = static_cast<std::uint16_t>(rows);
    sauce.flags = 0x01; // bit 7 of an attribute: a bright background, as the gallery shows it
    char number[4];
    std::snprintf(number, sizeof number, "%02zu", k + 1);
    std::vector<std::uint8_t> bytes;
    std::string name;
    // An empty result means that ANSI cannot hold this image; the raw cells are written instead,
    // with a different record.
    if (auto ansi = encode_ansi(image)) {
        bytes = std::move(*ansi);
        sauce.data_type = 1; // character art
        sauce.file_type = 1; // ANSI
        name = std::string(number) + "-image.ans";
    } else {
        bytes = cell_bytes(image);
        sauce.data_type = 5; // binary text
        // SAUCE gives the width of binary text as half the columns in the file type byte, so 80
        // columns would be stored as 40. The width field is not used for this type and is cleared
        // below.
        sauce.file_type = static_cast<std::uint8_t>(art_columns / 2);
        sauce.width = 0;
        name = std::string(number) + "-image.bin";
    }
    const auto record = make_sauce(sauce);
    bytes.insert(bytes.end(), record.begin(), record.end());
    return {name, bytes};
}

} // namespace

// The parser keeps references to the two folder members and fills them when it parses, so this
// object must stay where it is until then.
SourcesCommand::SourcesCommand(CLI::App& app) {
    sources_ = app.add_subcommand("sources", "an issue's vorlane.001 and .002 -> its sources");
    sources_->add_option("ISSUE_DIR", issue_dir_, "the folder with vorlane.001 (and vorlane.002)")
        ->required();
    sources_->add_option("OUT_DIR", out_dir_, "a new or empty folder for sections/ and gallery/")
        ->required();
    sources_->footer(
        "Writes every section of the working copy as OUT_DIR/sections/NAME.txt (UTF-8, LF line\n"
        "ends) and each image of vorlane.002 as OUT_DIR/gallery/NN-image.ans with its SAUCE\n"
        "record, so that build OUT_DIR gives the same vorlane.001 and vorlane.002 again. What\n"
        "cannot come back that way (bytes outside the sections, a byte build would refuse) is\n"
        "named on standard error, and the status is then 1.");
}

std::optional<int> SourcesCommand::run(const ToolFiles& files) const {
    if (*sources_) {
        return sources(files);
    }
    // No status at all, as distinct from 0, tells the caller that this command was not the one
    // chosen.
    return std::nullopt;
}

int SourcesCommand::sources(const ToolFiles& files) const {
    const fs::path issue_dir = issue_dir_;
    const fs::path out_dir = out_dir_;
    std::error_code ec;
    // The link itself is looked at first, so a dangling link counts as existing and is then
    // refused for not being a folder. A path with nothing at it passes, and the folder is made
    // later.
    if (fs::exists(fs::symlink_status(out_dir, ec)) &&
        (!fs::is_directory(out_dir, ec) || !fs::is_empty(out_dir, ec))) {
        std::fprintf(stderr, "vorlane-issue: %s is not an empty folder; sources writes a new one\n",
                     out_dir.c_str());
        return failed_status;
    }
    const auto article = files.read(issue_dir / article_file_name);
    if (!article) {
        return failed_status;
    }
    std::optional<std::vector<std::uint8_t>> gallery;
    // Only a gallery that is absent may be passed over. One that is there but cannot be read, a
    // dangling link included, ends the command before any output is made.
    if (fs::exists(fs::symlink_status(issue_dir / gallery_file_name, ec))) {
        gallery = files.read(issue_dir / gallery_file_name);
        if (!gallery) {
            return failed_status;
        }
    }
    int lost = 0;
    std::vector<std::uint8_t> text;
    // The first byte is the mode and not part of the text. An empty file has none, so the text
    // stays empty and every section is then reported as not found.
    if (!article->empty()) {
        text = scramble_text(std::span(article->data() + 1, article->size() - 1), (*article)[0]);
        // Not counted as a loss, since the same bytes can still be built with the option named; an
        // unknown mode byte below is counted.
        if ((*article)[0] == masked_mode_byte) {
            std::fprintf(stderr, "vorlane-issue: vorlane.001 is in the mask mode: build --masked "
                                 "gives it again\n");
        } else if ((*article)[0] != keyed_mode_byte) {
            not_carried(lost, "vorlane.001",
                        "its mode byte is not one build writes; build gives the keyed mode");
        }
    }
    const auto texts = split_working_copy(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), lost);
    fs::create_directories(out_dir / "sections", ec);
    if (ec) {
        std::fprintf(stderr, "vorlane-issue: cannot make %s: %s\n", (out_dir / "sections").c_str(),
                     ec.message().c_str());
        return failed_status;
    }
    const auto names = issue_section_names();
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (!files.write(out_dir / "sections" / (names[k] + ".txt"),
                         std::vector<std::uint8_t>(texts[k].begin(), texts[k].end()))) {
            return failed_status;
        }
    }
    if (!gallery) {
        std::fprintf(stderr, "vorlane-issue: %s holds no vorlane.002; no gallery/ written\n",
                     issue_dir.c_str());
    } else if (gallery->size() != gallery_file_bytes) {
        // A gallery of the wrong size counts as a loss, while an absent one above does not. In
        // both cases the sections have already been written.
        not_carried(lost, "vorlane.002",
                    "it is " + std::to_string(gallery->size()) +
                        " bytes, not 273920; no gallery/ written");
    } else {
        fs::create_directories(out_dir / "gallery", ec);
        std::size_t first_row = 0;
        for (std::size_t k = 0; k < GalleryRows.size(); ++k) {
            const auto [name, bytes] = gallery_piece(*gallery, first_row, k);
            // The running sum of the heights is where the next image starts: heights of 25 and 50
            // rows would put the third image at row 75.
            first_row += GalleryRows[k];
            if (!files.write(out_dir / "gallery" / name, bytes)) {
                return failed_status;
            }
        }
    }
    // Checked only after all the writing, so the files that could be made are there to be looked
    // at even when the status reports a loss.
    if (lost > 0) {
        std::fprintf(stderr,
                     "vorlane-issue: %d thing%s could not be carried back: build of %s will not "
                     "give the same files\n",
                     lost, lost == 1 ? "" : "s", out_dir.c_str());
        return failed_status;
    }
    return 0;
}

} // namespace vorlane::issue_tool
