#pragma once
#include "game/core/MonoSingleton.h"

namespace vc::game {

// Measures the frame rate as the mean instantaneous rate over each update interval,
// scaled by the time scale. The tornado reads it to size its work to the device.
class SC_FPSCounter final : public MonoSingleton<SC_FPSCounter> {
public:
    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    float updateInterval = 0.5f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    // The last measured frame rate.
    float fps = 0;

    void Start() override;
    void Update() override;

    float GetCurrFps() const { return fps; }
};

}  // namespace vc::game
