// The pause overlay over both games: opening and closing, the gear and its fold-out
// buttons, the switches, and the requests that must be ignored.
#include "engine/ActionInstant.h"
#include "engine/Sprite.h"
#include "screens/AboutLayer.h"
#include "screens/MainScene.h"
#include "screens/PauseLayer.h"
#include "test_combo_scene_fixture.h"
#include "test_play_scene_fixture.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {

// Joins tags with slashes for findByTagPath, so {7, 3, 3} gives "7/3/3" and an empty list gives
// "". The separator is left out while the path is empty, which is the case for the first tag
// alone.
std::string tagPath(std::initializer_list<int> tags) {
    std::string path;
    for (int t : tags) path += (path.empty() ? "" : "/") + std::to_string(t);
    return path;
}

// Taps a button of the overlay: a menu and its item share the tag; fold-out buttons and
// the gear live in the frame.
bool tapOverlayButton(PauseLayer* layer, int tag, bool inFrame) {
    // Returns false, and taps nothing, when the button is not there. True means that the tap was
    // sent, not that the button obeyed it: the gear test sends a tap that is ignored and still
    // gets true.
    Node* item = inFrame ? engine::testing::findByTagPath(tagPath({PauseLayer::kFrameTag, tag, tag}), layer)
                         : engine::testing::findByTagPath(tagPath({tag, tag}), layer);
    if (!item) return false;
    engine::testing::tap(engine::testing::worldCentre(item));
    return true;
}

// Adds each tag comparison as 0 or 1 over the direct children. A lookup by tag could not tell one
// overlay from two, since both would carry the same tag.
int overlaysOn(Node* host) {
    int n = 0;
    for (const RefPtr<Node>& c : host->getChildren()) n += c->getTag() == PauseLayer::kTag;
    return n;
}

// Gives the frame name of the button's normal image. A missing button, or an item or image of
// another type, gives "", so a comparison with a file name fails without a crash.
std::string pictureOf(Node* frame, int tag) {
    auto* item = dynamic_cast<MenuItemSprite*>(engine::testing::findByTagPath(tagPath({tag, tag}), frame));
    auto* sprite = item ? dynamic_cast<Sprite*>(item->getNormalImage()) : nullptr;
    return sprite ? sprite->getSpriteFrameName() : "";
}

// Follows dark layer to label. An absent layer and an absent tip both read as "", which lets a
// test check that a tip has gone.
std::string tipText(PauseLayer* layer) {
    Node* dark = layer->getChildByTag(PauseLayer::kDarkLayerTag);
    auto* tip = dark ? dynamic_cast<Label*>(dark->getChildByTag(PauseLayer::kTipTag)) : nullptr;
    return tip ? tip->getString() : "";
}

}  // namespace

// Each test gets its overlay from openPause, which goes through the real pause button, and then
// works on it as a child of the running game.
class PauseComboTest : public ComboSceneTest {
protected:
    // Returns nullptr when the game does not start, the button is not found or no overlay appears,
    // so callers assert on the result before they use it. The level index is stored before
    // startGame so that it is in place when the game begins.
    PauseLayer* openPause() {
        db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 2);
        startGame();
        if (!waitForStart()) return nullptr;
        engine::testing::advance(0.5f);
        if (!engine::testing::tapTag("1000/200/201/201")) return nullptr;
        // The overlay is looked up after one more frame, not straight after the tap.
        engine::testing::stepFrames(1);
        return dynamic_cast<PauseLayer*>(game->getChildByTag(PauseLayer::kTag));
    }
};

