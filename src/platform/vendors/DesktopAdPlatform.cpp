/*
 * Simulates an ad-mediation platform with timers instead of a network. Interstitials and rewarded
 * adverts each have a slot that goes from empty to loading, ready, shown and back to empty;
 * showing_ holds the single full-screen advert, and banner_ runs on its own beside them. Requests
 * change state, draw on the screen or queue an event, and Update does the rest: it counts the
 * timers down and raises the notifications. Nothing finishes loading, closes or is reported unless
 * Update keeps being called.
 */
#include "platform/vendors/DesktopAdPlatform.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/vendors/DesktopAdCreatives.h"

namespace vc::vendors {
namespace {

// A mediation SDK key: 86 letters, digits, '-' or '_'.
constexpr std::size_t kSdkKeyLength = 86;

// Error codes of the kinds a mediation platform reports.
constexpr int kNoFill = 204;
constexpr int kInvalidKey = -5;
constexpr int kNotReady = -24;
constexpr int kAnotherShowing = -23;

const char* FormatText(bool interstitial) { return interstitial ? "INTER" : "REWARDED"; }

}  // namespace

DesktopAdPlatform::DesktopAdPlatform(DesktopAdSettings settings, std::uint32_t seed)
    : settings_(settings), random_(seed) {
    // The screen's callbacks keep a pointer to this object, which must therefore stay at one
    // address; the base class forbids copying. They only set a flag or queue an event, so no game
    // handler runs inside a click.
    screen_.onClose = [this] { CloseAdvert(); };
    screen_.onAdvertClicked = [this] {
        if (!showing_) return;
        const Format format = showing_->format;
        // Copied, because the advert may have closed by the time the event runs.
        const AdRecord record = showing_->record;
        Later([this, format, record] { EventsOf(format).OnAdClicked.Raise(record.adUnitIdentifier, record); });
    };
    screen_.onBannerClicked = [this] {
        if (!banner_ || !banner_->loaded) return;
        const AdRecord record = banner_->record;
        Later([this, record] { Banner.OnAdClicked.Raise(record.adUnitIdentifier, record); });
    };
}

DesktopAdPlatform::~DesktopAdPlatform() = default;

void DesktopAdPlatform::InitializeSdk() {
    // An invalid key doesn't stop the start: initialization is still reported, and each load then
    // fails with the invalid-key error.
    if (!sdkKeyValid()) {
        // The key is a secret of the build: its form is named, never the key.
        engine::Log::Error(fmt::format(
            "Desktop adverts: the SDK key is not a mediation key ({} letters, digits, '-' or '_'); no advert will "
            "load",
            kSdkKeyLength));
    }
    Later([this] {
        initialized_ = true;
        OnSdkInitialized.Raise(SdkConfiguration{ConsentDialogState::DoesNotApply});
    });
}

bool DesktopAdPlatform::sdkKeyValid() const {
    if (sdkKey_.size() != kSdkKeyLength) return false;
    // The cast is needed because isalnum is undefined for a negative char, which a non-ASCII byte
    // is where char is signed.
    return std::all_of(sdkKey_.begin(), sdkKey_.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_'; });
}

// Asked when a load's wait ends, not when it is requested, so a failing load takes as long as one
// that works.
bool DesktopAdPlatform::LoadsCanSucceed() const {
    return settings_.behaviour != DesktopAdBehaviour::Fail && sdkKeyValid();
}

float DesktopAdPlatform::LoadSeconds() const {
    return settings_.behaviour == DesktopAdBehaviour::Slow ? settings_.slowLoadSeconds : settings_.loadSeconds;
}

void DesktopAdPlatform::LoadInterstitial(const std::string& adUnitId) { Load(Format::Interstitial, adUnitId); }
void DesktopAdPlatform::LoadRewardedAd(const std::string& adUnitId) { Load(Format::Rewarded, adUnitId); }

bool DesktopAdPlatform::IsInterstitialReady(const std::string& adUnitId) const {
    return IsReady(Format::Interstitial, adUnitId);
}
bool DesktopAdPlatform::IsRewardedAdReady(const std::string& adUnitId) const {
    return IsReady(Format::Rewarded, adUnitId);
}

void DesktopAdPlatform::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
    Show(Format::Interstitial, adUnitId, placement);
}
void DesktopAdPlatform::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    Show(Format::Rewarded, adUnitId, placement);
}

