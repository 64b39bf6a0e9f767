#include "game/ui/PausePanel.h"

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"

namespace vc::game {

void PausePanel::Open() {
    if (open_) return;
    open_ = true;
    timeScaleBefore_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
    // A drag of the camera or a held button must not carry on under the panel.
    engine::Input::CancelAll();
    if (panel != nullptr) panel->SetActive(true);
}

void PausePanel::Resume() {
    if (!open_) return;
    open_ = false;
    engine::Time::SetTimeScale(timeScaleBefore_);
    if (panel != nullptr) panel->SetActive(false);
}

void PausePanel::Quit() { engine::Application::Quit(); }

void PausePanel::Back() {
    if (open_) {
        Quit();
    } else {
        Open();
    }
}

void PausePanel::OnDisable() {
    if (!open_) return;
    open_ = false;
    engine::Time::SetTimeScale(timeScaleBefore_);
}

}  // namespace vc::game
