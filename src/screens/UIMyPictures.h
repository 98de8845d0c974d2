#pragma once
// UIMyPictures: the panel of the "My pictures" window, reached from the level
// select: the player's own pictures made into levels, newest first, on pages of
// nine, each with its thumbnail, its name and its progress (the best share
// revealed, or the stars once won). A tap plays a picture; its cross asks before
// deleting it and its progress. The thumbnails are drawn when the window opens,
// a few a frame, the page in view first, and let go when it closes. Picture
// files found damaged are named in a line at the bottom.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/TypeName.h"
#include "gameplay/PlayerPictures.h"
#include "ui/UISub.h"
#include "ui/WindowNames.h"

class UIMyPictures : public Vorn::UISub {
  public:
    static constexpr const char* kWindowName = WindowNames::kMyPictures;
    static constexpr int kPicturesPerFrame = 2;

    int32_t pageSize = 9;
    engine::Ref<engine::Text> count;
    engine::Ref<engine::GameObject> empty;
    engine::Ref<engine::Text> note;
    engine::Ref<engine::GameObject> confirm;
    engine::Ref<engine::Text> confirmName;

    UIMyPictures() = default;
    UIMyPictures(const UIMyPictures& o)
        : UISub(o),
          pageSize(o.pageSize),
          count(o.count),
          empty(o.empty),
          note(o.note),
          confirm(o.confirm),
          confirmName(o.confirmName) {}

    // A tile: plays its picture.
    void Play(int index);
    // A tile's cross: asks whether to delete its picture.
    void AskDelete(int index);
    void ConfirmDelete();
    void CancelDelete();
    bool Asking() const;
    // Pictures listed, and thumbnails still to draw.
    size_t Listed() const { return pictures_.size(); }
    size_t ThumbnailsToDraw() const { return queue_.size(); }

    void onStart() override;
    void onUpdate() override;
    void OnShowing() override;
    void OnClosed() override;

  private:
    struct Tile {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Image> image;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> progress;
        engine::Ref<engine::GameObject> stars;
    };
    void findTiles();
    void refresh();
    void drawThumbnail(size_t index);
    int currentPage() const;

    engine::Ref<engine::ScrollRect> rect_;
    std::vector<Tile> tiles_;
    std::vector<std::shared_ptr<const PlayerPicture>> pictures_;
    std::vector<size_t> queue_;
    int sortedFor_ = -1;
    // The picture the confirmation asks about.
    std::string asking_;
    std::vector<std::string> damaged_;
};

VORN_TYPE_NAME(UIMyPictures, "UIMyPictures")
