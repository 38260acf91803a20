#include "answermemory.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace appserver {

void KeepAnswerMemory()
{
#if defined(__GLIBC__)
    // Blocks below this come from the arenas, which keep them for reuse; above it a block is
    // rare enough to map on its own. Setting it also stops the allocator from moving it.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Free memory at an arena's top is handed back only past this much.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

} // namespace appserver
