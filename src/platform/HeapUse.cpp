#include "platform/HeapUse.h"

#include <malloc.h>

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

}  // namespace plat
