#pragma once
#include "game/sdk/VTATTAbstract.h"

namespace vc::game {

// The tracking prompt of this build's platform, which has none: tracking needs no prompt and
// the answer is yes at once.
class VTTrackingPrompt final : public VTATTAbstract<VTTrackingPrompt> {
public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "ATT"; }
    void ShowATT() override {}
    void Request() override {
        this->Log("Current platform : Android - No need for ATT");
        ATTAnswered(true);
    }

protected:
    VTLogArea LogArea() const override { return VTLogArea::ATT; }
};

}  // namespace vc::game