TEST_F(PauseComboTest, FreezesTheGameIgnoresASecondRequestAndContinues) {
    PauseLayer* layer = openPause();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->mode(), kGameModeCombo);
    EXPECT_EQ(layer->getLocalZOrder(), PauseLayer::kDepth);
    EXPECT_EQ(game->phase(), ComboPhase::kFrozen);
    EXPECT_FALSE(game->isClockRunning());
    EXPECT_NE(layer->getChildByTag(799), nullptr) << "the top bar";
    // The Combo rule picture rings its three 4s.
    Node* frame = layer->getChildByTag(PauseLayer::kFrameTag);
    // kRingTagBase + i is the ring on picture cell i. Cells 2, 4 and 5 must have one, and cell 0
    // stands for those without.
    for (int i : {2, 4, 5}) EXPECT_NE(frame->getChildByTag(PauseLayer::kRingTagBase + i), nullptr) << i;
    EXPECT_EQ(frame->getChildByTag(PauseLayer::kRingTagBase + 0), nullptr);

    // The clock does not move, and the board takes no taps.
    const int seconds = game->getSecondsLeft();
    // Settled and pending points are added up, so a pop would show here even if its points had not
    // yet reached the score.
    const int score = game->getScore() + game->getPendingScore();
    // A cell that would pop in normal play is chosen, so that an unchanged score speaks for the
    // freeze and not for a lone star. Three seconds then pass, enough for a running clock to drop.
    if (auto cell = poppableCell()) tapCell(cell->column, cell->row);
    engine::testing::advance(3);
    EXPECT_EQ(game->getSecondsLeft(), seconds);
    EXPECT_EQ(game->getScore() + game->getPendingScore(), score);
    // A second request, by the button or from the background, changes nothing.
    game->pauseButtonCallback(nullptr, false);
    app->handlePauseScene();
    EXPECT_EQ(overlaysOn(game), 1);

    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kContinueTag, false));
    engine::testing::stepFrames(2);
    EXPECT_EQ(game->getChildByTag(PauseLayer::kTag), nullptr);
    EXPECT_EQ(game->phase(), ComboPhase::kPlaying);
    EXPECT_TRUE(game->isClockRunning());
    // The last volume set is the one in force after continue. The list is asserted to be non-empty
    // first, because back() on an empty vector is undefined.
    const auto volumes = audio->callsOf(engine::testing::AudioCall::Op::SetMusicVolume);
    ASSERT_FALSE(volumes.empty());
    EXPECT_FLOAT_EQ(volumes.back().volume, 0.235f);
    engine::testing::advance(2.1f);
    EXPECT_LT(game->getSecondsLeft(), seconds);
}

// Shows first that the background route works, then three refusals: with a scene change pending,
// with the game off the stage, and after time up.
TEST_F(PauseComboTest, TheBackgroundOpensItAndNothingOpensItDuringAFadeOrAfterTimeUp) {
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 2);
    startGame();
    ASSERT_TRUE(waitForStart());
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    engine::testing::stepFrames(1);
    auto* layer = dynamic_cast<PauseLayer*>(game->getChildByTag(PauseLayer::kTag));
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kContinueTag, false));
    engine::testing::stepFrames(1);
    // The first overlay has to be gone, or the checks for no overlay below would find this one.
    ASSERT_EQ(game->getChildByTag(PauseLayer::kTag), nullptr);

    // A scene change on its way: the game may be leaving, so no overlay.
    RefPtr<Scene> next = Scene::create();
    // No frame is stepped before the next checks, so the change is still pending and the game is
    // still on stage.
    Director::getInstance()->replaceScene(next.get());
    EXPECT_FALSE(PauseLayer::canOpenOver(game));
    game->pauseButtonCallback(nullptr, true);
    EXPECT_EQ(game->getChildByTag(PauseLayer::kTag), nullptr);
    engine::testing::stepFrames(2);
    // Off the stage, nothing is opened on it either.
    EXPECT_FALSE(PauseLayer::canOpenOver(game));

    fresh();
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 2);
    startGame();
    // Waits for the phase itself, with 70 as the limit, and then tries both routes, the button
    // callback and the app's own handler.
    ASSERT_TRUE(runUntil([this] { return game->phase() == ComboPhase::kTimeUp; }, 70));
    EXPECT_EQ(game->getSecondsLeft(), 0);
    game->pauseButtonCallback(nullptr, false);
    app->handlePauseScene();
    EXPECT_EQ(game->getChildByTag(PauseLayer::kTag), nullptr);
}

