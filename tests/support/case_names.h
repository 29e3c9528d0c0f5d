// Names for the cases of parameterised tests, so that each has a name that
// says what it is and that `ctest -R` can pick: letters, digits and
// underscores only.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vorlane::test_names {

// `text` as a test name: letters and digits kept, a blank or "+" among
// other characters as "_", any other character as "x" and its code in
// hexadecimal.
inline std::string case_name(std::string_view text) {
    std::string name;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
            name += c;
        } else if ((c == ' ' || c == '+' || c == '_') && text.size() > 1) {
            name += '_';
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "x%02X", u);
            name += hex;
        }
    }
    return name.empty() ? "empty" : name;
}

// Several parts joined by "_", each named as above; empty parts left out.
inline std::string case_name(std::initializer_list<std::string_view> parts) {
    std::string name;
    for (const std::string_view part : parts) {
        if (part.empty()) {
            continue;
        }
        if (!name.empty()) {
            name += '_';
        }
        name += case_name(part);
    }
    return name.empty() ? "empty" : name;
}

} // namespace vorlane::test_names
