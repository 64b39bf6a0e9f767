#include "platform/render/FrameFences.h"

#include <epoxy/gl.h>

namespace vc::render {
namespace {

// A driver that never signals (a lost context) must not freeze the game for good: after this
// long the frame goes ahead anyway.
constexpr GLuint64 kWaitLimitNanoseconds = 2'000'000'000;

GLsync AsSync(void* fence) { return static_cast<GLsync>(fence); }

}  // namespace

FrameFences::~FrameFences() {
    for (void*& fence : fences_) {
        if (fence != nullptr) glDeleteSync(AsSync(fence));
        fence = nullptr;
    }
}

void FrameFences::EndFrame() {
    // The slot is free after WaitForRoom; should a caller skip it, the old fence is waited on here.
    if (fences_[next_] != nullptr) WaitForRoom();
    fences_[next_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Starts the frame's drawing now rather than when the driver's queue fills.
    glFlush();
    next_ = (next_ + 1) % kFramesInFlight;
}

void FrameFences::WaitForRoom() {
    void*& oldest = fences_[next_];
    if (oldest == nullptr) return;
    const GLsync fence = AsSync(oldest);
    if (glClientWaitSync(fence, 0, 0) == GL_TIMEOUT_EXPIRED) {
        ++waits_;
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitLimitNanoseconds);
    }
    glDeleteSync(fence);
    oldest = nullptr;
}

int FrameFences::Pending() const {
    int pending = 0;
    for (void* fence : fences_) pending += fence != nullptr ? 1 : 0;
    return pending;
}

}  // namespace vc::render
