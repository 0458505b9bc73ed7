#pragma once
// Memory for many small objects of one size, handed out side by side in the order they are made,
// so that a pass over them walks memory in order rather than hopping through the heap. Freed
// blocks are kept for the next of their size; the memory itself is never given back.
#include <cstddef>

namespace eng {

// Under the address sanitiser every block comes from the general heap, so that a use after free
// is still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBlocksPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kBlocksPooled = false;
#else
inline constexpr bool kBlocksPooled = true;
#endif
#else
inline constexpr bool kBlocksPooled = true;
#endif

class BlockPool {
public:
    // `size` and `alignment` are a block's; alignment is a power of two.
    BlockPool(std::size_t size, std::size_t alignment);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* take();
    void give(void* block) noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    void refill();

    std::size_t size_;
    std::size_t alignment_;
    FreeBlock* free_ = nullptr;
};

// The pool for blocks of up to `size` bytes aligned to at most 16, or null for sizes the pools
// leave to the general heap. The pools live until the program ends.
BlockPool* smallBlockPool(std::size_t size);

}  // namespace eng
