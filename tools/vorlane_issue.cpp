// vorlane-issue: the editors' tool. Builds the magazine's data files from an
// issue folder and takes them apart again.
//
//   vorlane-issue assemble ISSUE_DIR WORKING_COPY    sections -> working copy
//   vorlane-issue pack WORKING_COPY ARTICLE_FILE     working copy -> article file
//   vorlane-issue unpack ARTICLE_FILE WORKING_COPY   article file -> working copy
//   vorlane-issue build ISSUE_DIR OUT_DIR            assemble + pack -> OUT_DIR/vorlane.001
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "formats/article_file.h"
#include "formats/issue_text.h"

namespace {

namespace fs = std::filesystem;
using vorlane::IssueSection;

std::optional<std::vector<std::uint8_t>> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vorlane-issue: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "vorlane-issue: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// One section's source file: UTF-8 lines (LF or CR LF) in code page 437.
std::optional<IssueSection> read_section(const fs::path& dir, const std::string& name) {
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
            std::fprintf(stderr, "vorlane-issue: %s:%zu: %s\n", path.c_str(), line_number,
                         error.c_str());
            return std::nullopt;
        }
        section.lines.push_back(*converted);
    }
    return section;
}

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

std::vector<std::uint8_t> pack(const std::vector<std::uint8_t>& text, bool masked) {
    const std::uint8_t mode = masked ? vorlane::masked_mode_byte : vorlane::keyed_mode_byte;
    std::vector<std::uint8_t> out{mode};
    const auto scrambled = vorlane::scramble_text(text, mode);
    out.insert(out.end(), scrambled.begin(), scrambled.end());
    return out;
}

std::optional<std::vector<std::uint8_t>> unpack(const std::vector<std::uint8_t>& article) {
    if (article.empty()) {
        return std::vector<std::uint8_t>{};
    }
    const std::span<const std::uint8_t> text(article.data() + 1, article.size() - 1);
    return vorlane::scramble_text(text, article[0]);
}

} // namespace

int main(int argc, char** argv) {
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

    auto* build_cmd = app.add_subcommand("build", "an issue folder -> OUT_DIR/vorlane.001");
    build_cmd->add_option("ISSUE_DIR", issue_dir, "the issue folder (with sections/)")->required();
    build_cmd->add_option("OUT_DIR", output, "where the data files go")->required();
    build_cmd->add_flag("--masked", masked, "use the mask mode instead of the keyed mode");

    CLI11_PARSE(app, argc, argv);

    if (*assemble_cmd) {
        const auto text = assemble(issue_dir);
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
        const auto text = assemble(issue_dir);
        if (!text) {
            return 1;
        }
        std::error_code ec;
        fs::create_directories(output, ec);
        return write_bytes(fs::path(output) / "vorlane.001", pack(*text, masked)) ? 0 : 1;
    }
    return 2;
}
