#pragma once
// UIMgr: the window manager. Keeps the windows by name, creates a window from
// its template "_UI/<name>" through the asset loader the first time it is
// asked for, parents windows under the four layer roots and forwards show and
// close to them.

#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/async/CompletionSource.h"
#include "engine/async/Task.h"
#include "framework/MonoSingleton.h"
#include "ui/EWindowLayer.h"

namespace Vorn {

class UIMain;

class UIMgr : public MonoSingleton<UIMgr> {
  public:
    engine::Ref<engine::GameObject> cam;                      // the scene's main camera object
    engine::Ref<engine::GameObject> Root;                     // the object named "UI"
    std::vector<engine::Ref<engine::GameObject>> layersList;  // by EWindowLayer value
    // Entries of destroyed windows read as null and are dropped when met.
    std::map<std::string, engine::Ref<UIMain>> uiDict;
    std::vector<engine::Ref<UIMain>> uiList;

    UIMain* AddUIMain(UIMain* main, EWindowLayer layer, const std::string& uiType);
    engine::Task<UIMain*> CreateMain(std::string uiType);
    engine::Task<UIMain*> Show(std::string uiType);
    engine::Task<> Close(std::string uiType, bool isToRemove);
    // Windows closed from now to the end of this frame leave the screen at once: they go
    // under the hidden root as their close begins, and their notifications come as a
    // close's do (closing now, closed after the delay and a frame). A level that starts
    // takes the screen in its first frame instead of showing under the window its tap
    // left, fading out.
    void CloseAtOnceThisFrame();
    void SetViewParent(UIMain* ui, EWindowLayer layer);
    void Remove(const std::string& uiType);
    UIMain* Get(const std::string& uiType) const;
    // Whether the window's template is still being loaded (CreateMain has not made it yet).
    bool IsLoading(const std::string& uiType) const { return loading_.count(uiType) > 0; }

    void onAwake() override;

  private:
    UIMain* registered(const std::string& uiType);
    // Builds the window from "_UI/<uiType>" through the asset loader.
    engine::Task<UIMain*> load(std::string uiType);

    // The frame in which closes leave the screen at once (none before the first request).
    int closeAtOnceFrame_ = -1;
    // Windows whose templates are loading, so a second request waits for the same window.
    std::map<std::string, engine::CompletionSource<UIMain*>> loading_;
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::UIMgr, "Vorn.UIMgr")
