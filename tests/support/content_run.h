// Support for the content tests: a key script whose dumps land in the
// scratch directory, and the cell dumps read back as pages.
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "frontends/headless/dumps.h"
#include "support/magazine_run.h"

namespace vorlane::testing {

// Builds a headless script: keys and holds, waits in machine milliseconds,
// and cell dumps named by a number in the scratch directory.
class ContentScript {
  public:
    explicit ContentScript(const ScratchDir& dir) : dir_(dir) {}

    ContentScript& key(const std::string& name) { return line("key " + name); }
    ContentScript& hold(const std::string& name) { return line("hold " + name); }
    ContentScript& release(const std::string& name) { return line("release " + name); }
    ContentScript& wait(int ms) { return line("wait " + std::to_string(ms)); }
    // A cell dump; returns its number for `page`.
    int cells() {
        line("cells " + dump_path(dumps_).string());
        return dumps_++;
    }
    void snap(const std::string& file) { line("snap " + (dir_ / file).string()); }
    const std::string& str() const { return text_; }

    PageCells page(int dump) const {
        std::ifstream in(dump_path(dump), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        if (bytes.size() != page_bytes) {
            throw std::runtime_error("cell dump " + std::to_string(dump) + " missing");
        }
        PageCells cells{};
        std::copy(bytes.begin(), bytes.end(), cells.begin());
        return cells;
    }

  private:
    ContentScript& line(const std::string& command) {
        text_ += command + "\n";
        return *this;
    }
    std::filesystem::path dump_path(int dump) const {
        return dir_ / ("page" + std::to_string(dump) + ".bin");
    }

    const ScratchDir& dir_;
    std::string text_;
    int dumps_ = 0;
};

} // namespace vorlane::testing
