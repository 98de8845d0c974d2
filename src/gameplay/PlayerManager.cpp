/*
 * Copies the player's progress and switches out of the settings store at construction and works on
 * those copies, writing back only the coin balance in AddCoin and the level in SaveLevel.
 */
#include "gameplay/PlayerManager.h"

#include "engine/Settings.h"
#include "gameplay/GameConst.h"

namespace {
bool switchIsOn(float stored) {
    return stored == 0.0f || stored == 1.0f;
}
}  // namespace

PlayerManager::PlayerManager() {
    vibrationIsOn = true;
    musicIsOn = true;
    GetPlayerInfo();
    LoadSettingInfo();
}

void PlayerManager::GetPlayerInfo() {
    auto& settings = engine::Settings::instance();
    int32_t stored = settings.getInt(GameConst::LevelKey);
    // Only an exact 0 is replaced; any other stored number is taken as it stands.
    level = stored == 0 ? 1 : stored;
    coin = settings.getFloat(GameConst::CoinKey);
}

void PlayerManager::LoadSettingInfo() {
    auto& settings = engine::Settings::instance();
    musicIsOn = switchIsOn(settings.getFloat(GameConst::MusicKey));
    vibrationIsOn = switchIsOn(settings.getFloat(GameConst::VibrationKey));
    // These are copies, so a later change to the members does not reach them until this method
    // runs again.
    GameConst::isAudioOn = musicIsOn;
    GameConst::isVibOn = vibrationIsOn;
}

void PlayerManager::AddCoin(float num) {
    coin += num;
    engine::Settings::instance().setFloat(GameConst::CoinKey, coin);
}

void PlayerManager::SaveLevel() {
    level += 1;
    engine::Settings::instance().setInt(GameConst::LevelKey, level);
}
