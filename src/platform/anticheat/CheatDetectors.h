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
    // Off silences both until switched on again, which re-baselines them.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static void Tick();

    static int AddSpeedHackListener(std::function<void()> listener);
    static void RemoveSpeedHackListener(int id);
    static int AddTimeCheatingListener(std::function<void()> listener);
    static void RemoveTimeCheatingListener(int id);

    static SpeedHackDetector& Speed();
    static TimeCheatingDetector& Clock();
};

}  // namespace vc::anticheat
