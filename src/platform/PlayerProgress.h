#pragma once
// What the services below the game ask of the common manager: the player
// record's current level and the count of passed levels. The common manager
// belongs to the media layer, which builds on this one, so it is looked up in
// the registry under its own key and read through this interface.

#include <cstdint>

#include "framework/TypeName.h"

namespace platform {

class IPlayerProgress {
  public:
    virtual ~IPlayerProgress() = default;
    virtual int32_t currentLevel() const = 0;
    virtual int32_t passedLevels() const = 0;
};

}  // namespace platform

// Looked up under the common manager's key; the manager implements the interface.
VORN_TYPE_NAME(platform::IPlayerProgress, "Vorn.CommonMgr")
