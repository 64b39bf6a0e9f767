#pragma once
// Mesa keeps a few blocks from one-time driver set-up until the process ends, allocated from
// code it unloads again (so no leak suppression can name them): SDL's first window (EGL and the
// driver load) and the first draw (the software rasteriser's set-up). Sanitized builds let the
// leak checker look away for exactly those calls; everything else stays checked.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VC_RENDER_HAS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VC_RENDER_HAS_ASAN 1
#endif
#if defined(VC_RENDER_HAS_ASAN) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define VC_RENDER_LSAN 1
#endif

namespace vc::render {

class DriverLeakScope {
public:
#if defined(VC_RENDER_LSAN)
    DriverLeakScope() { __lsan_disable(); }
    ~DriverLeakScope() { __lsan_enable(); }
#else
    // Written out (not defaulted) so a scope object never reads as an unused variable.
    DriverLeakScope() {}
#endif
    DriverLeakScope(const DriverLeakScope&) = delete;
    DriverLeakScope& operator=(const DriverLeakScope&) = delete;
};

}  // namespace vc::render
