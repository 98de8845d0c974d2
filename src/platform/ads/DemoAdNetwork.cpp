/*
 * Simulates an ad network: placements load after a delay, and full-screen ads count down once a
 * second before they may be closed. The network and its placements hold one Shared state together,
 * so a placement keeps working after the network object is gone; that state also names the one
 * full-screen ad on screen. A placement must have loaded before show() succeeds, and a full-screen
 * ad uses up its load each time. Timers carry a weak token owned by the placement, so those still
 * pending when it is disposed or destroyed do nothing. Drawing goes through the presenter, if one
 * is set.
 */
#include "platform/ads/DemoAdNetwork.h"

#include <regex>

#include "engine/Errors.h"
#include "engine/EventLog.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/async/Scheduler.h"

namespace platform {

namespace {

// An ad on screen that the player may close.
class FullscreenHost {
  public:
    virtual ~FullscreenHost() = default;
    virtual void requestClose() = 0;
};

}  // namespace

// Held by shared_ptr in the network and in the placements it creates, so a change made through the
// network reaches placements that already exist.
struct DemoAdNetwork::Shared {
    AdOutcome outcome = AdOutcome::User;
    DemoAdTiming timing;
    IAdPresenter* presenter = nullptr;
    bool initialized = false;
    // Not owned. dismiss() clears it, also on the way through the ad's destructor, so it does not
    // outlive the ad it points to. While it is set, other full-screen ads refuse to show.
    FullscreenHost* showing = nullptr;
};

namespace {

using Shared = DemoAdNetwork::Shared;

// Runs fn after `seconds` of real time unless the token has expired by then.
void after(double seconds, std::weak_ptr<void> token, std::function<void()> fn) {
    engine::Scheduler* scheduler = engine::Scheduler::tryCurrent();
    // Without a scheduler fn is dropped, so a load() then reports neither success nor failure.
    if (!scheduler) {
        engine::EngineLog::error(
            "demo ad network: no scheduler is running, so nothing can load or play");
        return;
    }
    scheduler->resumeAfterSeconds(
        seconds, engine::TimeKind::Real,
        engine::Continuation::callback([token = std::move(token), fn = std::move(fn)] {
            // The callbacks passed in here hold a bare this, so the token has to be checked before
            // fn runs.
            if (!token.expired()) fn();
        }));
}

// Copies the callback first: it may replace itself while it runs.
template <typename... A>
void call(const std::function<void(A...)>& cb, A... args) {
    if (auto copy = cb) copy(args...);
}

bool validPlacementId(const std::string& id) {
    static const std::regex pattern("[0-9]{16}_[0-9]{16}");
    // The whole string has to match: 16 digits, an underscore and 16 digits, with nothing before
    // or after.
    return std::regex_match(id, pattern);
}

template <typename Base>
class DemoPlacement : public Base {
  public:
    template <typename... A>
    explicit DemoPlacement(std::shared_ptr<Shared> shared, A&&... args)
        : Base(std::forward<A>(args)...), shared_(std::move(shared)) {}

    void registerGameObject(engine::GameObject& object) override {
        object_ = engine::Ref<engine::GameObject>(&object);
        registered_ = true;
    }

    void load() override {
        if (disposed_) return;
        // The result is settled now and delivered later: initialize() or setOutcome() called
        // during the delay does not change a load under way. A forced NoLoad wins over the other
        // errors.
        std::string error;
        if (shared_->outcome == AdOutcome::NoLoad)
            error = "No fill";
        else if (!shared_->initialized)
            error = "the ad network is not initialised";
        else if (!validPlacementId(this->placementId()))
            error = "invalid placement id '" + this->placementId() + "'";
        after(shared_->timing.loadDelay, token_, [this, error] {
            // Checked at delivery, since the scene object may have gone during the delay.
            if (!deliverable()) return;
            if (error.empty()) {
                loaded_ = true;
                call(this->onLoaded);
            } else {
                call<const std::string&>(this->onFailedToLoad, error);
            }
        });
    }

    void dispose() override {
        if (disposed_) return;
        disposed_ = true;
        // Dropping the token expires pending loads and ticks; released() then takes down what is
        // on screen.
        token_.reset();
        released();
    }
    bool isDisposed() const override { return disposed_; }

  protected:
    // What a placement lets go of when it is disposed.
    virtual void released() {}
    // registered_ tells a placement that never had a scene object, and may report freely, from one
    // whose object is gone, where object_ turns false.
    bool deliverable() const { return !disposed_ && (!registered_ || object_); }

