#include "screens/UIGallery.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameConst.h"
#include "gameplay/LevelStars.h"
#include "screens/PageView.h"
#include "screens/ScreenText.h"
#include "services/ConfigMgr.h"
#include "services/records/BeatLevelConfig.h"

namespace {

// The level file a level shows (its table's levelname), or the level's own number.
int levelFile(int32_t level) {
    auto* configs = Game::GetMgr<Vorn::ConfigMgr>();
    Vorn::ConfigRef<Brisko::Common::BeatLevelConfig> record;
    if (configs && configs->TryGet<Brisko::Common::BeatLevelConfig>(level, record) && record)
        return record->levelname;
    return level;
}

// The size in screen pixels an image widget shows its picture at, within bounds.
void pixelSize(const engine::Image* image, int fallback, int most, int& w, int& h) {
    w = h = fallback;
    auto* rt = image ? image->gameObject().getComponent<engine::RectTransform>() : nullptr;
    if (!rt) return;
    const engine::Rect r = rt->screenRect();
    if (r.width >= 8 && r.height >= 8) {
        w = std::min(most, static_cast<int>(r.width + 0.5f));
        h = std::min(most, static_cast<int>(r.height + 0.5f));
    }
}

}  // namespace

bool UIGallery::Revealed(int32_t level) {
    if (level < 1 || level > GameConst::MaxLevel) return false;
    if (LevelStars::Best(level) >= 0) return true;
    // Passed before the gallery kept count: the progress is past it, or every level
    // has been won once.
    auto& settings = engine::Settings::instance();
    return level < settings.getInt(GameConst::LevelKey, 1) ||
           settings.getInt(GameConst::AllLevelsFinishedKey, 0) != 0;
}

int UIGallery::RevealedCount() {
    int n = 0;
    for (int32_t level = 1; level <= GameConst::MaxLevel; ++level) n += Revealed(level);
    return n;
}

void UIGallery::onStart() {
    findTiles();
}

void UIGallery::findTiles() {
    if (!tiles_.empty()) return;
    engine::GameObject* view = gameObject().find("Scroll View");
    rect_ =
        engine::Ref<engine::ScrollRect>(view ? view->getComponent<engine::ScrollRect>() : nullptr);
    for (engine::GameObject* tile : PageView::Tiles(rect_.get())) {
        const auto level = static_cast<int32_t>(tiles_.size()) + 1;
        if (level > GameConst::MaxLevel) {
            tile->setActive(false);
            continue;
        }
        Tile t;
        t.object = engine::Ref<engine::GameObject>(tile);
        if (engine::GameObject* picture = tile->find("Image"))
            t.image = engine::Ref<engine::Image>(picture->getComponent<engine::Image>());
        tiles_.push_back(std::move(t));
    }
}

void UIGallery::OnShowing() {
    findTiles();
    CloseViewer();
    const int revealed = RevealedCount();
    ScreenText::set(count, std::to_string(revealed) + " / " + std::to_string(GameConst::MaxLevel));
    queueAll();
    // Open where the newest picture is.
    int32_t newest = 0;
    for (int32_t level = GameConst::MaxLevel; level >= 1 && newest == 0; --level)
        if (Revealed(level)) newest = level;
    if (engine::ScrollRect* view = rect_.get())
        if (auto* pages = view->gameObject().getComponent<PageView>(); pages && pageSize > 0)
            pages->pageTo(newest > 0 ? (newest - 1) / pageSize : 0);
    sortedFor_ = -1;
    engine::EventLog::write("gallery", "open", {{"revealed", revealed}});
}

void UIGallery::OnClosed() {
    // The pictures are drawn again the next time: until then they hold no memory.
    CloseViewer();
    for (Tile& t : tiles_) {
        if (engine::Image* image = t.image.get()) image->setSprite(nullptr);
        t.shows = Tile::Shows::Nothing;
    }
    queue_.clear();
}

void UIGallery::queueAll() {
    queue_.clear();
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const auto level = static_cast<int32_t>(i) + 1;
        const Tile::Shows want = Revealed(level) ? Tile::Shows::Picture : Tile::Shows::Outline;
        if (tiles_[i].shows != want) queue_.push_back(level);
    }
}

int UIGallery::currentPage() const {
    engine::ScrollRect* view = rect_.get();
    auto* pages = view ? view->gameObject().getComponent<PageView>() : nullptr;
    return pages ? std::max(0, pages->currentPageIndex) : 0;
}

