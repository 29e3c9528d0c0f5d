// The event trace: one line an event, machine milliseconds first. Written
// to a file given with --trace, and kept in memory for tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

class Trace {
  public:
    bool open(const std::string& path);
    void record(std::uint64_t machine_us, std::string_view event);
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::ofstream file_;
    std::vector<std::string> lines_; // owner: machine thread
};

} // namespace vorlane
