#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace vc::render {

// Keeps the CPU at most a fixed number of frames ahead of the GPU. Nothing else makes a frame
// wait for the ones before it without a blocking swap (offscreen, or vsync off), and then the
// driver queues frame after frame, holding each one's buffers: memory grows without bound.
// A fence marks the end of each frame's work; before a new frame starts, the CPU waits for the
// frame `kFramesInFlight` back to have finished. Needs the GL context it was made under.
class FrameFences {
public:
    static constexpr int kFramesInFlight = 2;

    FrameFences() = default;
    ~FrameFences();
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    // After a frame's last call (its swap): marks where its work ends and sends it on its way.
    void EndFrame();
    // Before the next frame's first call: waits until at most kFramesInFlight - 1 frames are
    // still being drawn.
    void WaitForRoom();

    // Frames ended whose fence is still held: never more than kFramesInFlight.
    int Pending() const;
    // Fences that were still unsignalled when waited on, over the fences' lifetime.
    std::int64_t Waits() const { return waits_; }

private:
    // GLsync handles, oldest at next_ once the ring is full.
    std::array<void*, kFramesInFlight> fences_{};
    std::size_t next_ = 0;
    std::int64_t waits_ = 0;
};

}  // namespace vc::render
