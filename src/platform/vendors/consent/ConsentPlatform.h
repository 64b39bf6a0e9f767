#pragma once
#include <functional>
#include <string>

namespace vc::vendors {

// The player's answer in the consent dialog.
enum class ConsentAnswer { FullApproval, PartialApproval, Refusal, SaleAllowed, SaleDenied, NoAnswer };

const char* ConsentAnswerName(ConsentAnswer answer);

// The consent-management platform the game's consent module drives: started with its asset
// key, it asks the player (a dialog of its own), may offer an edit screen for an earlier
// answer, and keeps the consent string of the answer. Answers and errors come back through the
// handlers, on the main thread, some frames after the call.
class ConsentPlatform {
public:
    virtual ~ConsentPlatform() = default;

    virtual std::string Name() const = 0;
    // False with a reason in the log when it cannot start (no asset key).
    virtual bool Start(const std::string& assetKey) = 0;
    virtual void Ask() = 0;
    virtual bool HasEditScreen() const = 0;
    virtual void Edit() = 0;
    // The IAB TCF v2 string of the last answer; empty before one.
    virtual std::string ConsentString() const = 0;

    std::function<void(ConsentAnswer)> onAskComplete;
    std::function<void(ConsentAnswer)> onEditComplete;
    std::function<void(int code, const std::string& description)> onError;
};

}  // namespace vc::vendors
