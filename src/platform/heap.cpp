/*
 * Counts requests against a fixed budget, while the bytes themselves live in the vector of a
 * HeapBlock. The block keeps the size asked for, and take and give both round it with granule, so
 * charge and refund match: 13 bytes cost 16 and return 16.
 */
#include "platform/heap.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/pc.h"

namespace vorlane {

bool Heap::take(std::uint32_t bytes) {
    const std::uint64_t size = granule(bytes);
    if (size > free_bytes()) {
        return false;
    }
    // The cast loses nothing, since size is at most free_bytes(), a 32-bit number.
    used_ += static_cast<std::uint32_t>(size);
    return true;
}

void Heap::give(std::uint32_t bytes) {
    // Only blocks that were taken come back, so the granule is part of used_.
    used_ -= static_cast<std::uint32_t>(std::min<std::uint64_t>(granule(bytes), used_));
}

HeapBlock::HeapBlock(HeapBlock&& other) noexcept
    : bytes_(std::move(other.bytes_)), heap_(other.heap_) {
    // The charge moves with the bytes; a source that kept its heap pointer would refund again when
    // destroyed.
    other.heap_ = nullptr;
}

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
    if (this != &other) {
        if (heap_ != nullptr) {
            heap_->give(static_cast<std::uint32_t>(bytes_.size()));
        }
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
        heap_ = other.heap_;
        other.heap_ = nullptr;
    }
    return *this;
}

HeapBlock::~HeapBlock() {
    if (heap_ != nullptr) {
        heap_->give(static_cast<std::uint32_t>(bytes_.size()));
    }
}

HeapBlock heap_get(std::uint32_t size) {
    Machine& m = machine();
    if (!m.heap.take(size)) {
        run_error(203);
    }
    HeapBlock block;
    block.bytes_.assign(size, 0);
    block.heap_ = &m.heap;
    return block;
}

std::uint32_t mem_avail() {
    return machine().heap.free_bytes();
}

} // namespace vorlane
