// The level flow: progress, the wrap after the last level, win and loss, continue,
// and a whole level played to a win through pointer input.

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "GameplayFixture.h"
#include "engine/Settings.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/render/EdgeFringe.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/Barrier.h"
#include "gameplay/Controller.h"
#include "gameplay/EventCenter.h"
#include "gameplay/ObjectPoolMgr.h"
#include "services/SaverMgr.h"

namespace {

// Drives the real game through its level flow and checks what can be observed from outside: the
// level in play, the stored progress, the logged events and whether a picture is kept or rebuilt.
// Most tests start a level with play(), force an outcome by enabling renderers or emptying the
// launcher's counters, then step frames, because the game notices such changes when a frame runs.
// Events accumulate from boot, so a count covers the whole test. engine::Ref handles tell a reused
// picture from a rebuilt one, since a handle tests false once its object is gone.
class FlowTest : public GameplayTest {
  protected:
    // Enables the renderers directly instead of going through ShowShape. The game notices at the
    // next frame, so a caller has to step one before reading the outcome.
    void revealAll() {
        for (auto* r : mgr().allNodes) r->setEnabled(true);
    }
    // A win has two stages: GameOver is set within one frame, while the win sound follows after a
    // delay. The 250 further frames outlast that delay, so callers see the finished state, with
    // CurrentLevel already moved on.
    void win() {
        revealAll();
        frames(1);
        ASSERT_EQ(mgr().CurrentState(), GameState::GameOver);
        frames(60 * 4 + 10);
    }
    // The default of -1 lets a test tell a level that was never written from one that was stored.
    int stored() { return Game::GetMgr<Vorn::SaverMgr>()->LoadInt("Level", -1); }
};

// Progress stands at 7 while level 3 is played, so the win must leave it alone and report no
// FinishLevel. CurrentLevel still moves from 3 to 4, which shows that the level to play next and
// the stored progress are separate values.
TEST_F(FlowTest, ReplayingAPassedLevelKeepsTheProgress) {
    mgr().PlayerManager()->Level(7);
    play(3);
    win();
    EXPECT_TRUE(events("analytics", "FinishLevel").empty());
    EXPECT_EQ(mgr().PlayerManager()->Level(), 7);
    EXPECT_EQ(mgr().CurrentLevel(), 4);
    EXPECT_EQ(events("window", "qtz-结算界面").empty(), false);
    // Starts whatever CurrentLevel points at, so the last StartLevel event must name level 4 and
    // not the progress, 7.
    EventCenter::Broadcast(MessageType::GameStart);
    EXPECT_EQ(events("analytics", "StartLevel").back()["level"], 4);
}

// The counterpart of the replay case: the level won equals the progress, so 7 becomes 8 both in
// memory and in the settings, and exactly one FinishLevel is reported, carrying the level won and
// not the next one.
TEST_F(FlowTest, WinningTheHighestLevelAdvancesAndStoresTheProgress) {
    mgr().PlayerManager()->Level(7);
    play(7);
    win();
    auto finished = events("analytics", "FinishLevel");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["level"], 7);
    EXPECT_EQ(mgr().PlayerManager()->Level(), 8);
    EXPECT_EQ(stored(), 8);
    EXPECT_FALSE(events("sound", "WinAudio").empty());
    EXPECT_FALSE(events("haptic", "Success").empty());
}

// The valid range is 1 to 113. A number outside it, such as 114, 0 or -3, plays level 1 and also
// writes 1 to the settings, whereas a valid number writes nothing when the level starts.
TEST_F(FlowTest, EveryLevelUpToTheLastPlaysAndAnyOtherNumberIsLevelOne) {
    struct Case {
        int asked, plays;
        int stored;  // "Level" afterwards; -1: not written
    };
    for (Case c : {Case{1, 1, -1}, Case{112, 112, -1}, Case{113, 113, -1}, Case{114, 1, 1},
                   Case{0, 1, 1}, Case{-3, 1, 1}}) {
        SCOPED_TRACE(c.asked);
        // Without the delete, the 1 written for 114 would still be there for the next case, and an
        // unwritten value could not be told from an old one.
        engine::Settings::instance().deleteKey("Level");
        play(c.asked);
        EXPECT_EQ(mgr().CurrentLevel(), c.plays);
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(events("analytics", "StartLevel").back()["level"], c.plays);
        EXPECT_FALSE(mgr().allNodes.empty()) << "the level's picture is loaded";
    }
}

