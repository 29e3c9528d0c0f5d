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

namespace vorlane {
namespace {

// Every segment:offset names a byte: the top of the address space
// (FFFF:FFFF, in the 64 KB above the first megabyte) holds what is written
// there, and a window of a whole segment from it fits; none of it throws.
TEST(Memory, EveryAddressAndSegmentWindowIsThere) {
    Memory memory;
    memory.write16(0xFFFF, 0xFFFE, 0xBEEF);
    EXPECT_EQ(memory.read16(0xFFFF, 0xFFFE), 0xBEEF);
    EXPECT_EQ(memory.read8(0xFFFF, 0xFFFF), 0xBE);
    EXPECT_EQ(memory.span(0xFFFF, 0xFFFF, 0x10000).size(), 0x10000u);
    EXPECT_EQ(memory.span(0xFFFF, 0, 0x30000).size(), 0x10000u) << "one segment's reach";
    memory.write8(0xF000, 0xFFFF, 7); // 0xFFFFF, the first megabyte's last byte
    EXPECT_EQ(memory.span(0xFFFF, 0x000F, 1)[0], 7);
}

} // namespace
} // namespace vorlane
