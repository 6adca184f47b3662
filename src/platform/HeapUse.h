#pragma once
#include <cstddef>
// How the C heap holds the program's memory: pictures are large and many are
// freed again once they live in textures or are no longer shown.

namespace plat {

// keep: blocks of 128 KB and more each get a mapping of their own, given
// back to the system as soon as they are freed. (By default glibc raises
// that limit after the first such block is freed, and later pictures then
// land in the heap, where freeing them leaves holes that stay resident.)
// For loading, when many large pictures are made and some soon freed.
// !keep: blocks up to 32 MB come from the heap, which keeps freed memory for
// reuse: frames that allocate large buffers each time then touch no new pages.
void KeepLargeBlocksMapped(bool keep);
// Gives the free pages of every heap (all threads' arenas) back to the system.
void ReturnFreeHeapMemory();
// Has the system back the whole pages of a block about to be written in one
// call, instead of one page fault per page as it is first touched. Only a
// hint: where the system cannot, the pages come as they are touched.
void BackPagesNow(void* block, size_t bytes);

}  // namespace plat
