#include "screens/UIMyPictures.h"

#include <algorithm>
#include <cstdlib>

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/host/Host.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/PictureImport.h"
#include "gameplay/PicturePreview.h"
#include "media/LocalizedText.h"
#include "screens/PageView.h"
#include "screens/ScreenText.h"
#include "ui/WidgetActions.h"

namespace {

// The size in screen pixels an image widget shows its picture at, within bounds.
void pixelSize(const engine::Image* image, int& w, int& h) {
    w = h = 150;
    auto* rt = image ? image->gameObject().getComponent<engine::RectTransform>() : nullptr;
    if (!rt) return;
    const engine::Rect r = rt->screenRect();
    if (r.width >= 8 && r.height >= 8) {
        w = std::min(360, static_cast<int>(r.width + 0.5f));
        h = std::min(360, static_cast<int>(r.height + 0.5f));
    }
}

engine::Text* textOf(engine::GameObject* tile, const char* path) {
    engine::GameObject* o = tile->find(path);
    return o ? o->getComponent<engine::Text>() : nullptr;
}

}  // namespace

void UIMyPictures::onStart() {
    findTiles();
    // In a page the player's way in is its picture control, not a drop.
    if (engine::host::picksFiles())
        if (engine::GameObject* e = empty.get())
            if (auto* text = e->getComponent<Brisko::LocalizedText>())
                text->SetKey("MyPicturesEmptyPage");
}

void UIMyPictures::findTiles() {
    if (!tiles_.empty()) return;
    engine::GameObject* view = gameObject().find("Scroll View");
    rect_ =
        engine::Ref<engine::ScrollRect>(view ? view->getComponent<engine::ScrollRect>() : nullptr);
    for (engine::GameObject* tile : PageView::Tiles(rect_.get())) {
        Tile t;
        t.object = engine::Ref<engine::GameObject>(tile);
        if (engine::GameObject* picture = tile->find("Image"))
            t.image = engine::Ref<engine::Image>(picture->getComponent<engine::Image>());
        t.name = engine::Ref<engine::Text>(textOf(tile, "Name"));
        t.progress = engine::Ref<engine::Text>(textOf(tile, "Progress"));
        t.stars = engine::Ref<engine::GameObject>(tile->find("Stars"));
        tiles_.push_back(std::move(t));
    }
}

void UIMyPictures::OnShowing() {
    findTiles();
    CancelDelete();
    damaged_.clear();
    refresh();
    if (engine::ScrollRect* view = rect_.get())
        if (auto* pages = view->gameObject().getComponent<PageView>()) pages->pageTo(0);
    engine::EventLog::write("picture", "list", {{"pictures", pictures_.size()}});
}

void UIMyPictures::OnClosed() {
    CancelDelete();
    for (Tile& t : tiles_)
        if (engine::Image* image = t.image.get()) image->setSprite(nullptr);
    queue_.clear();
    pictures_.clear();
}

void UIMyPictures::refresh() {
    PlayerPictures& store = PlayerPictures::instance();
    const auto& all = store.All();
    for (std::string& name : store.TakeDamaged()) damaged_.push_back(std::move(name));
    pictures_.assign(all.begin(),
                     all.begin() + static_cast<long>(std::min(all.size(), tiles_.size())));
    queue_.clear();
    sortedFor_ = -1;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        Tile& t = tiles_[i];
        engine::GameObject* tile = t.object.get();
        if (!tile) continue;
        const bool shown = i < pictures_.size();
        tile->setActive(shown);
        if (engine::Image* image = t.image.get()) image->setSprite(nullptr);
        if (!shown) continue;
        const PlayerPicture& p = *pictures_[i];
        std::string name = p.name;
        if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
        ScreenText::set(t.name, ScreenText::shortened(name, 12));
        const int stars = PlayerPictures::Stars(p.id);
        if (engine::GameObject* row = t.stars.get()) {
            row->setActive(stars >= 0);
            for (int k = 0; k < 3; ++k)
                if (engine::GameObject* full = row->find("Star" + std::to_string(k) + "/Full"))
                    full->setActive(k < stars);
        }
        if (engine::Text* progress = t.progress.get()) {
            progress->gameObject().setActive(stars < 0);
            progress->setText(std::to_string(PlayerPictures::Best(p.id)) + "%");
        }
        queue_.push_back(i);
    }
    if (engine::ScrollRect* view = rect_.get())
        if (auto* pages = view->gameObject().getComponent<PageView>()) {
            const auto size = static_cast<size_t>(std::max(1, pageSize));
            const size_t shown = std::max<size_t>(1, (pictures_.size() + size - 1) / size);
            pages->ShowPages(shown);
            // The dots, 50 units apart from the row's left, stay centred.
            if (engine::GameObject* dots = gameObject().find("Dots"))
                if (auto* row = dots->getComponent<engine::RectTransform>())
                    row->setSizeDelta({50.0f * static_cast<float>(shown), row->sizeDelta.y});
            if (pages->currentPageIndex >= 0 &&
                static_cast<size_t>(pages->currentPageIndex) >= pages->posList.size())
                pages->pageTo(static_cast<int>(pages->posList.size()) - 1);
        }
    ScreenText::set(count,
                    std::to_string(all.size()) + " / " + std::to_string(PlayerPictures::kMax));
    if (engine::GameObject* e = empty.get()) e->setActive(pictures_.empty());
    ScreenText::set(note, damaged_.empty()
                              ? std::string()
                              : ScreenText::format(ScreenText::localized("MyPicturesDamaged"),
                                                   std::to_string(damaged_.size())));
}

