#pragma once

namespace vc::render {

// Mesa's software rasteriser bins each frame's triangles into blocks it mallocs while drawing and
// frees once the frame is rasterised: megabytes a frame for a whole city. By default glibc hands
// that much freed heap straight back to the kernel and page-faults it in again the next frame,
// which cost the drawing thread more than the binning itself. This keeps up to `kKeptFreeHeap`
// of freed heap for reuse instead. Called before the first context is made; harmless elsewhere.
void KeepFreedHeapForTheDriver();

inline constexpr int kKeptFreeHeap = 64 << 20;

}  // namespace vc::render