// Only starts the countdown; AdvanceLoad decides the outcome. A format has one slot, so asking for
// a different unit replaces the one it held.
void DesktopAdPlatform::Load(Format format, const std::string& adUnitId) {
    Slot& slot = SlotOf(format);
    // An advert already ready, loading or on screen is not loaded twice.
    if (slot.state != SlotState::Empty && slot.adUnitId == adUnitId) return;
    slot.adUnitId = adUnitId;
    slot.state = SlotState::Loading;
    slot.loadLeft = LoadSeconds();
}

// A loaded advert counts as not ready while another is on screen, which matches the refusal in
// Show.
bool DesktopAdPlatform::IsReady(Format format, const std::string& adUnitId) const {
    const Slot& slot = SlotOf(format);
    return slot.state == SlotState::Ready && slot.adUnitId == adUnitId && !showing_;
}

// A refusal leaves the slot as it was, so a ready advert can still be shown later. On success the
// slot and showing_ are set at once, so a second call before the next Update is refused; only the
// events wait.
void DesktopAdPlatform::Show(Format format, const std::string& adUnitId, const std::string& placement) {
    Slot& slot = SlotOf(format);
    if (showing_ || slot.state != SlotState::Ready || slot.adUnitId != adUnitId) {
        const AdError error = showing_ ? AdError{kAnotherShowing, "another advert is on screen"}
                                       : AdError{kNotReady, "no advert of this unit is ready"};
        AdRecord record;
        record.adUnitIdentifier = adUnitId;
        record.format = FormatText(format == Format::Interstitial);
        record.placement = placement;
        Later([this, format, adUnitId, error, record] {
            EventsOf(format).OnAdDisplayFailed.Raise(adUnitId, error, record);
        });
        return;
    }
    slot.state = SlotState::Shown;
    slot.record.placement = placement;
    // Drawn only now, so the record raised by OnAdLoaded still carries a revenue of 0.
    slot.record.revenue = Revenue(slot.record.format);
    ShownAdvert shown;
    shown.format = format;
    shown.record = slot.record;
    shown.duration = format == Format::Interstitial ? settings_.interstitialSeconds : settings_.rewardedSeconds;
    showing_ = shown;

    const DesktopCreative& creative = DesktopCreativeAt(slot.card);
    screen_.ShowAdvert({format == Format::Interstitial ? "Advertisement" : "Rewarded advert", creative.title,
                        creative.tagline, creative.color});
    screen_.SetTimeLeft(shown.duration, 1.0f, format == Format::Rewarded);
    const AdRecord record = shown.record;
    Later([this, format, record] {
        EventsOf(format).OnAdDisplayed.Raise(record.adUnitIdentifier, record);
        EventsOf(format).OnAdRevenuePaid.Raise(record.adUnitIdentifier, record);
    });
}

// Leaves the closing to AdvanceShown, which treats it as ending early: no reward.
void DesktopAdPlatform::CloseAdvert() {
    if (showing_) showing_->closeAsked = true;
}

void DesktopAdPlatform::CreateBanner(const std::string& adUnitId, BannerPosition /*position*/) {
    // Only the bottom strip is drawn; the game asks for nothing else.
    BannerUnit unit;
    unit.adUnitId = adUnitId;
    // Replaces any earlier banner with its whole state, so the old strip must be taken down too.
    banner_ = unit;
    screen_.HideBanner();
    LoadBanner();
}

void DesktopAdPlatform::SetBannerBackgroundColor(const std::string& adUnitId, glm::vec4 color) {
    if (banner_ && banner_->adUnitId == adUnitId) screen_.SetBannerColor(color);
}

void DesktopAdPlatform::ShowBanner(const std::string& adUnitId) {
    // Repeated calls stop here; otherwise each would draw and report revenue for the same display.
    if (!banner_ || banner_->adUnitId != adUnitId || banner_->wanted) return;
    banner_->wanted = true;
    if (banner_->loaded) DisplayBanner();
}

