/*
 * Hands out column memory by moving a pointer through large blocks, all freed together when the
 * resource is destroyed. do_allocate takes aligned pieces from the current block (m_next, m_left)
 * and calls NewBlock when it runs short, doubling the fallback block size each time. Expect lets a
 * caller get one block big enough in advance. Blocks of 2 MiB or more are rounded up to whole 2
 * MiB, aligned to it, and advised as huge pages. do_deallocate only takes back the most recent
 * allocation.
 */
#include "bulkmemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kMaxGrow = size_t(1) << 20;

} // namespace

void AdviseHugePages(void *data, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Rounds the start up and the end down to 2 MiB boundaries, so only whole pages are advised:
    // begin 0x1F0000 with 0x400000 bytes gives first 0x200000 and last 0x400000, which is one
    // page.
    const std::uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t last = (begin + bytes) / kHugePage * kHugePage;
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

BulkMemory::~BulkMemory()
{
    for (void *block : m_blocks)
        std::free(block);
}

void BulkMemory::Expect(size_t bytes)
{
    // What is left of the old block is abandoned, not freed, until the destructor runs.
    if (bytes > m_left)
        NewBlock(bytes);
}

void BulkMemory::NewBlock(size_t bytes)
{
    void *block = nullptr;
    if (bytes >= kHugePage) {
        // aligned_alloc needs a size that is a multiple of the alignment, so 3 MiB becomes 4 MiB.
        bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        block = std::aligned_alloc(kHugePage, bytes);
        if (block)
            AdviseHugePages(block, bytes);
    } else {
        block = std::malloc(bytes);
    }
    if (!block)
        throw std::bad_alloc();
    m_blocks.push_back(block);
    m_next = static_cast<char *>(block);
    m_left = bytes;
}

void *BulkMemory::do_allocate(size_t bytes, size_t alignment)
{
    auto aligned = [&] {
        const auto at = reinterpret_cast<std::uintptr_t>(m_next);
        return size_t((alignment - at % alignment) % alignment);
    };
    if (m_next == nullptr || aligned() + bytes > m_left) {
        // Adding alignment leaves room for the padding whatever the new block's address; m_grow
        // goes 4096, 8192 and so on, up to 1 MiB.
        NewBlock(std::max(bytes + alignment, m_grow));
        m_grow = std::min(m_grow * 2, kMaxGrow);
    }
    const size_t pad = aligned();
    char *p = m_next + pad;
    m_next = p + bytes;
    m_left -= pad + bytes;
    return p;
}

void BulkMemory::do_deallocate(void *p, size_t bytes, size_t)
{
    // The last allocation can be taken back (a vector that grows in place at the top); the rest
    // is freed with the whole.
    if (static_cast<char *>(p) + bytes == m_next) {
        m_next = static_cast<char *>(p);
        m_left += bytes;
    }
}

} // namespace platform
