#include "bulkmemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kMaxGrow = size_t(1) << 20;
// Past this size a table is rare enough that holding its block is not worth it.
constexpr size_t kMostSpare = size_t(512) << 20;

// The big block kept between datasets. Trivially destructible, so a dataset that goes after
// the program's statics still finds it.
struct Spare
{
    std::mutex mutex;
    void *data = nullptr;
    size_t bytes = 0;
};

Spare &TheSpare()
{
#ifdef _WIN32
    // MinGW's mutex has no constant initialiser: made at the first use and never destroyed.
    static Spare *const spare = new Spare;
    return *spare;
#else
    static constinit Spare spare;
    return spare;
#endif
}

// The kept block when it holds at least `bytes`; its pages may still be there.
void *TakeSpare(size_t bytes, size_t &got)
{
    Spare &spare = TheSpare();
    const std::lock_guard lock(spare.mutex);
    if (!spare.data || spare.bytes < bytes)
        return nullptr;
    got = spare.bytes;
    return std::exchange(spare.data, nullptr);
}

// Keeps a big block, unless a larger one is kept: the other one is freed. Its pages are left
// for the kernel to take back lazily, so a block nobody takes again costs no memory anyone
// needs.
void OfferSpare(void *data, size_t bytes)
{
    if (bytes > kMostSpare) {
        std::free(data);
        return;
    }
#ifdef MADV_FREE
    madvise(data, bytes, MADV_FREE);
#endif
    Spare &spare = TheSpare();
    {
        const std::lock_guard lock(spare.mutex);
        if (spare.bytes < bytes || !spare.data) {
            std::swap(spare.data, data);
            spare.bytes = bytes;
        }
    }
    std::free(data);
}

// A big block, aligned to huge pages where the system has them. Windows's C library has no
// aligned_alloc (and its blocks could not go to free()), and there is nothing to align to.
void *AllocBig(size_t bytes)
{
#ifdef _WIN32
    return std::malloc(bytes);
#else
    return std::aligned_alloc(kHugePage, bytes);
#endif
}

} // namespace

void AdviseHugePages(void *data, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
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
    // The largest big block is offered for the next big table; the rest go.
    auto largest = m_blocks.end();
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
        if (it->bytes >= kHugePage && (largest == m_blocks.end() || it->bytes > largest->bytes))
            largest = it;
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
        if (it != largest)
            std::free(it->data);
    if (largest != m_blocks.end())
        OfferSpare(largest->data, largest->bytes);
}

void BulkMemory::Expect(size_t bytes)
{
    if (bytes > m_left)
        NewBlock(bytes);
}

void BulkMemory::NewBlock(size_t bytes)
{
    void *block = nullptr;
    if (bytes >= kHugePage) {
        bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        block = TakeSpare(bytes, bytes);
        if (!block) {
            block = AllocBig(bytes);
            if (block)
                AdviseHugePages(block, bytes);
        }
    } else {
        block = std::malloc(bytes);
    }
    if (!block)
        throw std::bad_alloc();
    m_blocks.push_back({block, bytes});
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
