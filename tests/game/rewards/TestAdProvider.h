#pragma once
#include <string>
#include <vector>

#include "game/sdk/VTMediation.h"
#include "game/sdk/VTMediationSdk.h"
#include "platform/engine/Notification.h"

namespace vc::test {

// A rewarded-advert provider the test drives: it is the running mediation while it lives, keeps
// every request it hears and ends one when the test says how.
class TestAdProvider final : public game::VTMediationSdk {
public:
    struct Request {
        game::AdCallback callback;
        std::string placement;
        std::string argString;
        int argInt = 0;
    };

    TestAdProvider() {
        current_ = this;
        subscription_ =
            game::VTMediation::ShowRV.AddScoped([this](const game::AdCallback& callback, const std::string& placement,
                                                       const std::string& argString, int argInt) {
                requests.push_back(Request{callback, placement, argString, argInt});
            });
    }
    ~TestAdProvider() override {
        if (current_ == this) current_ = nullptr;
    }
    TestAdProvider(const TestAdProvider&) = delete;
    TestAdProvider& operator=(const TestAdProvider&) = delete;

    bool IsInterstitialReady() const override { return false; }
    bool IsRewardedAdReady() const override { return rewardedReady; }
    bool IsBannerAdReady() const override { return false; }

    // Ends the last request with a status: "success" when watched to the end, "fail" otherwise.
    void Finish(const std::string& status) {
        const Request request = requests.back();
        request.callback(status, request.argString, request.argInt);
    }

    bool rewardedReady = true;
    std::vector<Request> requests;

private:
    engine::ScopedSubscription subscription_;
};

}  // namespace vc::test
