#pragma once
// Holds the running player record. The services below the media layer read
// the record's level and the passed-level count through IPlayerProgress.

#include <cstdint>

#include "framework/MonoSingleton.h"
#include "framework/TypeName.h"
#include "platform/PlayerProgress.h"
#include "services/records/PlayerData.h"

namespace Vorn {

class CommonMgr : public MonoSingleton<CommonMgr>, public platform::IPlayerProgress {
  public:
    Brisko::Common::PlayerData m_playerDt;
    // Passed levels; nothing counts them yet.
    int32_t levelPassed = 0;

    CommonMgr() = default;
    CommonMgr(const CommonMgr& other)
        : MonoSingleton(other), platform::IPlayerProgress(other), m_playerDt(other.m_playerDt) {}

    int32_t currentLevel() const override { return m_playerDt.currentLevel; }
    int32_t passedLevels() const override { return levelPassed; }

    void onStart() override { m_playerDt = Brisko::Common::PlayerData{}; }
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::CommonMgr, "Vorn.CommonMgr")
