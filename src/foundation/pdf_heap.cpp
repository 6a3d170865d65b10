/*
 * Raises two glibc malloc thresholds once per process, through a function-local static; with
 * another C library the call does nothing.
 */
#include "foundation/pdf_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kovaro {

void keepPdfPageBuffersInHeap()
{
#if defined(__GLIBC__)
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)done;
#endif
}

} // namespace kovaro
