// A headless run as the launcher and the tests start it: the script's snaps
// written as PNG files beside its other dumps.
#include <string>

#include "frontends/headless/dumps.h"
#include "frontends/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/render/png.h"

namespace vorlane {

std::string write_snap(const Machine& machine, const std::string& path) {
    std::string problem;
    write_png(path, snap_picture(machine), &problem);
    return problem;
}

int run_headless(Machine& machine, ProgramEntry entry, std::optional<Script> script,
                 int* failed_dumps) {
    HeadlessHost host(std::move(script), write_snap);
    const int status = run_headless(machine, entry, host);
    if (failed_dumps != nullptr) {
        *failed_dumps = host.failed_dumps();
    }
    return status;
}

} // namespace vorlane
