// The event trace: one line an event, machine milliseconds first. Written
// to a file given with --trace (through the output layer: the file takes
// its place when the run ends), and kept in memory for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_file.h"

namespace vorlane {

class Trace {
  public:
    bool open(const std::string& path);
    void record(std::uint64_t machine_us, std::string_view event);
    // Puts the trace file in its place; "" when every line was written (or
    // no file was asked for), else the problem ("'PATH': reason").
    std::string finish();
    const std::vector<std::string>& lines() const { return lines_; }
    // The problem of the file given with open().
    std::string problem() const { return file_.problem(); }

  private:
    OutputFile file_;
    std::vector<std::string> lines_; // owner: machine thread
};

} // namespace vorlane