int UIMyPictures::currentPage() const {
    engine::ScrollRect* view = rect_.get();
    auto* pages = view ? view->gameObject().getComponent<PageView>() : nullptr;
    return pages ? std::max(0, pages->currentPageIndex) : 0;
}

void UIMyPictures::drawThumbnail(size_t index) {
    if (index >= pictures_.size() || index >= tiles_.size()) return;
    engine::Image* image = tiles_[index].image.get();
    if (!image) return;
    const PlayerPicture& p = *pictures_[index];
    std::string why;
    std::shared_ptr<const engine::Template> level = PlayerPictures::instance().Level(p, why);
    PicturePreview::Shape shape;
    if (!level || !PicturePreview::Read(gameObject().world(), *level, p.name, shape, why)) {
        engine::EngineLog::warning("my pictures: " + why);
        return;
    }
    int w = 0, h = 0;
    pixelSize(image, w, h);
    image->setSprite(
        PicturePreview::ToSprite(PicturePreview::Draw(shape, w, h, false), "picture " + p.id));
}

void UIMyPictures::onUpdate() {
    if (queue_.empty()) return;
    const int page = currentPage();
    if (page != sortedFor_) {
        sortedFor_ = page;
        const auto size = static_cast<size_t>(std::max(1, pageSize));
        std::stable_sort(queue_.begin(), queue_.end(), [&](size_t a, size_t b) {
            return std::abs(static_cast<int>(a / size) - page) <
                   std::abs(static_cast<int>(b / size) - page);
        });
    }
    const size_t before = PlayerPictures::instance().All().size();
    for (int i = 0; i < kPicturesPerFrame && !queue_.empty(); ++i) {
        const size_t index = queue_.front();
        queue_.erase(queue_.begin());
        drawThumbnail(index);
    }
    // A file found damaged on the way was set aside: the list closes up.
    if (PlayerPictures::instance().All().size() != before) refresh();
}

void UIMyPictures::Play(int index) {
    if (index < 0 || static_cast<size_t>(index) >= pictures_.size()) return;
    if (!PictureImport::Play(pictures_[static_cast<size_t>(index)])) {
        refresh();
        return;
    }
    Brisko::WidgetActions::closeWindow(kWindowName);
    Brisko::WidgetActions::createWindow(WindowNames::kGame);
}

void UIMyPictures::AskDelete(int index) {
    if (index < 0 || static_cast<size_t>(index) >= pictures_.size()) return;
    const PlayerPicture& p = *pictures_[static_cast<size_t>(index)];
    asking_ = p.id;
    ScreenText::set(confirmName, ScreenText::shortened(p.name, 28));
    if (engine::GameObject* c = confirm.get()) c->setActive(true);
}

void UIMyPictures::ConfirmDelete() {
    const std::string id = asking_;
    CancelDelete();
    PlayerPictures& store = PlayerPictures::instance();
    std::shared_ptr<const PlayerPicture> picture = store.Find(id);
    if (!picture) return;
    std::string why;
    if (!store.Remove(id, why)) {
        engine::EngineLog::error("picture " + picture->name + " cannot be deleted: " + why);
        return;
    }
    engine::EventLog::write("picture", "deleted", {{"file", picture->name}});
    refresh();
}

void UIMyPictures::CancelDelete() {
    asking_.clear();
    if (engine::GameObject* c = confirm.get()) c->setActive(false);
}

bool UIMyPictures::Asking() const {
    engine::GameObject* c = confirm.get();
    return c && c->activeSelf();
}
