// Which emulation of the AdLib card's FM chip makes the sound: the fast
// one (Woody's OPL, the default) or the cycle-exact Nuked core, about three
// times its cost, for the purist.
#pragma once

#include <optional>
#include <string_view>

namespace vorlane {

enum class OplCore {
    fast,
    exact,
};

// The names `--opl` takes: "fast" and "exact"; empty for another.
inline std::optional<OplCore> opl_core_named(std::string_view name) {
    if (name == "fast") {
        return OplCore::fast;
    }
    if (name == "exact") {
        return OplCore::exact;
    }
    return std::nullopt;
}

} // namespace vorlane
