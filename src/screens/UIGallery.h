#pragma once
// UIGallery: the panel of the gallery window: every level's picture on pages of
// twelve, in colour once revealed (the level won or skipped at least once, or
// passed before the gallery kept count), as a faint outline until then, with the
// count revealed ("37 / 113"). A tap shows a picture full size, with its level's
// stars, until a tap (or back) closes it. The pictures are drawn from the level
// files when the window opens, a few a frame, the page in view first, and let go
// when it closes.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/async/BackgroundJob.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/TypeName.h"
#include "gameplay/PicturePreview.h"
#include "ui/UISub.h"
#include "ui/WindowNames.h"

class UIGallery : public Vorn::UISub {
  public:
    static constexpr const char* kWindowName = WindowNames::kGallery;
    // Pictures drawn per frame at most, so that opening the gallery never stalls.
    static constexpr int kPicturesPerFrame = 2;

    int32_t pageSize = 12;
    engine::Ref<engine::Text> count;
    engine::Ref<engine::GameObject> viewer;
    engine::Ref<engine::Image> viewerImage;
    engine::Ref<engine::Text> viewerCaption;
    std::vector<engine::Ref<engine::GameObject>> viewerStars;

    UIGallery() = default;
    UIGallery(const UIGallery& o)
        : UISub(o),
          pageSize(o.pageSize),
          count(o.count),
          viewer(o.viewer),
          viewerImage(o.viewerImage),
          viewerCaption(o.viewerCaption),
          viewerStars(o.viewerStars) {}

    // Whether level `level`'s picture has been revealed.
    static bool Revealed(int32_t level);
    // How many pictures have been revealed.
    static int RevealedCount();

    // A picture's tile: shows it full size.
    void View(int level);
    void CloseViewer();
    bool Viewing() const;
    // The level shown full size, or 0.
    int32_t ViewedLevel() const { return viewed_; }
    // Pictures still to draw for the tiles.
    size_t PicturesToDraw() const { return queue_.size(); }

    void onStart() override;
    void onUpdate() override;
    void OnShowing() override;
    void OnClosed() override;

  private:
    struct Tile {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Image> image;
        // What it shows: nothing yet, the outline or the picture.
        enum class Shows { Nothing, Outline, Picture } shows = Shows::Nothing;
    };
    void findTiles();
    void queueAll();
    // Draws the tile of `level`; false when its file cannot be read.
    bool drawTile(int32_t level);
    int currentPage() const;
    // Tiles of the page in view first, then the pages beside it, then the rest.
    void sortQueue();

    engine::Ref<engine::ScrollRect> rect_;
    std::vector<Tile> tiles_;  // index: level - 1
    std::vector<int32_t> queue_;
    int sortedFor_ = -1;
    int32_t viewed_ = 0;
    // The full-size picture being drawn off the main thread, and for which level.
    engine::BackgroundJob<PicturePreview::Image> big_;
    int32_t bigLevel_ = 0;
    int bigFrame_ = 0;
};

VORN_TYPE_NAME(UIGallery, "UIGallery")
