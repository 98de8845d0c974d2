#pragma once
// Adapter of the social service on the framework's app-event path.

#include "framework/TypeName.h"
#include "framework/VornManager.h"
#include "platform/AnalyserMgr.h"

namespace Vorn {

class Sdk_FacebookMgr : public VornManager {
  public:
    // The analytics manager found at construction (null when none is registered).
    AnalyserMgr* mgr = nullptr;

    Sdk_FacebookMgr();
    void Dispose() override;

  private:
    void unsubscribe();
    platform::AtomicEvent<>::Id initId_ = 0;
    platform::AtomicEvent<const std::string&, std::optional<float>,
                          const AnalyserMgr::ParamMap*>::Id logId_ = 0;
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::Sdk_FacebookMgr, "Vorn.Sdk_FacebookMgr")