TEST_F(PauseComboTest, GearFoldsOutIgnoresTapsWhileSlidingAndSwitchesSoundAndMusic) {
    PauseLayer* layer = openPause();
    ASSERT_NE(layer, nullptr);
    Node* frame = layer->getChildByTag(PauseLayer::kFrameTag);
    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kGearTag, true));
    engine::testing::stepFrames(1);
    // The gear counts as open from the tap on, while its buttons are still sliding; isAnimating
    // tells when the slide is over.
    EXPECT_TRUE(layer->isGearOpen());
    EXPECT_EQ(audio->count("WindowsUpSound.caf.OGG"), 1);
    EXPECT_EQ(audio->count("ButtonSound.caf.OGG"), 1) << "only for the pause button, not for the gear";
    // A second tap while the buttons slide is ignored.
    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kGearTag, true));
    // Had the second tap counted, it would have folded the buttons in again and this would be
    // false.
    EXPECT_TRUE(layer->isGearOpen());
    engine::testing::advance(0.4f);
    EXPECT_FALSE(layer->isAnimating());
    EXPECT_EQ(pictureOf(frame, PauseLayer::kSoundTag), "SettingSoundOnButton.png");
    EXPECT_EQ(pictureOf(frame, PauseLayer::kMusicTag), "SettingMusicOnButton.png");
    EXPECT_EQ(pictureOf(frame, PauseLayer::kClickModeOrAboutTag), "SettingAboutButton.png") << "about, in Combo";
    EXPECT_EQ(pictureOf(frame, PauseLayer::kRateTag), "SettingRankButton.png");

    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kSoundTag, true));
    // The stored flags mean closed: true is sound off. The music key below works the same way.
    EXPECT_TRUE(db()->getBoolForKey(settings::kSoundCloseKey));
    EXPECT_EQ(pictureOf(frame, PauseLayer::kSoundTag), "SettingSoundOffButton.png");
    EXPECT_EQ(tipText(layer), LocalizedString("SoundOffTip"));
    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kMusicTag, true));
    EXPECT_TRUE(db()->getBoolForKey(settings::kMusicCloseKey));
    EXPECT_EQ(tipText(layer), LocalizedString("MusicOffTip")) << "a new tip replaces the old";
    engine::testing::advance(2.6f);
    EXPECT_EQ(tipText(layer), "") << "the tip goes by itself";

    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kGearTag, true));
    engine::testing::advance(0.5f);
    EXPECT_FALSE(layer->isGearOpen());
    // Once folded in, the buttons are removed from the frame and not merely hidden.
    EXPECT_EQ(frame->getChildByTag(PauseLayer::kSoundTag), nullptr);
    // Music switched off while paused stays silent after continue.
    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kContinueTag, false));
    engine::testing::stepFrames(2);
    EXPECT_FALSE(GameSoundManager::getInstance()->isBackgroundMusicPlay());
}

TEST_F(PauseComboTest, BackGoesToTheMainMenu) {
    PauseLayer* layer = openPause();
    ASSERT_NE(layer, nullptr);
    // The menu screens are registered before the tap, so that Back has a main menu to go to.
    registerMenuScreens();
    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kBackTag, false));
    engine::testing::advance(1.5f);
    Scene* running = Director::getInstance()->getRunningScene();
    EXPECT_NE(dynamic_cast<MainScene*>(running->getChildByTag(kMainLayerTag)), nullptr);
}

