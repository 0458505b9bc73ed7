/*
 * Keeps equal-sized blocks in a linked list threaded through the free blocks themselves, so a free
 * block costs no extra memory. Taking pops the head; when the list is empty, a chunk of 64 blocks
 * is allocated and pushed block by block through the same path that returns use. Nothing here
 * locks, so a pool must not be used from two threads at once.
 */
#include "engine/core/BlockPool.h"

#include <algorithm>
#include <array>
#include <new>

namespace eng {

namespace {

constexpr std::size_t kBlocksPerChunk = 64;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestSmall = 512;

}  // namespace

// A block must hold the free-list link and keep its neighbours in the chunk aligned, so the size
// is rounded up: 20 bytes at alignment 16 become 35 / 16 * 16 = 32.
BlockPool::BlockPool(std::size_t size, std::size_t alignment)
    : size_((std::max(size, sizeof(FreeBlock)) + alignment - 1) / alignment * alignment), alignment_(alignment) {}

void* BlockPool::take() {
    if (!kBlocksPooled) return ::operator new(size_, std::align_val_t(alignment_));
    if (!free_) refill();
    FreeBlock* block = free_;
    free_ = block->next;
    return block;
}

void BlockPool::give(void* block) noexcept {
    if (!kBlocksPooled) return ::operator delete(block, std::align_val_t(alignment_));
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_;
    free_ = b;
}

void BlockPool::refill() {
    auto* chunk = static_cast<std::byte*>(::operator new(size_ * kBlocksPerChunk, std::align_val_t(alignment_)));
    // Pushed last first, so that blocks are taken in address order.
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) give(chunk + i * size_);
}

BlockPool* smallBlockPool(std::size_t size) {
    if (size == 0 || size > kLargestSmall) return nullptr;
    // Made once and never destroyed: a component may outlive any static in the program.
    static auto* pools = [] {
        auto* p = new std::array<BlockPool*, kLargestSmall / kGrain>;
        for (std::size_t i = 0; i < p->size(); ++i) (*p)[i] = new BlockPool((i + 1) * kGrain, kGrain);
        return p;
    }();
    // Sizes 1 to 16 share pool 0, 17 to 32 pool 1, and 497 to 512 pool 31.
    return (*pools)[(size - 1) / kGrain];
}

}  // namespace eng
