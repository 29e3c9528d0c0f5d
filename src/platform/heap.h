// The heap: a budget of conventional memory from which the program takes
// blocks and gives them back. A request that cannot be met is run-time
// error 203 (heap overflow).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorlane {

class Heap {
  public:
    explicit Heap(std::uint32_t budget) : budget_(budget) {}
    bool take(std::uint32_t bytes); // false when it does not fit
    void give(std::uint32_t bytes);
    std::uint32_t free_bytes() const { return budget_ - used_; }
    // Blocks are handed out in 8-byte granules, as the run time's allocator
    // does (counted in 64 bits, so that a request near 4 GB cannot wrap to a
    // small one).
    static std::uint64_t granule(std::uint32_t bytes) {
        return (std::uint64_t{bytes} + 7u) & ~std::uint64_t{7};
    }

  private:
    std::uint32_t budget_;
    std::uint32_t used_ = 0; // owner: machine thread
};

// A block taken from the heap; given back when it goes out of scope.
class HeapBlock {
  public:
    HeapBlock() = default;
    HeapBlock(HeapBlock&& other) noexcept;
    HeapBlock& operator=(HeapBlock&& other) noexcept;
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    ~HeapBlock();

    std::span<std::uint8_t> bytes() { return bytes_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

  private:
    friend HeapBlock heap_get(std::uint32_t size);
    std::vector<std::uint8_t> bytes_;
    Heap* heap_ = nullptr;
};

HeapBlock heap_get(std::uint32_t size); // run-time error 203 when it cannot be had
std::uint32_t mem_avail();

} // namespace vorlane