void DesktopAdPlatform::HideBanner(const std::string& adUnitId) {
    if (!banner_ || banner_->adUnitId != adUnitId) return;
    // A loaded creative is kept, so the next ShowBanner displays it without a new load.
    banner_->wanted = false;
    screen_.HideBanner();
}

void DesktopAdPlatform::LoadBanner() {
    banner_->loading = true;
    banner_->loadLeft = LoadSeconds();
    banner_->shownFor = 0.0f;
}

void DesktopAdPlatform::DisplayBanner() {
    const DesktopCreative& creative = DesktopCreativeAt(banner_->card);
    screen_.ShowBanner(fmt::format("Ad: {} - {}", creative.title, creative.tagline));
    // Each display draws its own figure and reports it, be it the first, a refresh or a return
    // from hiding.
    banner_->record.revenue = Revenue("BANNER");
    const AdRecord record = banner_->record;
    Later([this, record] { Banner.OnAdRevenuePaid.Raise(record.adUnitIdentifier, record); });
}

void DesktopAdPlatform::Update(float unscaledSeconds) {
    const float seconds = std::max(unscaledSeconds, 0.0f);
    RunDue();
    AdvanceLoad(Format::Interstitial, seconds);
    AdvanceLoad(Format::Rewarded, seconds);
    AdvanceShown(seconds);
    AdvanceLateRewards(seconds);
    AdvanceBanner(seconds);
    // What the steps above made due (a close, a display) is heard in this frame too.
    RunDue();
}

void DesktopAdPlatform::RunDue() {
    // Handlers may make new requests, whose answers wait for the next pass.
    std::vector<std::function<void()>> now;
    // Without the swap, a handler queueing an event could reallocate the vector being walked.
    now.swap(due_);
    for (const std::function<void()>& event : now) event();
}

void DesktopAdPlatform::AdvanceLoad(Format format, float seconds) {
    Slot& slot = SlotOf(format);
    if (slot.state != SlotState::Loading) return;
    slot.loadLeft -= seconds;
    if (slot.loadLeft > 0.0f) return;
    // Copied, as a handler may ask for another unit and overwrite the slot.
    const std::string adUnitId = slot.adUnitId;
    if (!LoadsCanSucceed()) {
        // The state changes before the notification, so a handler can request a new load at once;
        // Load would ignore the same unit while the slot was still loading.
        slot.state = SlotState::Empty;
        EventsOf(format).OnAdLoadFailed.Raise(adUnitId, LoadError());
        return;
    }
    slot.state = SlotState::Ready;
    slot.record = NewRecord(FormatText(format == Format::Interstitial), adUnitId, slot.card);
    EventsOf(format).OnAdLoaded.Raise(adUnitId, slot.record);
}

void DesktopAdPlatform::AdvanceShown(float seconds) {
    if (!showing_) return;
    ShownAdvert& shown = *showing_;
    shown.elapsed += seconds;
    const bool rewarded = shown.format == Format::Rewarded;
    // With a duration of 10, an early close at 3 ends the advert at 3 without a reward; one set at
    // 12 never applies, and the advert runs to its end.
    const bool quitsEarly = settings_.behaviour == DesktopAdBehaviour::Early &&
                            settings_.earlyCloseSeconds < shown.duration &&
                            shown.elapsed >= settings_.earlyCloseSeconds;
    if (shown.closeAsked || quitsEarly) {
        Close(false);
        return;
    }
    if (shown.elapsed < shown.duration) {
        const float left = shown.duration - shown.elapsed;
        screen_.SetTimeLeft(left, shown.duration > 0.0f ? left / shown.duration : 0.0f, rewarded);
        return;
    }
    if (rewarded) screen_.ShowRewardEarned();
    Close(rewarded);
}

void DesktopAdPlatform::Close(bool rewardAfterwards) {
    // Works on a copy and clears showing_ and the slot before raising anything, so that a handler
    // can request the next advert straight away.
    const ShownAdvert shown = *showing_;
    showing_.reset();
    screen_.HideAdvert();
    Slot& slot = SlotOf(shown.format);
    slot.state = SlotState::Empty;
    AdFormatEvents& events = EventsOf(shown.format);
    const AdRecord& record = shown.record;
    const AdReward reward{"coins", 1};
    if (rewardAfterwards && settings_.behaviour == DesktopAdBehaviour::Slow) {
        // The network's reward arrives after the advert has gone.
        events.OnAdHidden.Raise(record.adUnitIdentifier, record);
        lateRewards_.push_back({record, settings_.lateRewardSeconds});
        return;
    }
    if (rewardAfterwards) events.OnAdReceivedReward.Raise(record.adUnitIdentifier, reward, record);
    events.OnAdHidden.Raise(record.adUnitIdentifier, record);
}

