/*
 * Tunes glibc's heap and the kernel's paging; each function does nothing where the platform lacks
 * the call.
 */
#include "platform/HeapUse.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {

void KeepLargeBlocksMapped(bool keep) {
#ifdef __GLIBC__
    // Setting the thresholds also switches off their moving with each free.
    mallopt(M_MMAP_THRESHOLD, keep ? 128 * 1024 : 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, keep ? 128 * 1024 : 64 * 1024 * 1024);
#else
    (void)keep;
#endif
}

void ReturnFreeHeapMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void BackPagesNow(void* block, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Start rounds up and end rounds down, so just the pages wholly inside the block are touched.
    // With 4096-byte pages, 10000 bytes at address 5000 give 8192 to 12288, one page.
    uintptr_t start = (uintptr_t(block) + page - 1) & ~(page - 1), end = (uintptr_t(block) + bytes) & ~(page - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

}  // namespace plat
