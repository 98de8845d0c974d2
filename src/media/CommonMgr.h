#pragma once
// Holds the running player record.

#include <cstdint>

#include "framework/MonoSingleton.h"
#include "framework/TypeName.h"
#include "services/records/PlayerData.h"

namespace Vorn {

class CommonMgr : public MonoSingleton<CommonMgr> {
  public:
    Brisko::Common::PlayerData m_playerDt;
    // Passed levels; nothing counts them yet.
    int32_t levelPassed = 0;

    CommonMgr() = default;
    CommonMgr(const CommonMgr& other) : MonoSingleton(other), m_playerDt(other.m_playerDt) {}

    void onStart() override { m_playerDt = Brisko::Common::PlayerData{}; }
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::CommonMgr, "Vorn.CommonMgr")
