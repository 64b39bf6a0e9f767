#pragma once
#include <memory>
#include <optional>

#include "game/sdk/VTGdprAbstract.h"
#include "platform/uikit/Canvas.h"

namespace vc::uikit {
class Button;
class Element;
}  // namespace vc::uikit

namespace vc::game {

// The consent dialog drawn by the game itself, selected by "GdprType" 0: a first page with the
// question and a second with the details, both ending in a button that agrees. It lies on a
// canvas of its own above the game's interface while it is shown.
class VTCustomGDPR final : public VTGdprAbstract<VTCustomGDPR> {
public:
    VTCustomGDPR();
    ~VTCustomGDPR() override;

    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "BX CUSTOM GDPR"; }
    int GdprType() const override { return 0; }
    void ShowGDPR() override;
    void InitializeSdk() override {}
    void InitializeCallbacks() override;

    void OnClickSettings();
    void ValidateGDPR();

    // A run with nobody at the screen (headless) answers at once with this, when set.
    static inline std::optional<bool> headlessAnswer;

    uikit::Canvas& canvas() { return *canvas_; }
    uikit::Element* GPDR = nullptr;
    uikit::Element* firstFrame = nullptr;
    uikit::Element* secondFrame = nullptr;
    uikit::Button* PlayButton = nullptr;
    uikit::Button* AgreeButton = nullptr;
    uikit::Button* SettingsButton = nullptr;

protected:
    VTLogArea LogArea() const override { return VTLogArea::GDPR; }
    bool AsksForUnknownTypes() const override { return true; }

private:
    void BuildDialog();

    std::unique_ptr<uikit::Canvas> canvas_;
};

}  // namespace vc::game