void DesktopAdPlatform::AdvanceLateRewards(float seconds) {
    // Due rewards are taken off the list before any is raised, so no handler runs while the list
    // is being walked.
    std::vector<AdRecord> arrived;
    for (LateReward& late : lateRewards_) {
        late.left -= seconds;
        if (late.left <= 0.0f) arrived.push_back(late.record);
    }
    std::erase_if(lateRewards_, [](const LateReward& late) { return late.left <= 0.0f; });
    for (const AdRecord& record : arrived) {
        Rewarded.OnAdReceivedReward.Raise(record.adUnitIdentifier, AdReward{"coins", 1}, record);
    }
}

void DesktopAdPlatform::AdvanceBanner(float seconds) {
    if (!banner_) return;
    if (banner_->loading) {
        banner_->loadLeft -= seconds;
        if (banner_->loadLeft <= 0.0f) FinishBannerLoad();
        return;
    }
    // The refresh clock runs only while the banner is loaded and wanted, and it stands still while
    // hidden. A refresh time of 0 or less turns refreshing off.
    if (!banner_->loaded || !banner_->wanted || settings_.bannerRefreshSeconds <= 0.0f) return;
    banner_->shownFor += seconds;
    // A fresh creative in the same strip.
    if (banner_->shownFor >= settings_.bannerRefreshSeconds) FinishBannerLoad();
}

// Ends both a first load and a refresh; a refresh skips the loading wait and swaps the creative in
// one step.
void DesktopAdPlatform::FinishBannerLoad() {
    banner_->loading = false;
    banner_->shownFor = 0.0f;
    const std::string adUnitId = banner_->adUnitId;
    if (!LoadsCanSucceed()) {
        // A banner tries again at its refresh, as a network's banner view does.
        if (settings_.bannerRefreshSeconds > 0.0f) {
            banner_->loading = true;
            banner_->loadLeft = settings_.bannerRefreshSeconds;
        }
        Banner.OnAdLoadFailed.Raise(adUnitId, LoadError());
        return;
    }
    banner_->loaded = true;
    banner_->record = NewRecord("BANNER", adUnitId, banner_->card);
    banner_->record.placement = "default";
    const AdRecord record = banner_->record;
    Banner.OnAdLoaded.Raise(adUnitId, record);
    // Read again after the notification, because a handler may have hidden or recreated the
    // banner.
    if (banner_ && banner_->wanted) DisplayBanner();
}

AdError DesktopAdPlatform::LoadError() const {
    return sdkKeyValid() ? AdError{kNoFill, "no fill"} : AdError{kInvalidKey, "invalid SDK key"};
}

// Takes the next creative for whichever format asks, and writes its index to card so the display
// code finds the same one.
AdRecord DesktopAdPlatform::NewRecord(const std::string& format, const std::string& adUnitId, int& card) {
    card = nextCreative_++;
    const DesktopCreative& creative = DesktopCreativeAt(card);
    AdRecord record;
    record.adUnitIdentifier = adUnitId;
    record.format = format;
    record.networkName = creative.networkName;
    // Card 4 gives the first of the four creatives but placement number 2 (4 % 3 + 1).
    record.networkPlacement = fmt::format("desktop-{}-{}", format, card % 3 + 1);
    record.creativeIdentifier = creative.identifier;
    record.revenuePrecision = "estimated";
    return record;
}

// All formats draw from one generator, so the same seed repeats the figures only if adverts are
// shown in the same order.
double DesktopAdPlatform::Revenue(const std::string& format) {
    const RevenueRange range = RevenueRangeOf(format);
    std::uniform_real_distribution<double> draw(range.lowest, range.highest);
    return draw(random_);
}

}  // namespace vc::vendors
