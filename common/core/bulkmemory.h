#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

namespace platform {

// Asks the kernel to back the whole 2 MiB pages inside [data, data + bytes) with huge pages
// when they are first touched. Only worth it for large buffers about to be filled; advice only.
void AdviseHugePages(void *data, size_t bytes);

// The memory of one DataSet's columns: handed out from a few large blocks and given back all
// at once when the dataset goes. A big table told its size ahead (Expect) gets one block, which
// the kernel may back with huge pages: touching fresh memory one 4 KiB page at a time costs
// more than decoding the rows that fill it. The largest block of a dataset that goes is kept
// (one in all, its pages left to the kernel to take back should memory run short) for the next
// big table, which so finds its pages already there.
class BulkMemory final : public std::pmr::memory_resource
{
public:
    BulkMemory() = default;
    ~BulkMemory() override;
    BulkMemory(const BulkMemory &) = delete;
    BulkMemory &operator=(const BulkMemory &) = delete;

    // Makes room for at least this many bytes in one block, unless the current one has it.
    void Expect(size_t bytes);

private:
    void *do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void *p, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override
    {
        return this == &other;
    }
    void NewBlock(size_t bytes);

    struct Block
    {
        void *data; // from std::malloc, or std::aligned_alloc when it is a big one
        size_t bytes;
    };
    std::vector<Block> m_blocks;
    char *m_next = nullptr;
    size_t m_left = 0;
    size_t m_grow = 4096; // the next block when none was announced; doubles up to a limit
};

} // namespace platform
