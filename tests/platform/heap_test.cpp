/*
 * Checks the heap's accounting on a machine limited to 10000 bytes: requests are charged in whole
 * granules, and destroying, overwriting or moving a HeapBlock decides when its share comes back.
 * The fixture builds the machine before the scope that makes it current, because heap_get and
 * mem_avail take no machine argument.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "platform/heap.h"
#include "platform/machine.h"

namespace vorlane {
namespace {

// A machine with a small heap, current for the test.
class HeapTest : public ::testing::Test {
  protected:
    static MachineProfile profile() {
        MachineProfile p;
        p.heap_bytes = 10000;
        return p;
    }
    Machine machine_{profile()};
    MachineScope scope_{machine_};
};

TEST(HeapGranule, RoundsUpToEightBytes) {
    // The last case needs the 64-bit result: 0xFFFFFFFF rounds up to 0x100000000, which 32 bits
    // would cut to 0.
    const std::array<std::pair<std::uint32_t, std::uint64_t>, 6> cases{
        {{0, 0}, {1, 8}, {8, 8}, {9, 16}, {4000, 4000}, {0xFFFFFFFF, 0x100000000ull}}};
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(Heap::granule(bytes), expected) << bytes;
    }
}

TEST_F(HeapTest, BlocksAreCountedInGranulesAndGivenBack) {
    EXPECT_EQ(mem_avail(), 10000u);
    {
        HeapBlock a = heap_get(4000);
        EXPECT_EQ(a.bytes().size(), 4000u);
        EXPECT_EQ(mem_avail(), 6000u);
        HeapBlock b = heap_get(13);
        // The block keeps the 13 bytes asked for, while the heap is charged 16.
        EXPECT_EQ(b.bytes().size(), 13u);
        EXPECT_EQ(mem_avail(), 6000u - 16u);
    }
    EXPECT_EQ(mem_avail(), 10000u);
}

TEST_F(HeapTest, ExhaustionIsRunTimeError203AndTakesNothing) {
    HeapBlock a = heap_get(4000);
    HeapBlock b = heap_get(4000);
    try {
        HeapBlock c = heap_get(4000);
        ADD_FAILURE() << "no run-time error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.code, 203);
    }
    EXPECT_EQ(mem_avail(), 2000u);
    // A request near 4 GB must not wrap round to a small one.
    EXPECT_THROW(heap_get(0xFFFFFFFC), RunTimeError);
    EXPECT_EQ(mem_avail(), 2000u);
    // The last granule fits exactly.
    HeapBlock rest = heap_get(1993);
    // 1993 rounds up to 2000, which is exactly what was left.
    EXPECT_EQ(mem_avail(), 0u);
}

TEST_F(HeapTest, MovedBlocksAreGivenBackOnce) {
    std::vector<HeapBlock> screens;
    screens.push_back(heap_get(4000));
    screens.push_back(heap_get(4000));
    HeapBlock moved = std::move(screens[0]);
    EXPECT_EQ(mem_avail(), 2000u);
    moved = std::move(screens[1]); // the first block goes back, the second moves
    EXPECT_EQ(mem_avail(), 6000u);
    // Both elements are already moved from, so destroying them must give nothing back a second
    // time.
    screens.clear();
    EXPECT_EQ(mem_avail(), 6000u);
    moved = HeapBlock{};
    EXPECT_EQ(mem_avail(), 10000u);
}

} // namespace
} // namespace vorlane
