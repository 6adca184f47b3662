#include "platform/HeapUse.h"

#include <malloc.h>

namespace plat {

void KeepLargeBlocksMapped() {
#ifdef __GLIBC__
    // Setting the threshold also switches off its moving with each free.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void ReturnFreeHeapMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace plat
