#include "platform/heap.h"

#include "platform/machine.h"
#include "platform/pc.h"

namespace vorlane {

bool Heap::take(std::uint32_t bytes) {
    const std::uint32_t size = granule(bytes);
    if (size > budget_ - used_) {
        return false;
    }
    used_ += size;
    return true;
}

void Heap::give(std::uint32_t bytes) { used_ -= granule(bytes); }

HeapBlock::HeapBlock(HeapBlock&& other) noexcept
    : bytes_(std::move(other.bytes_)), heap_(other.heap_) {
    other.heap_ = nullptr;
}

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
    if (this != &other) {
        if (heap_ != nullptr) {
            heap_->give(static_cast<std::uint32_t>(bytes_.size()));
        }
        bytes_ = std::move(other.bytes_);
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

std::uint32_t mem_avail() { return machine().heap.free_bytes(); }

} // namespace vorlane