void UIGallery::sortQueue() {
    const int page = currentPage();
    if (page == sortedFor_) return;
    sortedFor_ = page;
    const int size = std::max(1, pageSize);
    std::stable_sort(queue_.begin(), queue_.end(), [&](int32_t a, int32_t b) {
        return std::abs((a - 1) / size - page) < std::abs((b - 1) / size - page);
    });
}

bool UIGallery::drawTile(int32_t level) {
    Tile& t = tiles_[static_cast<size_t>(level - 1)];
    engine::Image* image = t.image.get();
    if (!image) return false;
    PicturePreview::Shape shape;
    std::string error;
    if (!PicturePreview::Read(gameObject().world(), levelFile(level), shape, error)) {
        engine::EngineLog::warning("gallery: level " + std::to_string(level) + ": " + error);
        t.shows = Revealed(level) ? Tile::Shows::Picture : Tile::Shows::Outline;
        return false;
    }
    const bool revealed = Revealed(level);
    int w = 0, h = 0;
    pixelSize(image, 150, 360, w, h);
    image->setSprite(PicturePreview::ToSprite(PicturePreview::Draw(shape, w, h, !revealed),
                                              "gallery " + std::to_string(level)));
    t.shows = revealed ? Tile::Shows::Picture : Tile::Shows::Outline;
    return true;
}

void UIGallery::onUpdate() {
    // The full-size picture, drawn off the main thread since the frame it was asked for.
    if (big_.pending() && engine::Time::frameCount() != bigFrame_) {
        const PicturePreview::Image drawn = big_.take();
        if (engine::Image* image = viewerImage.get(); image && viewed_ == bigLevel_)
            if (auto sprite = PicturePreview::ToSprite(drawn, "gallery picture"))
                image->setSprite(std::move(sprite));
    }
    if (queue_.empty()) return;
    sortQueue();
    for (int i = 0; i < kPicturesPerFrame && !queue_.empty(); ++i) {
        const int32_t level = queue_.front();
        queue_.erase(queue_.begin());
        drawTile(level);
    }
}

void UIGallery::View(int level) {
    if (level < 1 || level > static_cast<int>(tiles_.size())) return;
    viewed_ = level;
    const bool revealed = Revealed(level);
    if (engine::GameObject* v = viewer.get()) v->setActive(true);
    const std::string number = std::to_string(level);
    ScreenText::set(viewerCaption,
                    revealed ? ScreenText::format(ScreenText::localized("LevelNumber"), number)
                             : ScreenText::format(ScreenText::localized("GalleryLocked"), number));
    const int best = revealed ? LevelStars::Best(level) : -1;
    for (size_t i = 0; i < viewerStars.size(); ++i)
        if (engine::GameObject* s = viewerStars[i].get()) s->setActive(static_cast<int>(i) < best);
    if (engine::GameObject* v = viewer.get())
        if (engine::GameObject* row = v->find("SafeArea/Stars")) row->setActive(revealed);
    engine::Image* image = viewerImage.get();
    if (!image) return;
    // The tile's picture at once, the sharp one a frame later.
    if (engine::Image* tile = tiles_[static_cast<size_t>(level - 1)].image.get())
        image->setSprite(tile->sprite());
    PicturePreview::Shape shape;
    std::string error;
    if (!PicturePreview::Read(gameObject().world(), levelFile(level), shape, error)) {
        engine::EngineLog::warning("gallery: level " + number + ": " + error);
        return;
    }
    int w = 0, h = 0;
    pixelSize(image, 600, 1600, w, h);
    bigLevel_ = level;
    bigFrame_ = engine::Time::frameCount();
    big_ = engine::BackgroundJob<PicturePreview::Image>(
        [shape = std::move(shape), w, h, outline = !revealed] {
            return PicturePreview::Draw(shape, w, h, outline);
        });
    engine::EventLog::write("gallery", "view", {{"level", level}, {"revealed", revealed}});
}

void UIGallery::CloseViewer() {
    viewed_ = 0;
    big_ = {};
    if (engine::GameObject* v = viewer.get()) v->setActive(false);
    if (engine::Image* image = viewerImage.get()) image->setSprite(nullptr);
}

bool UIGallery::Viewing() const {
    engine::GameObject* v = viewer.get();
    return v && v->activeSelf();
}
