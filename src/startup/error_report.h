// The report of a fatal error: the exit procedure that turns the code of a
// run-time error into the magazine's own two lines and exit code 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlane {

// The address shown in the report's second line (a setting of the build).
extern const std::string_view contact_address;

std::string_view error_message(std::uint16_t code); // "" for codes not listed
void install_error_report();
void run_error_report();

} // namespace vorlane
