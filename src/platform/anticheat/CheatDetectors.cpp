/*
 * Holds one process-wide pair of detectors plus three flags. The setters change a flag and then
 * call Apply, which keeps both detectors running only while started, enabled and not paused. Ticks
 * and listener calls go straight to the pair.
 */
#include "platform/anticheat/CheatDetectors.h"

namespace vc::anticheat {
namespace {
struct Pair {
    SpeedHackDetector speed;
    TimeCheatingDetector clock;
    bool started = false;
    bool enabled = true;
    bool paused = false;
};

// Built on first use, so listeners can be added before Start.
Pair& Shared() {
    static Pair pair;
    return pair;
}

// Re-applying unchanged flags keeps the baselines, because StartDetection returns early on a
// running detector. Switching on while paused starts nothing: the later SetPaused(false) does,
// with new baselines.
void Apply() {
    Pair& pair = Shared();
    if (pair.started && pair.enabled && !pair.paused) {
        pair.speed.StartDetection();
        pair.clock.StartDetection();
    } else {
        pair.speed.StopDetection();
        pair.clock.StopDetection();
    }
}
}  // namespace

void CheatDetectors::Start() {
    Shared().started = true;
    Apply();
}

void CheatDetectors::Stop() {
    Shared().started = false;
    Apply();
}

void CheatDetectors::SetEnabled(bool enabled) {
    Shared().enabled = enabled;
    Apply();
}

bool CheatDetectors::IsEnabled() { return Shared().enabled; }

void CheatDetectors::SetPaused(bool paused) {
    Shared().paused = paused;
    Apply();
}

void CheatDetectors::Tick() {
    Pair& pair = Shared();
    pair.speed.Tick();
    pair.clock.Tick();
}

int CheatDetectors::AddSpeedHackListener(std::function<void()> listener) {
    return Shared().speed.AddDetectedListener(std::move(listener));
}
void CheatDetectors::RemoveSpeedHackListener(int id) { Shared().speed.RemoveDetectedListener(id); }
int CheatDetectors::AddTimeCheatingListener(std::function<void()> listener) {
    return Shared().clock.AddDetectedListener(std::move(listener));
}
void CheatDetectors::RemoveTimeCheatingListener(int id) { Shared().clock.RemoveDetectedListener(id); }

SpeedHackDetector& CheatDetectors::Speed() { return Shared().speed; }
TimeCheatingDetector& CheatDetectors::Clock() { return Shared().clock; }

}  // namespace vc::anticheat
