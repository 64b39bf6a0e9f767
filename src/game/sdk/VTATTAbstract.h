#pragma once
#include "game/sdk/VTModuleChild.h"
#include "game/sdk/VTTrackingAutorization.h"

namespace vc::game {

// The base of the tracking-prompt modules: asked when the consent step starts, it answers
// whether the player allows tracking across apps.
template <class T>
class VTATTAbstract : public VTModuleChild<T> {
public:
    virtual void ShowATT() = 0;
    // Asks the platform; a platform without a prompt answers at once.
    virtual void Request() = 0;

    void InitializeCallbacks() override {
        this->callbacks.push_back(VTTrackingAutorization::ATTInitialisation.AddScoped([this] {
            this->Log("Start Initializing");
            this->Initialize();
        }));
    }
    void Initialize() override { Request(); }

    void ATTAnswered(bool result) {
        if (result) {
            this->Log("Initialization Completed !");
        } else {
            this->LogError("Initialization Failed !");
        }
        VTTrackingAutorization::AttInitialized(result);
    }
};

}  // namespace vc::game
