#pragma once
#include <fmt/format.h>

#include "game/sdk/LocalisationUtils.h"
#include "game/sdk/VTModuleChild.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/sdk/VTTrackingAutorization.h"

namespace vc::game {

// The remote value that picks the consent dialog.
inline constexpr const char* kGdprTypeKey = "GdprType";

// The base of the consent-dialog modules: the one the remote "GdprType" selects asks the
// player where the law applies (or where the place is unknown), and reports the answer.
template <class T>
class VTGdprAbstract : public VTModuleChild<T> {
public:
    // The "GdprType" value that selects this module.
    virtual int GdprType() const = 0;
    virtual void ShowGDPR() = 0;
    virtual void InitializeSdk() = 0;

    void InitializeCallbacks() override {
        initSubscription_ = VTTrackingAutorization::GDPRInitialisation.AddScoped([this] { this->Initialize(); });
    }

    void Initialize() override {
        if (!HasToBeInitialized()) return;
        this->Log("Start Initializing...");
        InitializeSdk();
        if (VTTrackingAutorization::isGDPRAlreadyAnswered && VTTrackingAutorization::isGDPRCompliant) {
            this->Log("GDPR already responded - Accepted : True");
            GDPRAnswered(true);
            return;
        }
        if (LocalisationUtils::isGDPRApplied(VTTrackingAutorization::location.value_or(Location{}))) {
            ShowGDPR();
            return;
        }
        this->Log("No need for GDPR");
        GDPRAnswered(true);
    }

    bool HasToBeInitialized() {
        const int type = VTRemoteConfig::GetIntValue(kGdprTypeKey);
        const bool known = type == 0 || type == 1;
        if (type == GdprType() || (AsksForUnknownTypes() && !known)) return true;
        // The other dialog's turn is the everyday case; only a value no dialog answers to is
        // worth a warning.
        const std::string line = fmt::format("Remote config set to {} ! = no implementation", type);
        if (known) {
            this->Log(line);
        } else {
            this->LogWarning(line);
        }
        RemoveInit();
        return false;
    }
    void RemoveInit() { initSubscription_.Reset(); }

    // Only the first answer counts: a dialog answers once per run.
    virtual void GDPRAnswered(bool isGDPRCompliant) {
        if (answered_) return;
        answered_ = true;
        // A refusal is the player's answer, not a fault of the module: a plain line.
        this->Log(isGDPRCompliant ? "Initialization Completed !" : "Initialization Failed !");
        VTTrackingAutorization::GDPRInitialized(isGDPRCompliant);
        this->Log("Result : ");
        this->Log(std::string("   - Is GDPR Compliant ? : ") +
                  (VTTrackingAutorization::isGDPRCompliant ? "True" : "False"));
        this->Log("   - IAB Compliance string : " + VTTrackingAutorization::TcfV2String);
    }

protected:
    // A "GdprType" that selects no module would leave the consent step unfinished, and with it
    // adverts and analytics; the module that answers true here asks in its place.
    virtual bool AsksForUnknownTypes() const { return false; }

private:
    engine::ScopedSubscription initSubscription_;
    bool answered_ = false;
};

}  // namespace vc::game
