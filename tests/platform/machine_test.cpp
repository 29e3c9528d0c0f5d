/*
 * Checks that a default machine answers FFh when port 1234h is read.
 */
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/runner.h"

namespace vorlane {
namespace {

TEST(Machine, UnmappedPortReadsFF) {
    Machine m(MachineProfile{});
    EXPECT_EQ(m.bus.in(0x1234), 0xFF);
}

} // namespace
} // namespace vorlane