TEST_F(PauseComboTest, AboutOpensTheAboutScreenOverThePause) {
    PauseLayer* layer = openPause();
    ASSERT_NE(layer, nullptr);
    // The callback is called directly, so the gear need not be folded out first.
    layer->aboutCallback(nullptr);
    layer->aboutCallback(nullptr);  // one at a time
    auto* about = dynamic_cast<AboutLayer*>(layer->getChildByTag(PauseLayer::kAboutLayerTag));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(engine::testing::findByTag(layer, ui_tags::kNoteText), nullptr);
    about->closeAboutLayer(nullptr);
    // With one close the tag is free again. A second about layer from the repeated call would
    // still be found here.
    EXPECT_EQ(layer->getChildByTag(PauseLayer::kAboutLayerTag), nullptr);
}

// Adds nothing to the Classic fixture; it gives these tests a suite name of their own.
class PauseClassicTest : public PlaySceneTest {};

TEST_F(PauseClassicTest, ThePauseButtonOpensItAndTheClickModeSwitchTellsTheGame) {
    // Starting in single-tap mode makes the later tap on the switch a change to double.
    startScene(kClickModeSingle);
    Node* bar = play->getBoardLayer()->getChildByTag(PlayScene::kTopBarTag);
    ASSERT_NE(bar, nullptr);
    Node* button = engine::testing::findByTagPath(tagPath({PlayScene::kPauseButtonTag, PlayScene::kPauseButtonTag}), bar);
    ASSERT_NE(button, nullptr);
    engine::testing::tap(engine::testing::worldCentre(button));
    engine::testing::stepFrames(1);
    // Classic finds its overlay by PlayScene::kPauseOverlayTag, where the Combo tests use
    // PauseLayer::kTag.
    auto* layer = dynamic_cast<PauseLayer*>(play->getChildByTag(PlayScene::kPauseOverlayTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->mode(), kGameModeClassic);
    EXPECT_TRUE(play->isFrozen());
    Node* frame = layer->getChildByTag(PauseLayer::kFrameTag);
    // The Classic rule picture rings its two 2s.
    for (int i : {4, 5}) EXPECT_NE(frame->getChildByTag(PauseLayer::kRingTagBase + i), nullptr) << i;

    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kGearTag, true));
    engine::testing::advance(0.4f);
    EXPECT_EQ(pictureOf(frame, PauseLayer::kClickModeOrAboutTag), "SettingClickButton.png") << "click mode, in Classic";
    // Looks the badge up afresh on each call, as its picture changes with the mode. The badge is
    // child 1 of the button's item, and a missing one gives "".
    auto badge = [&] {
        Node* item = engine::testing::findByTagPath(
            tagPath({PauseLayer::kClickModeOrAboutTag, PauseLayer::kClickModeOrAboutTag, 1}), frame);
        auto* s = dynamic_cast<Sprite*>(item);
        return s ? s->getSpriteFrameName() : std::string();
    };
    EXPECT_EQ(badge(), "SettingClick1.png");
    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kClickModeOrAboutTag, true));
    EXPECT_EQ(storedInt(settings::kClassicClickModeKey), kClickModeDouble);
    EXPECT_EQ(badge(), "SettingClick2.png");
    EXPECT_EQ(tipText(layer), LocalizedString("DoubleModeOpen"));

    ASSERT_TRUE(tapOverlayButton(layer, PauseLayer::kContinueTag, false));
    engine::testing::stepFrames(2);
    EXPECT_EQ(play->getChildByTag(PlayScene::kPauseOverlayTag), nullptr);
    EXPECT_FALSE(play->isFrozen());
    // The game plays in double-tap mode now: one tap on a group only selects it.
    useBoard({
        "1212121212", "2121212121", "1212121212", "2121212121", "1212121212",
        "2121212121", "1212121212", "2121212121", "1212121212", "3321212121",
    });
    // The bottom row starts with "33", so in single-tap mode this one tap would pop two stars.
    // Here no pop may sound and the star must stay.
    tapCell(0, 0);
    engine::testing::advance(1.0f);
    EXPECT_TRUE(popPitches().empty());
    EXPECT_NE(play->getStarAt(0, 0), nullptr);
}
