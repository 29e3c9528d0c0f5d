// The reference material from outside the project (the VGA palette table,
// a RAD module and its register log, real ANSI art), which lies beside the
// checkout in ../shared/testdata, or where VORLANE_TESTDATA points. A clone
// without it still passes: the tests that need it skip, naming what is
// missing; where the run requires it (VORLANE_REQUIRE_TESTDATA=1, as
// scripts/test sets for CI), they fail instead.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace vorlane::testing {

inline std::filesystem::path testdata_dir() {
    if (const char* dir = std::getenv("VORLANE_TESTDATA"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return std::filesystem::path(VORLANE_SHARED_DIR) / "testdata";
}

// The file or folder `relative` of the reference material, when it is there.
inline std::optional<std::filesystem::path> testdata(const std::string& relative) {
    const std::filesystem::path path = testdata_dir() / relative;
    if (!std::filesystem::exists(path)) {
        return std::nullopt;
    }
    return path;
}

// What a test that skips says.
inline std::string testdata_missing(const std::string& relative) {
    return "the reference material " + (testdata_dir() / relative).string() +
           " is missing (it lies beside the checkout in ../shared/testdata)";
}

// Whether a test without its reference material fails rather than skips.
inline bool testdata_required() {
    const char* required = std::getenv("VORLANE_REQUIRE_TESTDATA");
    return required != nullptr && std::string(required) == "1";
}

} // namespace vorlane::testing

// Leaves the test: skipped, or failed where the run requires the material.
#define VORLANE_TESTDATA_MISSING(relative)                                                         \
    do {                                                                                           \
        if (::vorlane::testing::testdata_required()) {                                             \
            GTEST_FAIL() << ::vorlane::testing::testdata_missing(relative);                        \
        } else {                                                                                   \
            GTEST_SKIP() << ::vorlane::testing::testdata_missing(relative);                        \
        }                                                                                          \
    } while (false)
