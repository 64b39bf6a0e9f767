#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "platform/render/DriverHeap.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// A frame's worth of the driver's binning: many 64 KiB blocks, written, then all freed.
void AllocateAndFreeAFrameOfBins(std::size_t blocks) {
    constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;
    std::vector<void*> held;
    held.reserve(blocks);
    for (std::size_t i = 0; i < blocks; ++i) {
        void* block = std::malloc(kBlockBytes);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, kBlockBytes);
        held.push_back(block);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) std::free(*it);
}

}  // namespace

TEST(DriverHeap, AFramesFreedBinsStayInTheHeapForTheNext) {
#if defined(__GLIBC__) && defined(M_TRIM_THRESHOLD)
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's";
    vc::render::KeepFreedHeapForTheDriver();
    constexpr std::size_t kBlocks = 128;  // 8 MiB, a whole city's bins
    AllocateAndFreeAFrameOfBins(kBlocks);
    // What the heap could still hand back to the kernel: all of it was kept, none returned.
    const struct mallinfo2 info = mallinfo2();
    EXPECT_GE(info.keepcost, kBlocks * std::size_t{64} * 1024);
    EXPECT_LE(info.keepcost, static_cast<std::size_t>(vc::render::kKeptFreeHeap));
#else
    GTEST_SKIP() << "only glibc's heap gives freed memory back by itself";
#endif
}
