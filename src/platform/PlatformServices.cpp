/*
 * Keeps the chosen platform, the ad outcome and one client per service in a single shared object.
 * Each client is built by its getter on first use unless a setter has installed another one
 * before. Setters and reset destroy the client they replace, so a reference taken from a getter
 * must not be kept across them. After a reset the next getter call builds a default client again.
 */
#include "platform/PlatformServices.h"

#include "engine/Errors.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/RunState.h"
#include "platform/analytics/LocalAnalyticsSinks.h"
#include "platform/haptics/DesktopHaptics.h"

namespace platform {

// The match is exact and case-sensitive: "Desktop" or an empty text throws. The accepted spellings
// are those that platformKindName returns.
PlatformKind parsePlatformKind(const std::string& text) {
    if (text == "desktop") return PlatformKind::Desktop;
    if (text == "phone-sim") return PlatformKind::PhoneSim;
    throw engine::InvalidArgument("--platform expects desktop or phone-sim, got '" + text + "'");
}

const char* platformKindName(PlatformKind kind) {
    return kind == PlatformKind::PhoneSim ? "phone-sim" : "desktop";
}

PlatformServices& PlatformServices::instance() {
    static PlatformServices services;
    // The chosen device and its services belong to one run of the engine.
    static const bool resetEachRun =
        (engine::RunState::addReset([] { PlatformServices::instance().reset(); }), true);
    (void)resetEachRun;
    return services;
}

// The outcome is stored first because demoAdNetwork may create the network on the spot, and that
// one starts from adOutcome_. With another kind of network installed the value is only remembered,
// for a demo network built later.
void PlatformServices::setAdOutcome(AdOutcome outcome) {
    adOutcome_ = outcome;
    if (DemoAdNetwork* demo = demoAdNetwork()) demo->setOutcome(outcome);
}

IAdNetwork& PlatformServices::adNetwork() {
    if (!adNetwork_) adNetwork_ = std::make_unique<DemoAdNetwork>(adOutcome_);
    return *adNetwork_;
}

// Goes through adNetwork, so asking for the demo network creates it when none exists yet. The cast
// gives null for a network of another type.
DemoAdNetwork* PlatformServices::demoAdNetwork() {
    return dynamic_cast<DemoAdNetwork*>(&adNetwork());
}

ISocialSdk& PlatformServices::socialSdk() {
    if (!socialSdk_) socialSdk_ = std::make_unique<LocalSocialSdk>();
    return *socialSdk_;
}

IAnalyticsService& PlatformServices::analyticsService() {
    if (!analyticsService_) analyticsService_ = std::make_unique<LocalAnalyticsService>();
    return *analyticsService_;
}

IHaptics& PlatformServices::haptics() {
    if (!haptics_) haptics_ = std::make_unique<DesktopHaptics>();
    return *haptics_;
}

// The result is kept even when the file was bad, so its problems are logged once and the file is
// not read again until reset.
const ServiceSettings& PlatformServices::settings() {
    if (!settings_) {
        std::vector<std::string> problems;
        settings_ = std::make_unique<ServiceSettings>(ServiceSettings::load(
            engine::Resources::instance().root() / "services.json", &problems));
        for (auto& p : problems) engine::EngineLog::error("service settings: " + p);
    }
    return *settings_;
}

// Passing null to this or the other client setters drops the client, and its getter then builds
// the default one.
void PlatformServices::setAdNetwork(std::unique_ptr<IAdNetwork> network) {
    adNetwork_ = std::move(network);
}
void PlatformServices::setSocialSdk(std::unique_ptr<ISocialSdk> sdk) {
    socialSdk_ = std::move(sdk);
}
void PlatformServices::setAnalyticsService(std::unique_ptr<IAnalyticsService> service) {
    analyticsService_ = std::move(service);
}
void PlatformServices::setHaptics(std::unique_ptr<IHaptics> haptics) {
    haptics_ = std::move(haptics);
}
void PlatformServices::setSettings(ServiceSettings settings) {
    settings_ = std::make_unique<ServiceSettings>(std::move(settings));
}

void PlatformServices::reset() {
    platform_ = PlatformKind::Desktop;
    adOutcome_ = AdOutcome::User;
    adNetwork_.reset();
    socialSdk_.reset();
    analyticsService_.reset();
    haptics_.reset();
    settings_.reset();
}

}  // namespace platform