// Walks across the end of the level list: 112 leads to 113 as usual, then 113 wraps to 1. The wrap
// would otherwise lose the fact that the end was reached, so AllLevelsFinished is stored beside
// it.
TEST_F(FlowTest, WinningTheLastLevelStartsTheProgressOverAndKeepsEveryLevelReached) {
    // Level 112 won: 113 is next, and it plays.
    mgr().PlayerManager()->Level(112);
    play(112);
    win();
    EXPECT_EQ(stored(), 113);
    EXPECT_EQ(mgr().CurrentLevel(), 113);
    // Starting level 113 must not trigger the wrap by itself; the stored value stays 113 until the
    // level is won.
    EventCenter::Broadcast(MessageType::GameStart);
    frames(2);
    EXPECT_EQ(mgr().CurrentLevel(), 113);
    EXPECT_EQ(stored(), 113);

    // Level 113 won: the progress starts over at 1 and the finish is remembered.
    win();
    EXPECT_EQ(events("analytics", "FinishLevel").back()["level"], 113);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(mgr().PlayerManager()->Level(), 1);
    EXPECT_EQ(engine::Settings::instance().getInt("AllLevelsFinished", 0), 1);
    EventCenter::Broadcast(MessageType::GameStart);
    frames(2);
    EXPECT_EQ(mgr().CurrentLevel(), 1);
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
}

// The win and loss conditions both become true before the single frame runs, so this fixes their
// priority: the win counts and no LevelFail is logged.
TEST_F(FlowTest, AllShownAndNoBallLeftInOneFrameIsAWin) {
    play(1);
    revealAll();
    launcher().CurBallNum(0);
    launcher().CurFireTimes(0);
    frames(1);
    EXPECT_TRUE(mgr().guoguan);
    EXPECT_TRUE(events("analytics", "LevelFail").empty());
}

TEST_F(FlowTest, ContinueAfterALossKeepsTheRevealedGroups) {
    play(1);
    auto& group = mgr().groupObjs[0];
    mgr().ShowShape(&group[0]->gameObject(), {0, 0, 0});
    launcher().CurBallNum(0);
    launcher().CurFireTimes(0);
    frames(1);
    EXPECT_EQ(mgr().CurrentState(), GameState::GameOver);
    EXPECT_EQ(events("analytics", "LevelFail").size(), 1u);
    EXPECT_FALSE(events("window", "失败界面").empty());

    EXPECT_FALSE(mgr().lineRender->activeSelf()) << "no aim while the fail card is up";

    EventCenter::Broadcast(MessageType::ContinueGame);
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_EQ(launcher().CurFireTimes(), 1);
    EXPECT_EQ(launcher().CurBallNum(), 1);
    EXPECT_TRUE(mgr().lineRender->activeSelf()) << "the new shot can be aimed";
    EXPECT_EQ(mgr().Session().showedGroups, 1.0f);
    for (auto* r : group) EXPECT_TRUE(r->enabled());
    EXPECT_FALSE(mgr().groupObjs[1][0]->enabled());

    // Lost again, and this time the fail countdown runs out: the field is put away.
    launcher().CurBallNum(0);
    launcher().CurFireTimes(0);
    frames(1);
    ASSERT_EQ(mgr().CurrentState(), GameState::GameOver);
    EventCenter::Broadcast(MessageType::GameFail);
    EXPECT_EQ(events("analytics", "FailNotAd").size(), 1u);
    EXPECT_FALSE(mgr().objParent->activeSelf()) << "the picture is put away";
    EXPECT_FALSE(launcher().gameObject().activeSelf());
}

