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
// more than decoding the rows that fill it.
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

    std::vector<void *> m_blocks; // each from std::malloc or std::aligned_alloc
    char *m_next = nullptr;
    size_t m_left = 0;
    size_t m_grow = 4096; // the next block when none was announced; doubles up to a limit
};

} // namespace platform