    std::shared_ptr<Shared> shared_;
    // The number is never read; timers watch its lifetime through a weak_ptr.
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    bool loaded_ = false;

  private:
    engine::Ref<engine::GameObject> object_;
    bool registered_ = false;
    bool disposed_ = false;
};

template <typename Base>
class DemoFullscreenAd : public DemoPlacement<Base>, public FullscreenHost {
  public:
    DemoFullscreenAd(std::shared_ptr<Shared> shared, std::string placementId, std::string kind,
                     int seconds)
        : DemoPlacement<Base>(std::move(shared), std::move(placementId)),
          kind_(std::move(kind)),
          seconds_(seconds) {}
    // A base destructor cannot reach this override, so it is called here. After a dispose() it
    // finds the ad no longer showing and does nothing.
    ~DemoFullscreenAd() override { released(); }

    bool show() override {
        if (this->isDisposed() || !this->loaded_ || this->shared_->showing) return false;
        // One load pays for one showing; the ad must load again before the next show().
        this->loaded_ = false;
        // Claimed before the first callback, so a show() from inside onWillLogImpression returns
        // false.
        this->shared_->showing = this;
        view_ = {kind_, seconds_, false};
        engine::EventLog::write("ad", "overlay.shown",
                                {{"format", kind_}, {"placement", this->placementId()}});
        call(this->onWillLogImpression);
        if (IAdPresenter* p = this->shared_->presenter) {
            // The tap goes through showing rather than this, so a late tap finds the ad now on
            // screen or nothing. The weak pointer keeps the presenter's callback from holding the
            // state alive.
            std::weak_ptr<Shared> weak = this->shared_;
            p->showOverlay(view_, [weak] {
                if (auto s = weak.lock(); s && s->showing) s->showing->requestClose();
            });
        }
        scheduleTick();
        return true;
    }

    void requestClose() override {
        if (this->shared_->showing != this || !view_.canClose) return;
        // The ad leaves the screen before the callbacks run, so onClosed may show another ad at
        // once.
        dismiss();
        call(this->onClosed);
        call(this->onActivityDestroyed);
    }

  protected:
    // The countdown is over: the reward (if any) is settled here.
    virtual void finished() = 0;

    void released() override {
        if (this->shared_->showing == this) dismiss();
    }

    void dismiss() {
        this->shared_->showing = nullptr;
        if (IAdPresenter* p = this->shared_->presenter) p->hideOverlay();
        engine::EventLog::write("ad", "overlay.closed",
                                {{"format", kind_}, {"placement", this->placementId()}});
    }

    AdOutcome outcome() const { return this->shared_->outcome; }

  private:
    // Each tick reschedules the next. With 5 seconds, four ticks update the panel with 4, 3, 2 and
    // 1, and the fifth enables closing. A start of 0 or 1 still takes one tick.
    void scheduleTick() {
        after(1.0, this->token_, [this] {
            if (this->shared_->showing != this) return;
            if (--view_.secondsLeft > 0) {
                if (IAdPresenter* p = this->shared_->presenter) p->updateOverlay(view_);
                scheduleTick();
                return;
            }
            // Must be set before finished(), which may call requestClose(), and that ignores an ad
            // that cannot be closed yet.
            view_.canClose = true;
            if (IAdPresenter* p = this->shared_->presenter) p->updateOverlay(view_);
            finished();
        });
    }

    std::string kind_;
    int seconds_;
    AdOverlayView view_;
};

class DemoRewardedVideoAd : public DemoFullscreenAd<RewardedVideoAd> {
  public:
    // shared is copied rather than moved, because the same argument list also reads its timing.
    DemoRewardedVideoAd(std::shared_ptr<Shared> shared, std::string placementId)
        : DemoFullscreenAd(shared, std::move(placementId), "rewarded",
                           shared->timing.rewardedSeconds) {}

  protected:
    // The outcome is read when the countdown ends, so setOutcome() still counts while the ad
    // plays. Fail removes the ad without onClosed, Close grants the reward before closing, and the
    // other outcomes grant it and wait for the tap.
    void finished() override {
        switch (outcome()) {
            case AdOutcome::Fail:
                dismiss();
                call(onRewardValidationFailed);
                call(onActivityDestroyed);
                return;
            case AdOutcome::Close:
                call(onRewardValidated);
                requestClose();
                return;
            default:
                call(onRewardValidated);
                return;
        }
    }
};

class DemoInterstitialAd : public DemoFullscreenAd<InterstitialAd> {
  public:
    DemoInterstitialAd(std::shared_ptr<Shared> shared, std::string placementId)
        : DemoFullscreenAd(shared, std::move(placementId), "interstitial",
                           shared->timing.interstitialSeconds) {}