TEST_F(FlowTest, ASkipThenContinueStartsTheNextLevelReadyToAimAndStoresTheProgress) {
    play(4);
    mgr().PlayerManager()->Level(4);  // level 4 is the highest reached
    mgr().Session().Fire({0.6f, 0.8f});
    // The in-game bar's skip, once its ad is watched.
    LevelFlow::SetGameOver();
    EventCenter::Broadcast(MessageType::SkipGame);
    EXPECT_EQ(stored(), 5) << "a skip of the highest level reached advances the progress";
    EXPECT_EQ(mgr().CurrentLevel(), 5);
    frames(60 * 3 + 5);
    ASSERT_FALSE(events("window", WindowNames::kWin).empty()) << "the win card is up";

    EventCenter::Broadcast(MessageType::GameStart);  // its continue
    frames(2);
    ASSERT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_EQ(mgr().LevelInPlay(), 5);
    EXPECT_FALSE(mgr().Session().IsFire) << "the new level's shot waits to be aimed";
    EXPECT_EQ(launcher().CurFireTimes(), 1);
}

TEST_F(FlowTest, ReturningHomeAsksForTheBanner) {
    play(2);
    const size_t banners = events("ad", "ShowBannerAd").size();
    EventCenter::Broadcast(MessageType::ReturnLobby);
    EXPECT_EQ(events("ad", "ShowBannerAd").size(), banners + 1);
    EXPECT_EQ(mgr().CurrentState(), GameState::HomePage);
}

TEST_F(FlowTest, ResetReplaysTheLevelFromItsStart) {
    play(3);
    engine::Ref<engine::GameObject> oldPicture(mgr().curLevelObj.get());
    mgr().ShowShape(&mgr().groupObjs[0][0]->gameObject(), {0, 0, 0});
    mgr().Session().Fire({0.6f, 0.8f});
    frames(5);
    ASSERT_EQ(launcher().CurFireTimes(), 0);

    EventCenter::Broadcast(MessageType::GameReset);
    EXPECT_EQ(mgr().CurrentState(), GameState::HomePage);
    EXPECT_FALSE(mgr().Session().IsFire);
    frames(1);
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_EQ(mgr().CurrentLevel(), 3);
    EXPECT_EQ(events("analytics", "StartLevel").size(), 2u);
    EXPECT_EQ(oldPicture.get(), mgr().curLevelObj.get()) << "the same picture, put back";
    EXPECT_EQ(mgr().Session().showedGroups, 0.0f);
    for (auto* r : mgr().allNodes) ASSERT_FALSE(r->enabled()) << "every piece hidden again";
    EXPECT_EQ(launcher().CurFireTimes(), 1);
    EXPECT_EQ(launcher().CurBallNum(), 1);
    EXPECT_TRUE(balls().size() <= 1u) << "only the waiting ball";
}

// What a picture is to the game: each piece's visibility, whether balls bounce off
// it, where it is, and how the pieces are grouped.
struct PictureState {
    // Each tuple holds name, visible, solid, trigger, x and y. Positions are compared exactly,
    // without a tolerance, and the order of the pieces counts too.
    std::vector<std::tuple<std::string, bool, bool, bool, float, float>> pieces;
    std::vector<size_t> groups;
    bool operator==(const PictureState&) const = default;
};

// A piece counts as visible or solid when its component is enabled and its object is active in the
// hierarchy, so hiding a parent shows up here as well. A piece without a circle collider records
// false for both collider flags.
PictureState pictureState(GameMgr& mgr) {
    PictureState out;
    for (engine::MeshRenderer* r : mgr.allNodes) {
        engine::GameObject& o = r->gameObject();
        auto* col = o.getComponent<engine::CircleCollider2D>();
        const engine::Vec3 at = o.position();
        out.pieces.emplace_back(o.name(), r->enabled() && o.activeInHierarchy(),
                                col && col->enabled() && o.activeInHierarchy(),
                                col && col->isTrigger(), at.x, at.y);
    }
    for (auto& g : mgr.groupObjs) out.groups.push_back(g.size());
    return out;
}

