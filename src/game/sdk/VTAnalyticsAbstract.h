#pragma once
#include <fmt/format.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/sdk/VTAnalytics.h"
#include "game/sdk/VTModuleChild.h"

namespace vc::game {

// "Start", "Complete", "Fail".
std::string_view LevelStatusName(LevelStatus status);
// The fields of a design event as readable text: "{a=1, b=2}".
std::string DesignFieldsText(const DesignEventFields& fields);

// The base of every analytics module: it hears the facade's four kinds of events and delivers
// them itself once it is initialised; until then each event waits in the module's pool, in the
// order raised, and the pool is sent when the initialisation reports success.
template <class T>
class VTAnalyticsAbstract : public VTModuleChild<T> {
public:
    // A module that never initialises (tracking refused) would pool for the whole run; past
    // this many postponed events the oldest goes, so a long session cannot grow without bound.
    static constexpr std::size_t kMaxPooledEvents = 2000;

    // The module's own delivery of each kind.
    virtual void ProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                                  int score) = 0;
    virtual void DesignEventSimple(const std::string& eventId, float eventValue) = 0;
    virtual void DesignEventDictio(const std::string& eventId, const DesignEventFields& customFields,
                                   float eventValue) = 0;
    virtual void AdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                         const std::string& adPlacement) = 0;

    void InitializeCallbacks() override {
        this->callbacks.push_back(
            VTAnalytics::Initialisation.AddScoped([this] { this->Log("Initialization started"); }));
        this->callbacks.push_back(VTAnalytics::Initialisation.AddScoped([this] { this->Initialize(); }));
        this->callbacks.push_back(VTAnalytics::ProgressionEvent.AddScoped(
            [this](LevelStatus status, std::string level, std::string subLevel, int score) {
                SendProgression(status, level, subLevel, score);
            }));
        this->callbacks.push_back(VTAnalytics::DesignEventSimple.AddScoped(
            [this](std::string eventId, float value) { SendDesign(eventId, value); }));
        this->callbacks.push_back(VTAnalytics::DesignEventDictio.AddScoped(
            [this](std::string eventId, DesignEventFields fields, float value) {
                SendDesignDictio(eventId, fields, value);
            }));
        this->callbacks.push_back(VTAnalytics::AdEvent.AddScoped(
            [this](AdAction action, AdType type, std::string network, std::string placement) {
                SendAdEvent(action, type, network, placement);
            }));
    }

    void SendProgression(LevelStatus status, const std::string& level, const std::string& subLevel, int score) {
        if (!isInit) {
            Pool([=, this] { SendProgression(status, level, subLevel, score); });
            return;
        }
        this->Log(fmt::format("Progression Event triggered : {{ {} ; {} ; {} ; {}}}", LevelStatusName(status), level,
                              subLevel, score));
        ProgressionEvent(status, level, subLevel, score);
    }

    void SendDesign(const std::string& eventId, float eventValue) {
        if (!isInit) {
            // Every start pools the events raised before consent: a plain line, not a warning.
            this->Log("Simple Design Event added to pool : module has not been initialized !\n");
            Pool([=, this] { SendDesign(eventId, eventValue); });
            return;
        }
        this->Log(fmt::format("Design Event triggered : {{{} ; {}}}", eventId, eventValue));
        DesignEventSimple(eventId, eventValue);
    }

    void SendDesignDictio(const std::string& eventId, const DesignEventFields& customFields, float eventValue) {
        if (!isInit) {
            Pool([=, this] { SendDesignDictio(eventId, customFields, eventValue); });
            return;
        }
        this->Log(fmt::format("Design Event triggered : {{{} ; {} ; {}}}", eventId, DesignFieldsText(customFields),
                              eventValue));
        DesignEventDictio(eventId, customFields, eventValue);
    }

    void SendAdEvent(AdAction adAction, AdType adType, const std::string& adSdkName, const std::string& adPlacement) {
        if (!isInit) {
            Pool([=, this] { SendAdEvent(adAction, adType, adSdkName, adPlacement); });
            return;
        }
        this->Log(fmt::format("Ad Event triggered : {{{} ; {} ; {} ; {}}}", AdActionName(adAction), AdTypeName(adType),
                              adSdkName, adPlacement));
        AdEvent(adAction, adType, adSdkName, adPlacement);
    }

    void InitializationCompleted(bool result) {
        if (isInit) return;
        this->Log(fmt::format("Initialization Completed with result :{} !", result ? "True" : "False"));
        isInit = result;
        SendAllPoolEvents(result);
    }

    // A failed initialisation keeps the pool: the events are not lost, only not sent.
    void SendAllPoolEvents(bool moduleInitialized) {
        if (!moduleInitialized) return;
        // Taken out first, so a send that pools again (it cannot while initialised) or raises
        // a new event never runs into the list being walked.
        std::deque<std::function<void()>> pooled = std::move(_poolEvents);
        _poolEvents.clear();
        for (const std::function<void()>& send : pooled) send();
    }

    bool IsInitialised() const { return isInit; }
    std::size_t PooledEvents() const { return _poolEvents.size(); }

protected:
    void Pool(std::function<void()> send) {
        if (_poolEvents.size() >= kMaxPooledEvents) {
            if (!poolFullTold_) this->LogWarning("The event pool is full: the oldest events are dropped");
            poolFullTold_ = true;
            _poolEvents.pop_front();
        }
        _poolEvents.push_back(std::move(send));
    }

    std::deque<std::function<void()>> _poolEvents;
    bool isInit = false;

private:
    bool poolFullTold_ = false;
};

}  // namespace vc::game
