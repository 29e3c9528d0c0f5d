// The address and undefined-behaviour sanitizer build (the asan preset)
// stops at the first report of undefined behaviour, as it does at an
// address error, instead of printing it and going on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>

namespace vorlane {
namespace {

#if defined(__SANITIZE_ADDRESS__)
TEST(Sanitizers, UndefinedBehaviourEndsTheRun) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(STDERR_FILENO); // the report itself is not this test's output
        volatile int big = INT_MAX;
        volatile int one = 1;
        const int sum = big + one; // signed overflow
        _exit(sum == INT_MIN ? 0 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run went on after the report";
}
#else
TEST(Sanitizers, UndefinedBehaviourEndsTheRun) {
    GTEST_SKIP() << "not a sanitizer build";
}
#endif

} // namespace
} // namespace vorlane