// The cases run one after another on the same picture, each starting from what the previous reset
// left, and all are compared with the snapshot taken after the first load. Anything a reset failed
// to undo would therefore carry into the later cases.
TEST_F(FlowTest, APictureReplayedInPlaceIsTheOneAFreshLoadBuilds) {
    // Whatever the last attempt did to the pieces, playing the level again puts each back
    // as a fresh load builds it, without building it again.
    struct Case {
        const char* name;
        std::function<void(GameMgr&)> play;
    };
    const std::vector<Case> cases = {
        {"one group shown",
         [](GameMgr& m) {
             m.ShowShape(&m.groupObjs[1][0]->gameObject(), {0, 0, 0});
         }},
        {"skipped, every piece shown", [](GameMgr& m) { m.SkipGame(); }},
        {"lost, the picture put away",
         [](GameMgr& m) {
             m.ShowShape(&m.groupObjs[0][0]->gameObject(), {0, 0, 0});
             EventCenter::Broadcast(MessageType::GameFail);
         }},
    };
    play(4);
    const PictureState fresh = pictureState(mgr());
    ASSERT_FALSE(fresh.pieces.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Ref<engine::GameObject> picture(mgr().curLevelObj.get());
        c.play(mgr());
        frames(3);
        // Guards the comparison below: if the attempt had changed nothing, equality after the
        // reset would prove nothing.
        ASSERT_NE(pictureState(mgr()), fresh) << "the attempt changed the picture";
        EventCenter::Broadcast(MessageType::GameReset);
        frames(1);
        ASSERT_EQ(mgr().CurrentState(), GameState::Playing);
        EXPECT_EQ(picture.get(), mgr().curLevelObj.get()) << "played again in place";
        EXPECT_TRUE(pictureState(mgr()) == fresh);
        // The skipped case ends with every piece shown, so a leftover from it would make the
        // replayed level count as over straight away.
        EXPECT_FALSE(mgr().CheckGameOver());
    }
    // Another level, or the same one after going home, is built anew.
    engine::Ref<engine::GameObject> picture(mgr().curLevelObj.get());
    // Going home ends the reuse: the handle must test false even though the same level number is
    // played again, while the rebuilt picture still equals the first snapshot.
    mgr().ReturnLobby();
    play(4);
    EXPECT_FALSE(picture) << "built anew after going home";
    EXPECT_TRUE(pictureState(mgr()) == fresh);
    picture = engine::Ref<engine::GameObject>(mgr().curLevelObj.get());
    mgr().StartGame(5);
    frames(2);
    EXPECT_FALSE(picture) << "another level";
}

// Takes the snapshot of level 5 from an ordinary load first, then returns home and reaches level 5
// again by winning level 4, so the picture prepared in the background can be compared with the
// ordinary one.
TEST_F(FlowTest, ThePictureBuiltWhileTheWinCardIsUpIsTheOneAFreshLoadBuilds) {
    play(5);
    const PictureState fresh = pictureState(mgr());
    ASSERT_FALSE(fresh.pieces.empty());
    mgr().ReturnLobby();
    play(4);
    // Counted with level 4 alone in play. If the prepared picture's colliders joined the physics
    // world early, the count after the win would rise above this.
    const size_t colliders = engine::Physics2DWorld::of(engine::World::current())->colliderCount();
    win();
    ASSERT_EQ(mgr().CurrentLevel(), 5);
    engine::Ref<engine::GameObject> prepared(mgr().PreparedPicture());
    ASSERT_TRUE(prepared) << "level 5 is built while the card is up";
    for (auto* r : prepared->getComponentsInChildren<engine::Renderer>(true))
        EXPECT_FALSE(r->enabled() && r->gameObject().activeInHierarchy()) << "out of sight";
    EXPECT_LE(engine::Physics2DWorld::of(engine::World::current())->colliderCount(), colliders)
        << "out of play until it starts";
    // CurrentLevel already says 5 here, but curLevelObj and allNodes must still belong to level 4
    // until the next start.
    EXPECT_EQ(mgr().curLevelObj->getComponentsInChildren<engine::MeshRenderer>().size(),
              mgr().allNodes.size())
        << "the level won still shows its own picture";

    LevelFlow::OpenLevel(mgr().CurrentLevel());  // the card's continue
    frames(2);
    ASSERT_EQ(mgr().CurrentState(), GameState::Playing);
    // The start hands the prepared object over to curLevelObj instead of loading a second one,
    // which is why PreparedPicture is null afterwards.
    EXPECT_EQ(mgr().curLevelObj.get(), prepared.get()) << "taken by the start";
    EXPECT_EQ(mgr().PreparedPicture(), nullptr);
    EXPECT_TRUE(pictureState(mgr()) == fresh);
    // The fringe is not part of PictureState, so the snapshot comparison would not notice it
    // staying off.
    auto* fringe = mgr().curLevelObj->getComponent<engine::EdgeFringe>();
    ASSERT_NE(fringe, nullptr);
    EXPECT_TRUE(fringe->enabled()) << "the soft edges are drawn again";
    EXPECT_FALSE(mgr().CheckGameOver());
}

