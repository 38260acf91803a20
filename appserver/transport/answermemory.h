#pragma once

namespace appserver {

// Tells the C library's allocator to keep memory it is given back for the next request instead
// of returning it to the system at once. A search answer of a thousand items goes through
// several buffers of a few hundred kilobytes; by default each one is mapped afresh (and its
// pages faulted in one by one) on every request, which made a worker thread's search half again
// as slow as the same search on a thread that had reused its memory. Memory a worker freed is
// kept up to a bound per arena; for the whole process, at start.
void KeepAnswerMemory();

} // namespace appserver
