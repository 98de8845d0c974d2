// TaskEx and AnimatorEx: tasks made from keyed handles, resource and package
// requests; the state questions asked of an animator's first layer.

#include <gtest/gtest.h>

#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "services/AnimatorEx.h"
#include "services/TaskEx.h"
#include "services/loader/LoaderFixture.h"

using namespace engine;
using Vorn::AnimatorEx;
using Vorn::TaskEx;

namespace {

class TaskExTest : public LoaderFixture {};

TEST_F(TaskExTest, KeyedHandleTaskCompletesWithTheResultEvenWhenTheLoadFails) {
    asset("notes.txt", "hi");
    // Load errors do not fault these tasks: a missing asset and one of the wrong type both succeed
    // with null, so the caller tests the result and needs no catch.
    auto ok = TaskEx::ToTask(KeyedAssets::instance().loadAsset<TextAsset>("notes"));
    auto missing = TaskEx::ToTask(KeyedAssets::instance().loadAsset<TextAsset>("nothing"));
    auto wrongType = TaskEx::ToTask(KeyedAssets::instance().loadAsset<Template>("notes"));
    EXPECT_FALSE(ok.isDone());
    pump();
    EXPECT_EQ(ok.result()->text(), "hi");
    ASSERT_TRUE(missing.isSucceeded());
    EXPECT_EQ(missing.result(), nullptr);
    ASSERT_TRUE(wrongType.isSucceeded());
    EXPECT_EQ(wrongType.result(), nullptr);
    // A default-constructed handle has no operation behind it. That is treated as misuse and
    // faults the task, unlike a load that fails.
    EXPECT_TRUE(TaskEx::ToTask(AsyncOperationHandle<int64_t>()).isFaulted());
}

TEST_F(TaskExTest, RequestTasksYieldTheAssetOnlyWhenItIsOfTheType) {
    asset("notes.txt", "hi");
    asset("pack/a.txt", "a");
    // The same asset is requested under two types. The text request gets it, the template request
    // gets null, and neither throws.
    auto text = TaskEx::ToTask<TextAsset>(Resources::instance().loadAsync("notes"));
    auto asTemplate = TaskEx::ToTask<Template>(Resources::instance().loadAsync("notes"));
    auto missing = TaskEx::ToTask<TextAsset>(Resources::instance().loadAsync("nothing"));
    auto package = TaskEx::ToTask<AssetPackage>(AssetPackage::loadFromFolderAsync("pack"));
    EXPECT_FALSE(text.isDone());
    pump();
    EXPECT_EQ(text.result()->text(), "hi");
    EXPECT_EQ(asTemplate.result(), nullptr);
    EXPECT_EQ(missing.result(), nullptr);
    ASSERT_NE(package.result(), nullptr);
    EXPECT_EQ(package.result()->assetNames(), std::vector<std::string>{"a"});

    auto inPackage = TaskEx::ToTask<TextAsset>(package.result()->loadAssetAsync("a"));
    EXPECT_EQ(await(inPackage)->text(), "a");
    // A null request is an error in the caller and faults the task at once, whereas a missing
    // asset above is an ordinary null result.
    EXPECT_TRUE(TaskEx::ToTask<TextAsset>(std::shared_ptr<ResourceRequest>()).isFaulted());
}

TEST_F(TaskExTest, WhenAllPollsEachHandleOncePerFrame) {
    EXPECT_TRUE(TaskEx::WhenAll({}).isSucceeded());

    asset("notes.txt", "hi");
    auto first = KeyedAssets::instance().loadAsset<TextAsset>("notes");
    // One of the two loads is bound to fail. A failed handle counts as finished, so it neither
    // blocks nor faults the combined task.
    auto all = TaskEx::WhenAll({first, KeyedAssets::instance().loadAsset<TextAsset>("nothing")});
    EXPECT_FALSE(all.isDone());
    // Ticks the asset system without a frame step. WhenAll learns of completion by polling in a
    // frame, so it stays pending until the one below.
    KeyedAssets::instance().tick();  // both done, but nobody has looked yet
    EXPECT_FALSE(all.isDone());
    frame();
    EXPECT_TRUE(all.isSucceeded());
}

// Plays a controller with two states whose clips last 1 and 0.5 seconds. Show is listed first and
// is the state playing at the start, and it alone has a tag.
class AnimatorExTest : public TaskExTest {
  protected:
    AnimatorExTest() {
        registerAnimComponents();
        ReadContext ctx;
        anim = world.createObject("Panel")->addComponent<Animator>();
        anim->setController(AnimatorController::fromJson(Json::parse(R"({"states": [
            {"name": "Show", "tag": "Open", "clip": {"length": 1}},
            {"name": "Hide", "clip": {"length": 0.5}} ]})"),
                                                         ctx));
    }
    Animator* anim = nullptr;
    // States are asked for by the hash of their name.
    const uint32_t show = Animator::stringToHash("Show");
    const uint32_t hide = Animator::stringToHash("Hide");
};

TEST_F(AnimatorExTest, CompletedOnlyStrictlyPastTheGivenTimeAndOnlyForThatState) {
    // Two halves add up to exactly 1 in binary floating point, so the time sits right on the
    // limit. The comparison is strict: 1 is not past 1, though it is past 0.99, and the extra
    // 0.001 tips it over.
    anim->update(0.5f);
    anim->update(0.5f);  // exactly the end of the first play-through
    EXPECT_FALSE(AnimatorEx::IsCompleted(*anim, 1));
    EXPECT_FALSE(AnimatorEx::IsCompleted(*anim, show, 1));
    EXPECT_FALSE(AnimatorEx::IsPassed(*anim, 1));
    EXPECT_TRUE(AnimatorEx::IsPassed(*anim, 0.99f));
    anim->update(0.001f);
    EXPECT_TRUE(AnimatorEx::IsCompleted(*anim, 1));
    EXPECT_TRUE(AnimatorEx::IsCompleted(*anim, show, 1));
    EXPECT_FALSE(AnimatorEx::IsCompleted(*anim, hide, 1));  // finished, but not that state
    EXPECT_TRUE(AnimatorEx::CurrentAnimatorInfoNameIs(*anim, "Show"));
    EXPECT_TRUE(AnimatorEx::CurrentAnimatorInfoTagIs(*anim, "Open"));
    // An empty tag is compared like any other text and does not act as a wildcard.
    EXPECT_FALSE(AnimatorEx::CurrentAnimatorInfoTagIs(*anim, ""));
}

TEST_F(AnimatorExTest, PlayBeginRestartsAStateAlreadyPlaying) {
    anim->update(0.75f);
    // Show is already at 0.75 and has to go back to its start. At exactly 0 even a limit of 0 is
    // not passed, which proves the restart.
    AnimatorEx::PlayBegin(*anim, show);
    EXPECT_FALSE(AnimatorEx::IsPassed(*anim, 0));
    AnimatorEx::PlayBegin(*anim, hide);
    // Limits are fractions of the clip and not seconds. Hide lasts 0.5 s, so 0.25 s is half of it:
    // not strictly past 0.5, but past 0.49.
    anim->update(0.25f);
    EXPECT_TRUE(AnimatorEx::CurrentAnimatorInfoNameIs(*anim, "Hide"));
    EXPECT_FALSE(AnimatorEx::IsCompleted(*anim, hide, 0.5f));
    EXPECT_TRUE(AnimatorEx::IsCompleted(*anim, hide, 0.49f));
}

}  // namespace