  protected:
    // With Fail the ad disappears and reports onActivityDestroyed but not onClosed; under User or
    // NoLoad it stays until the tap.
    void finished() override {
        if (outcome() == AdOutcome::Fail) {
            dismiss();
            call(onActivityDestroyed);
        } else if (outcome() == AdOutcome::Close) {
            requestClose();
        }
    }
};

class DemoAdView : public DemoPlacement<AdView> {
  public:
    DemoAdView(std::shared_ptr<Shared> shared, std::string placementId, AdSize size)
        : DemoPlacement(std::move(shared), std::move(placementId), size) {}
    ~DemoAdView() override { released(); }

    bool show(AdPosition position) override {
        return present({position, 0, 0, adSizeHeight(size())});
    }
    bool show(double x, double y) override {
        return present({AdPosition::Custom, x, y, adSizeHeight(size())});
    }

  protected:
    void released() override {
        // A banner that was not shown must not hide the one on the presenter, and a dispose()
        // followed by the destructor must hide it just once.
        if (!shown_) return;
        shown_ = false;
        if (IAdPresenter* p = shared_->presenter) p->hideBanner();
        engine::EventLog::write("ad", "banner.hidden", {{"placement", placementId()}});
    }

  private:
    // Unlike a full-screen ad, a banner does not use up its load, so it can be shown again at
    // another position.
    bool present(const BannerView& view) {
        if (isDisposed() || !loaded_) return false;
        shown_ = true;
        if (IAdPresenter* p = shared_->presenter) p->showBanner(view);
        engine::EventLog::write("ad", "banner.shown",
                                {{"placement", placementId()},
                                 {"position", static_cast<int>(view.position)},
                                 {"x", view.x},
                                 {"y", view.y}});
        return true;
    }

    bool shown_ = false;
};

}  // namespace

// The name "user" that adOutcomeName gives is not accepted here; it throws like unknown text.
AdOutcome parseAdOutcome(const std::string& text) {
    if (text == "close") return AdOutcome::Close;
    if (text == "fail") return AdOutcome::Fail;
    if (text == "noload") return AdOutcome::NoLoad;
    throw engine::InvalidArgument("--ad-outcome expects close, fail or noload, got '" + text + "'");
}

const char* adOutcomeName(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Close:
            return "close";
        case AdOutcome::Fail:
            return "fail";
        case AdOutcome::NoLoad:
            return "noload";
        default:
            return "user";
    }
}

DemoAdNetwork::DemoAdNetwork(AdOutcome outcome, DemoAdTiming timing)
    : shared_(std::make_shared<Shared>()) {
    shared_->outcome = outcome;
    shared_->timing = timing;
}

DemoAdNetwork::~DemoAdNetwork() = default;

bool DemoAdNetwork::isInitialized() const {
    return shared_->initialized;
}
void DemoAdNetwork::initialize() {
    // Loads already started keep the error they were given.
    shared_->initialized = true;
}

std::unique_ptr<RewardedVideoAd> DemoAdNetwork::createRewardedVideoAd(
    const std::string& placementId) {
    return std::make_unique<DemoRewardedVideoAd>(shared_, placementId);
}
std::unique_ptr<InterstitialAd> DemoAdNetwork::createInterstitialAd(
    const std::string& placementId) {
    return std::make_unique<DemoInterstitialAd>(shared_, placementId);
}
std::unique_ptr<AdView> DemoAdNetwork::createAdView(const std::string& placementId, AdSize size) {
    return std::make_unique<DemoAdView>(shared_, placementId, size);
}

void DemoAdNetwork::setPresenter(IAdPresenter* presenter) {
    // Placements read this pointer at each use, but an ad already on screen is not shown afresh on
    // a new presenter.
    shared_->presenter = presenter;
}
void DemoAdNetwork::setOutcome(AdOutcome outcome) {
    shared_->outcome = outcome;
}
AdOutcome DemoAdNetwork::outcome() const {
    return shared_->outcome;
}
void DemoAdNetwork::requestClose() {
    // Takes the same path as a tap on the overlay, so the countdown rule holds here too.
    if (shared_->showing) shared_->showing->requestClose();
}
bool DemoAdNetwork::isShowingAd() const {
    return shared_->showing != nullptr;
}

}  // namespace platform