// Winning level 4 prepares level 5, but level 7 is started. The unused picture must be destroyed,
// not merely forgotten, which is why the handle is checked as well as PreparedPicture.
TEST_F(FlowTest, APicturePreparedForOneLevelGoesWhenAnotherStarts) {
    play(4);
    win();
    engine::Ref<engine::GameObject> prepared(mgr().PreparedPicture());
    ASSERT_TRUE(prepared);
    play(7);  // picked on the level screen instead
    frames(3);
    EXPECT_FALSE(prepared) << "let go once level 7 is in play";
    EXPECT_EQ(mgr().PreparedPicture(), nullptr);
    EXPECT_EQ(mgr().CurrentLevel(), 7);
    EXPECT_FALSE(mgr().allNodes.empty());
}

TEST_F(FlowTest, ALostLevelsPictureLeavesTheFieldAtOnceAndGoesOnceTheNextIsInPlay) {
    play(4);
    engine::Ref<engine::GameObject> lost(mgr().curLevelObj.get());
    engine::GameObject* field = lost->parent();
    const size_t inField = field->children().size();
    mgr().CurrentState(GameState::GameOver);
    EventCenter::Broadcast(MessageType::GameFail);  // the fail card's countdown ran out
    frames(1);
    LevelFlow::OpenLevel(7);  // picked on the level screen
    ASSERT_TRUE(lost) << "not destroyed in the tap";
    EXPECT_NE(lost->parent(), field);
    EXPECT_FALSE(lost->activeInHierarchy());
    frames(2);
    ASSERT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_EQ(field->children().size(), inField) << "the new picture in the old one's place";
    EXPECT_EQ(mgr().curLevelObj->parent(), field);
    EXPECT_TRUE(lost) << "still there in the first frame of play";
    frames(2);
    EXPECT_FALSE(lost) << "gone once level 7 is in play";
    EXPECT_FALSE(mgr().CheckGameOver());
}

// Preparation also happens on the home screen, within one frame of returning to it. The object
// must be the very one the tap puts into play.
TEST_F(FlowTest, TheHomeScreenPreparesTheLevelItsTapStarts) {
    play(3);
    mgr().ReturnLobby();
    frames(1);
    engine::Ref<engine::GameObject> prepared(mgr().PreparedPicture());
    ASSERT_TRUE(prepared);
    EventCenter::Broadcast(MessageType::GameStart);  // the home screen's tap
    frames(2);
    ASSERT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_EQ(mgr().curLevelObj.get(), prepared.get());
}

TEST_F(FlowTest, RestartingWhilePlayingIsNoWin) {
    play(1);
    mgr().StartGame(1);  // the old picture goes at once, the new one is grouped a frame later
    // Stops in the gap where the old picture is gone and the new one is not yet grouped. A check
    // for "every piece shown" holds trivially when there are no pieces, so guoguan must stay false
    // here.
    frames(1);
    EXPECT_FALSE(mgr().guoguan);
    frames(1);
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_FALSE(mgr().CheckGameOver());
}

