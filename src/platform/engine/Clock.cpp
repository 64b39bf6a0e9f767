/*
 * Keeps one process-wide clock pointer in an atomic, so threads may read it while another installs
 * a different clock.
 */
#include "platform/engine/Clock.h"

#include <atomic>

namespace vc::engine {
namespace {
const SystemClock systemClock;
std::atomic<const Clock*> current{&systemClock};
}  // namespace

const Clock& Clock::Current() { return *current.load(); }

// An installed clock must outlive its use, since Current dereferences the raw pointer.
void Clock::SetCurrent(const Clock* clock) { current.store(clock != nullptr ? clock : &systemClock); }

Clock::WallTime SystemClock::WallNow() const { return std::chrono::system_clock::now(); }

double SystemClock::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace vc::engine
