#pragma once
#include "game/core/MonoSingleton.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Element.h"

namespace vc::game {

// The pause panel. Esc, or a phone's back key, opens it over whatever is showing, and the game
// stands still under it (a time scale of 0: no physics step, no routine and no particle moves on,
// and the panel takes every press). RESUME closes it and the game goes on; QUIT, or the back key
// again, ends the game as a player closing it would, which saves first.
class PausePanel final : public MonoSingleton<PausePanel> {
public:
    uikit::Element* panel = nullptr;
    uikit::Button* resumeButton = nullptr;
    uikit::Button* quitButton = nullptr;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void Open();
    void Resume();
    // Asks the host to end the run; the panel stays up until it does.
    void Quit();
    // The back key: opens the panel, or quits when it is up already.
    void Back();
    bool IsOpen() const { return open_; }

    // A panel that goes while up (the scene is unloaded) gives the game its time back.
    void OnDisable() override;

private:
    float timeScaleBefore_ = 1.0f;
    bool open_ = false;
};

}  // namespace vc::game
