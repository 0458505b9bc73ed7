// The pools that keep components and objects side by side in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/BlockPool.h"

namespace {

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(BlockPool, HandsOutAlignedBlocksSideBySideInTheOrderTaken) {
    if (!eng::kBlocksPooled) GTEST_SKIP() << "blocks come from the general heap under the address sanitiser";
    eng::BlockPool pool(40, 64);  // rounded up to a block of 64
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i) blocks.push_back(pool.take());  // more than one chunk
    int sideBySide = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(address(blocks[i]) % 64, 0u) << "block " << i;
        if (i > 0 && address(blocks[i]) == address(blocks[i - 1]) + 64) ++sideBySide;
    }
    // Only where one chunk ends and the next begins may a block stand elsewhere.
    EXPECT_GE(sideBySide, 196);
    for (void* b : blocks) pool.give(b);
}

TEST(BlockPool, ABlockGivenBackIsTheNextTakenAndNoneIsHandedOutTwice) {
    if (!eng::kBlocksPooled) GTEST_SKIP() << "blocks come from the general heap under the address sanitiser";
    eng::BlockPool pool(24, 8);
    std::set<void*> live;
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(live.insert(pool.take()).second);
    void* freed = *live.begin();
    live.erase(freed);
    pool.give(freed);
    EXPECT_EQ(pool.take(), freed);
}

TEST(SmallBlockPools, OnePoolPerSixteenBytesUpToHalfAKilobyte) {
    struct Case {
        std::size_t size, sameAs;  // sameAs 0: no pool
    };
    const Case cases[] = {{0, 0}, {1, 16}, {16, 1}, {17, 32}, {32, 17}, {500, 512}, {512, 497}, {513, 0}, {4096, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        eng::BlockPool* pool = eng::smallBlockPool(c.size);
        if (c.sameAs == 0) {
            EXPECT_EQ(pool, nullptr);
            continue;
        }
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool, eng::smallBlockPool(c.sameAs));
        EXPECT_NE(pool, eng::smallBlockPool(c.size + 16 <= 512 ? c.size + 16 : c.size - 16));
    }
}

}  // namespace
