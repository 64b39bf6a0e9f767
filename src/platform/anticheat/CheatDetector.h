#pragma once
#include <functional>
#include <string_view>

#include "platform/anticheat/DetectionListeners.h"

namespace vc::anticheat {

// What every cheat detector shares: a switch, a check once per frame while switched on, and
// the listeners told of each detection. Switching on starts from the clocks' current
// readings, so nothing that happened while off (an advert, a pause) is ever reported.
class CheatDetector {
public:
    virtual ~CheatDetector() = default;

    // Starting while running does nothing.
    void StartDetection() {
        if (running_) return;
        running_ = true;
        Baseline();
    }
    void StopDetection() { running_ = false; }
    bool IsRunning() const { return running_; }

    // Called by the engine once per frame.
    void Tick() {
        if (running_) Check();
    }

    int AddDetectedListener(std::function<void()> listener) { return listeners_.Add(std::move(listener)); }
    void RemoveDetectedListener(int id) { listeners_.Remove(id); }
    // How many times it has fired.
    int DetectionCount() const { return detections_; }

protected:
    // Takes the clocks' current readings as the new starting point.
    virtual void Baseline() = 0;
    virtual void Check() = 0;
    // Counts the detection, logs the warning and tells the listeners.
    void ReportDetection(std::string_view warning);

private:
    DetectionListeners listeners_;
    bool running_ = false;
    int detections_ = 0;
};

}  // namespace vc::anticheat
