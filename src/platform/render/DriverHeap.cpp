#include "platform/render/DriverHeap.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace vc::render {

void KeepFreedHeapForTheDriver() {
#if defined(__GLIBC__) && defined(M_TRIM_THRESHOLD)
    // Setting the trim threshold also stops glibc from moving it on its own; the driver's blocks
    // stay below the mmap threshold, so they come from the heap this governs.
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
#endif
}

}  // namespace vc::render
