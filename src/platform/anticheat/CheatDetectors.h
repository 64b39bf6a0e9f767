#pragma once
#include <functional>

#include "platform/anticheat/SpeedHackDetector.h"
#include "platform/anticheat/TimeCheatingDetector.h"

namespace vc::anticheat {

// The game's pair of detectors (speed and clock) with one switch: on while the game runs,
// off while an advert shows.
class CheatDetectors {
public:
    // Starts both detectors for the run; they tick from the engine's frame.
    static void Start();
    static void Stop();
    // Off silences both until switched on again, which re-baselines them (adverts).
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // While the app is in the background the monotonic clock may stop with the device
    // asleep; that gap must not count as a clock change.
    static void SetPaused(bool paused);
    static void Tick();

    static int AddSpeedHackListener(std::function<void()> listener);
    static void RemoveSpeedHackListener(int id);
    static int AddTimeCheatingListener(std::function<void()> listener);
    static void RemoveTimeCheatingListener(int id);

    static SpeedHackDetector& Speed();
    static TimeCheatingDetector& Clock();
};

}  // namespace vc::anticheat
