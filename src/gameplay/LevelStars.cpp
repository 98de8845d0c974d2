#include "gameplay/LevelStars.h"

#include <algorithm>
#include <set>

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "framework/Game.h"
#include "gameplay/GameConst.h"
#include "services/ConfigMgr.h"
#include "services/records/LevelParConfig.h"

int LevelStars::Earned(float seconds, float par, int losses) {
    int stars = kMax;
    if (par > 0 && seconds > par) --stars;
    if (par > 0 && seconds > 2 * par) --stars;
    stars -= std::max(0, losses);
    return std::max(1, stars);
}

std::string LevelStars::Key(int32_t level) {
    return "Stars_" + std::to_string(level);
}

int LevelStars::Best(int32_t level) {
    auto& settings = engine::Settings::instance();
    const std::string key = Key(level);
    if (!settings.hasKey(key)) return -1;
    const int stored = settings.getInt(key, -1);
    if (stored >= 0 && stored <= kMax) return stored;
    // Said once per entry: the total and the level select ask again and again.
    static std::set<std::string> told;
    if (told.insert(key).second)
        engine::EngineLog::warning("settings: " + key + " is not a star count from 0 to " +
                                   std::to_string(kMax) + "; the level counts as never won");
    return -1;
}

int LevelStars::Record(int32_t level, int stars) {
    const int best = std::max(Best(level), std::clamp(stars, 0, kMax));
    if (best != Best(level)) engine::Settings::instance().setInt(Key(level), best);
    return best;
}

int LevelStars::Total() {
    int total = 0;
    for (int32_t level = 1; level <= GameConst::MaxLevel; ++level)
        total += std::max(0, Best(level));
    return total;
}

float LevelStars::Par(int32_t level) {
    auto* configs = Game::GetMgr<Vorn::ConfigMgr>();
    Vorn::ConfigRef<Brisko::Common::LevelParConfig> record;
    if (!configs || !configs->TryGet<Brisko::Common::LevelParConfig>(level, record) || !record)
        return 0;
    return std::max(0.0f, record->par);
}

LevelStars::Result LevelStars::Finish(int32_t level, float seconds, int losses, bool skipped) {
    Result r;
    r.level = level;
    r.seconds = seconds;
    r.par = Par(level);
    r.losses = losses;
    r.skipped = skipped;
    r.stars = skipped ? 0 : Earned(seconds, r.par, losses);
    r.best = Record(level, r.stars);
    engine::EventLog::write("level", "stars",
                            {{"level", level},
                             {"stars", r.stars},
                             {"best", r.best},
                             {"seconds", static_cast<double>(seconds)},
                             {"par", static_cast<double>(r.par)},
                             {"losses", losses},
                             {"skipped", skipped}});
    return r;
}
