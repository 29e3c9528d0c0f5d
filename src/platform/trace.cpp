#include "platform/trace.h"

namespace vorlane {

bool Trace::open(const std::string& path) {
    return file_.open(path);
}

void Trace::record(std::uint64_t machine_us, std::string_view event) {
    std::string line = std::to_string(machine_us / 1000);
    line += ' ';
    line += event;
    if (file_.is_open()) {
        // Each line goes out at once, so a run that dies leaves its trace
        // up to that moment in the temporary file beside the one named.
        file_.write(line + '\n');
    }
    lines_.push_back(std::move(line));
}

std::string Trace::finish() {
    if (!file_.is_open() && !file_.failed()) {
        return {};
    }
    return file_.commit() ? std::string() : file_.problem();
}

} // namespace vorlane
