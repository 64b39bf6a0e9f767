#pragma once

namespace vc::game {

// The SDK layer's start at the first scene: each module on a scene object of its own, in the
// order of the start-up chain. The remote configuration's fetch ends with
// VTRemoteConfig::OnValueFetched, which starts the tracking authorisation; its end starts
// analytics, mediation and attribution.
class VTSdk {
public:
    static void Start();
    // The next Start() is the process's first again (tests).
    static void ForgetProcessState();
};

}  // namespace vc::game