// Leaves 70 frames after the reveal, inside the win delay, then runs 240 more. That makes 310,
// past the 250 that win() waits, so a delayed step that was not cancelled would have played its
// sound by now.
TEST_F(FlowTest, ReturningHomeDuringTheWinDelayOpensNoWindow) {
    play(1);
    revealAll();
    frames(70);
    EventCenter::Broadcast(MessageType::ReturnLobby);
    frames(60 * 4);
    EXPECT_TRUE(events("sound", "WinAudio").empty());
    EXPECT_EQ(mgr().CurrentState(), GameState::HomePage);
    EXPECT_EQ(mgr().curLevelObj.get(), nullptr);
}

TEST_F(FlowTest, AMinimisedLevelWaitsForThePlayer) {
    play(1);
    mgr().Session().Fire({0.6f, 0.8f});
    frames(10);
    ASSERT_EQ(balls().size(), 1u);
    engine::GameObject* ball = balls()[0].get();
    app->engine().setApplicationPaused(true);
    const engine::Vec3 where = ball->position();
    frames(60 * 60);  // a minute away from the game
    EXPECT_EQ(ball->position(), where);
    EXPECT_EQ(mgr().CurrentState(), GameState::GamePause);
    EXPECT_TRUE(events("window", "失败界面").empty());

    app->engine().setApplicationPaused(false);
    frames(60);
    EXPECT_EQ(ball->position(), where) << "back in the game, the level waits for the player";
    EXPECT_TRUE(mgr().LevelPaused());
    mgr().ResumeLevel();
    frames(2);
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_NE(ball->position(), where) << "play goes on where it stopped";
}

TEST_F(FlowTest, BuiltInPlayerWinsTheFirstLevelThroughPointerInput) {
    play(1);
    auto* player = engine::World::current().createObject("Player")->addComponent<AutoPlayer>();
    player->game = engine::Ref<GameMgr>(&mgr());
    player->seed = 1;
    int played = 0;
    for (; played < 6000 && !mgr().guoguan; ++played) frames(1);
    frames(60 * 4 + 10);
    ASSERT_FALSE(events("message", "Fire").empty());
    ASSERT_FALSE(progress.empty()) << "pieces " << mgr().allNodes.size() << " frames " << played;
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(events("analytics", "FinishLevel").size(), 1u);
    EXPECT_EQ(stored(), 2);
}

}  // namespace

namespace {

TEST_F(FlowTest, BuiltInPlayerGoesForTheBestGateItCanStillReach) {
    play(1);
    auto* player = engine::World::current().createObject("Player")->addComponent<AutoPlayer>();
    player->game = engine::Ref<GameMgr>(&mgr());
    ObjectPoolMgr* pools = mgr().ObjectPoolMgr();
    const engine::Vec3 paddle = mgr().BallCntroller()->gameObject().position();
    auto gate = [&](int num, float x, float above) {
        engine::GameObject* g = pools->GetObject(PoolType::Barrier);
        g->getComponent<Barrier>()->SetBarrierInfo(num);
        g->setPosition({x, paddle.y + above, 0});
        return g;
    };
    // The waiting ball is not falling: nothing to do.
    EXPECT_FALSE(player->TargetX().has_value());
    // Two gates in reach: the higher number wins though it lands later.
    gate(2, -1.0f, 1.0f);
    gate(6, 1.5f, 3.0f);
    ASSERT_TRUE(player->TargetX().has_value());
    EXPECT_FLOAT_EQ(*player->TargetX(), 1.5f);
    // A gate that lands before the launcher could get there is left alone.
    engine::GameObject* far = gate(8, -2.8f, 0.05f);
    EXPECT_FLOAT_EQ(*player->TargetX(), 1.5f);
    pools->PutObject(PoolType::Barrier, far);
}

}  // namespace
