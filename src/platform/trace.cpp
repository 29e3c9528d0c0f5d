#include "platform/trace.h"

namespace vorlane {

bool Trace::open(const std::string& path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    return file_.is_open();
}

void Trace::record(std::uint64_t machine_us, std::string_view event) {
    std::string line = std::to_string(machine_us / 1000);
    line += ' ';
    line += event;
    if (file_.is_open()) {
        file_ << line << '\n';
        file_.flush();
    }
    lines_.push_back(std::move(line));
}

} // namespace vorlane
