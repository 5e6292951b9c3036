// The main menu driven through its real buttons: what it builds, where each button leads,
// the resume question, the settings panel and its switches, freezing, and the promotions
// that the remote configuration switches on.
#include <cmath>
#include <vector>

#include "classic/PlayScene.h"
#include "screens/AboutLayer.h"
#include "engine/ActionInterval.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"
#include "ktplay/ScriptedSocialService.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityLinks.h"
#include "test_main_scene_fixture.h"

using namespace engine;
namespace tags = main_scene_tags;
using engine::testing::advance;
using engine::testing::stepFrames;

namespace {

// An 800-byte saved board (every cell a star of colour 1..5).
std::vector<uint8_t> someSavedBoard() {
    // Each cell takes eight bytes: the first is set to 1 and the fifth holds the colour. Cell 7,
    // for example, has 1 at byte 56 and colour 3 at byte 60; the other bytes stay zero.
    std::vector<uint8_t> blob(800, 0);
    for (int i = 0; i < 100; ++i) {
        blob[size_t(i) * 8] = 1;
        blob[size_t(i) * 8 + 4] = uint8_t(1 + i % 5);
    }
    return blob;
}

// A stand-in for a screen the chain may enter.
RefPtr<Scene> stubScreen(int marker) {
    // The marker ends up in the layer's name, such as stub8, so a test can recognise the screen by
    // its name. The layer sits under the main layer's tag, where the tests look for the running
    // screen.
    RefPtr<Scene> s = Scene::create();
    RefPtr<Layer> l = Layer::create();
    l->setName("stub" + std::to_string(marker));
    s->addChild(l.get(), 1, kMainLayerTag);
    return s;
}

}  // namespace

// ---- building ----

TEST_F(MainSceneTest, BuildsItsButtonsAndPicturesWithTheirTags) {
    // No time passes after the start, so the first checks see the state before the entering
    // actions have moved anything.
    startMenu(0);
    const float h = Director::getInstance()->getVisibleSize().height;
    struct Case {
        int tag;
        const char* textKey;
        float heightRatio;
    };
    // Each position is a share of the visible height, which keeps the test valid for other screen
    // sizes; half a unit of difference is allowed for rounding.
    for (const Case& c : {Case{tags::kClassicButton, "ClassicMenuText", 0.48f}, Case{tags::kComboButton, "ComboMenuText", 0.36f},
                          Case{tags::kRankButton, "RankMenuText", 0.24f}}) {
        SCOPED_TRACE(c.tag);
        MenuItemSprite* b = item(c.tag);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(normalFrame(b), "MenuButtonBg.png");
        auto* label = dynamic_cast<Label*>(b->getChildByTag(ui_tags::kMenuButtonLabel));
        ASSERT_NE(label, nullptr);
        // The label is compared with the localized text of its key, so the check does not depend
        // on the language in use.
        EXPECT_EQ(label->getString(), LocalizedString(c.textKey));
        EXPECT_NEAR(b->getPosition().y, h * c.heightRatio, 0.5f);
        EXPECT_EQ(b->getDisplayedOpacity(), 0) << "the buttons fade in";
    }
    Node* bottom = menu->getChildByTag(tags::kBottomBg);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->getLocalZOrder(), 2);
    EXPECT_LT(bottom->getPosition().y, 0) << "the bottom picture starts below the screen";
    auto* title = dynamic_cast<Sprite*>(menu->getChildByTag(tags::kTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getSpriteFrameName(), "VelmoraTitleImage_en.png");
    // The bottom row comes 0.3 s later.
    EXPECT_EQ(menuOf(tags::kSettingButton), nullptr);
    EXPECT_EQ(menuOf(tags::kForumButton), nullptr);

    // This covers the 0.3 s wait of the bottom row as well as the fades and the rise of the bottom
    // picture, so the end values can be checked exactly.
    advance(0.6f);
    EXPECT_EQ(bottom->getPosition().y, 0);
    EXPECT_EQ(item(tags::kClassicButton)->getDisplayedOpacity(), 255);
    EXPECT_EQ(item(tags::kRankButton)->getDisplayedOpacity(), 255);
    ASSERT_NE(item(tags::kSettingButton), nullptr);
    EXPECT_EQ(normalFrame(item(tags::kSettingButton)), "SettingBgMenuAtMainScene.png");
    ASSERT_NE(item(tags::kForumButton), nullptr);
    EXPECT_EQ(normalFrame(item(tags::kForumButton)), "ForumMenu.png");
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("MainSceneRes.plist"));
}

TEST_F(MainSceneTest, ForumButtonIsLeftOutWhenTheServerClosesIt) {
    // The switch is set before the menu starts because the decision falls while the bottom row is
    // built.
    kv()->setBoolForKey(settings::kKTPlayForumCloseKey, true);
    startMenu();
    EXPECT_EQ(menuOf(tags::kForumButton), nullptr);
    EXPECT_EQ(menu->getForumButton(), nullptr);
    // News from the service has no button to show on, and nothing breaks.
    GameApp::_iskTplayActivityStatusChanged = true;
    // The notice must cope with a forum button that is null; the settings button then shows that
    // the rest of the row was still built.
    menu->ktplayActivityStatusChanged();
    EXPECT_NE(item(tags::kSettingButton), nullptr);
}

TEST_F(MainSceneTest, ForumBadgeShowsNewsAndTheBubbleOtherwise) {
    startMenu();
    MenuItemSprite* forum = item(tags::kForumButton);
    ASSERT_NE(forum, nullptr);
    Node* badge = forum->getChildByTag(tags::kForumBadge);
    Node* bubble = forum->getChildByTag(tags::kForumBubble);
    // Both marks exist from the start and only their visibility changes, so exactly one of them is
    // seen at a time.
    ASSERT_TRUE(badge && bubble);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_TRUE(bubble->isVisible());
    GameApp::_iskTplayActivityStatusChanged = true;
    menu->ktplayActivityStatusChanged();
    EXPECT_TRUE(badge->isVisible());
    EXPECT_FALSE(bubble->isVisible());
}

TEST_F(MainSceneTest, LeavingTheStageUnloadsTheSheetUnlessAnotherMenuStillUsesIt) {
    startMenu();
    // A second menu built while the first is on stage (a fade from menu to menu).
    RefPtr<Scene> second = MainScene::createScene();
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, second.get()).get());
    // One second is longer than the 0.5 s fade, so the old scene has left the stage by the time
    // the sheet is checked.
    advance(1.0f);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), second.get());
    // The fixture's helpers work through this pointer, so it has to follow to the new menu before
    // a button is tapped.
    menu = dynamic_cast<MainScene*>(second->getChildByTag(kMainLayerTag));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("MainSceneRes.plist"));
    // Its switches can still change their pictures.
    openSettings();
    tapItem(tags::kSoundSwitch);
    // Changing the picture needs a frame that was not used before, which shows that the sheet is
    // really usable and not just marked as loaded.
    EXPECT_EQ(normalFrame(item(tags::kSoundSwitch)), "SoundOffMenuAtMainScene.png");

    // An empty scene follows, so no menu is left that uses the sheet and it can be unloaded.
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, Scene::create().get()).get());
    advance(1.0f);
    EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("MainSceneRes.plist"));
}

// ---- music ----

TEST_F(MainSceneTest, MusicStartsWhenTheEnteringFadeIsOverUnlessATrackPlays) {
    start();
    // An empty scene goes first because a fade needs a running scene to leave.
    Director::getInstance()->runWithScene(Scene::create().get());
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, MainScene::createScene().get()).get());
    advance(0.5f);
    EXPECT_EQ(audio->currentMusic(), "");
    // Halfway through the fade the volume is already set although no track plays yet.
    EXPECT_FLOAT_EQ(GameSoundManager::getInstance()->getBackgroundMusicVolumn(), 0.4f);
    // Together 1.2 s have passed, which is more than the 1.0 s fade; only its end starts the
    // track.
    advance(0.7f);
    EXPECT_EQ(audio->currentMusic(), "PositiveMainTitle.caf.OGG");
    EXPECT_TRUE(GameSoundManager::getInstance()->isBackgroundMusicPlay());

    // Coming back while a track plays keeps it.
    const int plays = audio->count(engine::testing::AudioCall::Op::PlayMusic);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MainScene::createScene().get()).get());
    advance(1.0f);
    EXPECT_EQ(audio->count(engine::testing::AudioCall::Op::PlayMusic), plays);
}

// ---- touches ----

TEST_F(MainSceneTest, TouchingAButtonClicksExceptTheSettingsButton) {
    startMenu();
    struct Case {
        int tag;
        bool clicks;
    };
    for (const Case& c : {Case{tags::kClassicButton, true}, Case{tags::kComboButton, true}, Case{tags::kRankButton, true},
                          Case{tags::kForumButton, true}, Case{tags::kSettingButton, false}}) {
        SCOPED_TRACE(c.tag);
        // Sounds from the case before are dropped, so the count is that of this one touch.
        audio->clear();
        // Down and cancelled: the button hears the touch but does not fire.
        EventDispatcher* events = Director::getInstance()->getEventDispatcher();
        const Vec2 at = engine::testing::worldCentre(item(c.tag));
        // The sound belongs to touching down and not to firing, so a touch that is cancelled is
        // enough to hear it and leaves the menu on the screen for the next case.
        events->touchBegan(0, at);
        events->touchCancelled(0, at);
        EXPECT_EQ(audio->count("ButtonSound.caf.OGG"), c.clicks ? 1 : 0);
    }
}

TEST_F(MainSceneTest, FreezingDisablesEveryMenuOfTheScreen) {
    startMenu(0.1f);  // before the bottom row exists
    // At 0.1 s the bottom row does not exist yet, so freezing cannot reach it directly. The menu
    // has to remember its state and apply it to the buttons that arrive at 0.3 s.
    menu->setFrozenCurrentScene(true);
    advance(0.5f);
    for (int tag : {tags::kClassicButton, tags::kComboButton, tags::kRankButton, tags::kForumButton, tags::kSettingButton}) {
        ASSERT_NE(menuOf(tag), nullptr) << tag;
        EXPECT_FALSE(menuOf(tag)->isEnabled()) << tag << ": a button that arrives while frozen waits too";
    }
    // One button leads to another screen and one opens the panel, so both kinds of answer are
    // shown to be blocked.
    tapItem(tags::kClassicButton);
    tapItem(tags::kSettingButton);
    // Long enough for a change of scene to finish, had one been started by the tap.
    advance(1.5f);
    EXPECT_EQ(runningMainLayer(), menu);
    EXPECT_FALSE(menu->isSettingOpen());

    menu->setFrozenCurrentScene(false);
    for (int tag : {tags::kClassicButton, tags::kComboButton, tags::kRankButton, tags::kForumButton, tags::kSettingButton})
        EXPECT_TRUE(menuOf(tag)->isEnabled()) << tag;
}

// ---- Classic ----

TEST_F(MainSceneTest, ClassicWithoutARunInProgressStartsANewOneAfterTheFade) {
    struct Case {
        int level, score;
    };
    // A failed level stores score 0: no question then either.
    for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{0, 300}}) {
        SCOPED_TRACE(::testing::Message() << c.level << "/" << c.score);
        // The cases share one fixture, so each starts over before its own keys are written and
        // before the menu reads them.
        fresh();
        kv()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, c.level);
        kv()->setIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, c.score);
        startMenu();
        tapItem(tags::kClassicButton);
        EXPECT_EQ(menu->getChildByTag(ui_tags::kConditionDialog), nullptr);
        // The change of scene takes effect with the following frames, so two are run before the
        // transition is looked for.
        stepFrames(2);
        EXPECT_TRUE(dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()));
        // After 0.4 s the fade is still running and the transition is the running scene; another
        // 0.8 s finish it.
        advance(0.4f);
        EXPECT_EQ(dynamic_cast<PlayScene*>(runningMainLayer()), nullptr) << "still fading";
        advance(0.8f);
        EXPECT_NE(dynamic_cast<PlayScene*>(runningMainLayer()), nullptr);
        // Entering does not write the level back: the stored 4 is still 4 afterwards.
        EXPECT_EQ(kv()->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey), c.level);
    }
}

// Starts each test with the resume question already open over a stored run: level 3, 4200 points,
// 2500 at the end of the level before, and a full board.
class MainSceneResumeTest : public MainSceneTest {
protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        kv()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, 3);
        kv()->setIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, 4200);
        kv()->setIntegerForKey(settings::kPreviousLevelScoreAtClassicKey, 2500);
        kv()->setDataForKey(settings::kLevelStarStatusAtClassicKey, someSavedBoard());
        // The stored run must be complete before the menu starts and the Classic button is tapped,
        // since a level and a score together are what bring up the question.
        startMenu();
        tapItem(tags::kClassicButton);
        advance(0.7f);  // the dialog has dropped in
        dialog = menu->getChildByTag(ui_tags::kConditionDialog);
        // Later tests go through this pointer without checking it again, so the setup stops here
        // if no dialog came.
        ASSERT_NE(dialog, nullptr);
    }
    // A button's menu and the item inside it carry the same tag, so the path names the tag twice;
    // the first step finds the menu and the second the item that can be tapped.
    MenuItemSprite* dialogButton(int tag) const {
        const std::string t = std::to_string(tag);
        return dynamic_cast<MenuItemSprite*>(engine::testing::findByTagPath(t + "/" + t, dialog));
    }
    MenuItemSprite* closeButton() const {
        // The close button is found by its picture instead of a tag, among all the items of the
        // dialog; null means it is not there.
        for (MenuItemSprite* b : engine::testing::findAll<MenuItemSprite>(dialog))
            if (normalFrame(b) == "CloseProgressDialog.png") return b;
        return nullptr;
    }
    Node* dialog = nullptr;
};

TEST_F(MainSceneResumeTest, TheQuestionFreezesTheMenuAndNamesTheLevel) {
    EXPECT_TRUE(menu->isFrozen());
    EXPECT_FALSE(menuOf(tags::kComboButton)->isEnabled());
    // The level is searched for in texts of more than 20 characters, so a short label with a 3 in
    // it cannot pass for the question.
    bool found = false;
    for (Label* l : engine::testing::findAll<Label>(dialog))
        if (l->getString().find('3') != std::string::npos && l->getString().size() > 20) found = true;
    EXPECT_TRUE(found) << "the question shows the stored level";
    ASSERT_NE(dialogButton(ui_tags::kConditionBlueButton), nullptr);
    ASSERT_NE(dialogButton(ui_tags::kConditionYellowButton), nullptr);
}

TEST_F(MainSceneResumeTest, NoStartsANewRunAtLevelOneAndDropsTheStoredBoard) {
    // The blue button means no. The keys are checked before any time passes, so the old run is
    // cleared at the tap itself and not when the game screen arrives.
    engine::testing::tap(engine::testing::worldCentre(dialogButton(ui_tags::kConditionBlueButton)));
    EXPECT_EQ(kv()->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey), 1);
    EXPECT_EQ(kv()->getIntegerForKey(settings::kCurrentLevelScoreAtClassicKey), 0);
    EXPECT_EQ(kv()->getIntegerForKey(settings::kPreviousLevelScoreAtClassicKey), 0);
    // The stored board has to go along with the scores, or the new run at level 1 would begin with
    // the stars of level 3.
    EXPECT_TRUE(kv()->getDataForKey(settings::kLevelStarStatusAtClassicKey).empty());
    advance(1.2f);
    EXPECT_NE(dynamic_cast<PlayScene*>(runningMainLayer()), nullptr);
}

TEST_F(MainSceneResumeTest, YesContinuesTheStoredRunWithItsBoard) {
    // The yellow button means yes. All four stored values must survive the change of screen,
    // because the game screen reads the run back from them.
    engine::testing::tap(engine::testing::worldCentre(dialogButton(ui_tags::kConditionYellowButton)));
    advance(1.2f);
    EXPECT_NE(dynamic_cast<PlayScene*>(runningMainLayer()), nullptr);
    EXPECT_EQ(kv()->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey), 3);
    EXPECT_EQ(kv()->getIntegerForKey(settings::kCurrentLevelScoreAtClassicKey), 4200);
    EXPECT_EQ(kv()->getIntegerForKey(settings::kPreviousLevelScoreAtClassicKey), 2500);
    EXPECT_EQ(kv()->getDataForKey(settings::kLevelStarStatusAtClassicKey), someSavedBoard());
}

TEST_F(MainSceneResumeTest, CloseKeepsTheMenuAndGivesItsButtonsBack) {
    // The button is looked up first, because closing removes the dialog and its nodes must not be
    // used after the tap.
    MenuItemSprite* close = closeButton();
    ASSERT_NE(close, nullptr);
    engine::testing::tap(engine::testing::worldCentre(close));
    EXPECT_EQ(menu->getChildByTag(ui_tags::kConditionDialog), nullptr);
    EXPECT_FALSE(menu->isFrozen());
    EXPECT_TRUE(menuOf(tags::kClassicButton)->isEnabled());
    // The wait shows that closing did not start a change of scene that would only be seen later;
    // the stored level is untouched too.
    advance(1.5f);
    EXPECT_EQ(runningMainLayer(), menu);
    EXPECT_EQ(kv()->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey), 3);
}

// The notice refreshes the forum button, and that must not enable the menus again while the
// question is waiting for its answer.
TEST_F(MainSceneResumeTest, NewsFromTheServiceDoNotUnfreezeTheMenuUnderTheQuestion) {
    GameApp::_iskTplayActivityStatusChanged = true;
    menu->ktplayActivityStatusChanged();
    EXPECT_TRUE(menu->isFrozen());
    EXPECT_FALSE(menuOf(tags::kClassicButton)->isEnabled());
}

// ---- Combo ----

TEST_F(MainSceneTest, ComboEntersTheChainOrSaysItIsComingWhenItsScreenIsMissing) {
    struct Case {
        const char* name;
        int level;
        bool unlockShown;
        bool comboGame, showcase;
        bool enters;
    };
    // The rows combine the level with the screens that exist. At level 3 with the unlock not yet
    // shown, a registered game is enough to enter, as the chain moves on past the absent unlock
    // screen. With only the showcase registered the button gives a note.
    for (const Case& c : {
             Case{"nothing built", 1, false, false, false, false},
             Case{"game built, level 1 plays it", 1, false, true, false, true},
             // A chain screen that is not built yet: the chain opens the game itself.
             Case{"game built, level 3 wants the showcase", 3, true, true, false, true},
             Case{"showcase built, level 3", 3, true, false, true, true},
             Case{"level 3 wants the unlock screen first", 3, false, true, true, true},
             Case{"level 3 wants the unlock screen, no game built", 3, false, false, true, false},
         }) {
        SCOPED_TRACE(c.name);
        fresh();
        kv()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, c.level);
        // The flag is kept by an index that is one less than the level, so level 3 uses index 2.
        kv()->setBoolForKey(settings::propsUpdateDisplayKey(c.level - 1), c.unlockShown);
        SceneDirectory& screens = SceneDirectory::shared();
        // A screen counts as built when its maker is registered; makers that a case does not want
        // are left alone. They are set before the tap, which is when the chain looks for them.
        if (c.comboGame) screens.comboGame = [] { return stubScreen(8); };
        if (c.showcase) screens.showcase = [] { return stubScreen(7); };
        startMenu();
        tapItem(tags::kComboButton);
        if (c.enters) {
            EXPECT_EQ(noteText(), "");
            advance(1.2f);
            ASSERT_NE(runningMainLayer(), nullptr);
            // Either stub will do: the test asks whether the chain leads to a screen, not which
            // one it picks.
            EXPECT_NE(runningMainLayer()->getName().find("stub"), std::string::npos);
        } else {
            // The note is read right after the tap, before it has time to disappear.
            EXPECT_EQ(noteText(), LocalizedString("ComingSoonNote"));
            advance(1.2f);
            EXPECT_EQ(runningMainLayer(), menu);
            // The menu keeps its music: no sound groups were switched for nothing.
            EXPECT_TRUE(GameSoundManager::getInstance()->isBackgroundMusicPlay());
            EXPECT_EQ(audio->currentMusic(), "PositiveMainTitle.caf.OGG");
        }
    }
}

// ---- leaderboards, community, redemption ----

TEST_F(MainSceneTest, SocialButtonsCheckTheNetworkThenTheService) {
    struct Case {
        const char* name;
        bool online, service;
        int tag;
        const char* noteKey;  // null: the feature opens
    };
    // The network is asked first and the service second. A missing leaderboard screen is only
    // reported when both are in order, and the forum has no screen of its own but is opened by the
    // service.
    for (const Case& c : {
             Case{"offline leaderboard", false, true, tags::kRankButton, "CheckNetworkConnection"},
             Case{"no service leaderboard", true, false, tags::kRankButton, "KTPlayUnavailableWarning"},
             Case{"leaderboard screen not built", true, true, tags::kRankButton, "ComingSoonNote"},
             Case{"offline forum", false, true, tags::kForumButton, "CheckNetworkConnection"},
             Case{"no service forum", true, false, tags::kForumButton, "KTPlayUnavailableWarning"},
             Case{"forum opens", true, true, tags::kForumButton, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        fresh();
        // The offline platform is installed before the menu starts, so the menu sees it from its
        // first frame.
        if (!c.online) engine::Application::setServices(std::make_unique<OfflineServices>());
        auto service = std::make_unique<ktplay::ScriptedSocialService>();
        // The service is set up before the scope takes it; later it is reached through the scope,
        // and the cast is valid because this very type was put in.
        service->enabled = c.service;
        ktplay::ScopedSocialService scope(std::move(service));
        auto* scripted = static_cast<ktplay::ScriptedSocialService*>(scope.get());
        startMenu();
        tapItem(c.tag);
        EXPECT_EQ(noteText(), c.noteKey ? LocalizedString(c.noteKey) : std::string());
        // With a note the service must not have been called, and without one it must have been
        // called exactly once.
        EXPECT_EQ(scripted->showCount, c.noteKey ? 0 : 1);
        advance(1.2f);
        // A note and the service's own window both leave the menu as the running screen.
        EXPECT_EQ(runningMainLayer(), menu);
    }
}

// ---- settings panel ----

TEST_F(MainSceneTest, SettingsButtonOpensAndClosesThePanelWithTheGear) {
    startMenu();
    // The panel is built together with the menu and only hidden, so its node can be fetched once
    // and followed through opening and closing.
    Node* panel = menu->getChildByTag(tags::kSettingPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    Node* gear = item(tags::kSettingButton)->getChildByTag(tags::kSettingGear);
    ASSERT_NE(gear, nullptr);

    tapItem(tags::kSettingButton);
    // The movement begins with the tap, and the button's background turns grey at once; the gear
    // is checked only when the movement is over.
    EXPECT_TRUE(menu->isSettingAnimating());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(normalFrame(item(tags::kSettingButton)), "SettingBgGrayMenuAtMainScene.png");
    tapItem(tags::kSettingButton);  // ignored while it moves
    // Were the second tap not ignored, the panel would now be on its way back or closed.
    advance(0.5f);
    EXPECT_TRUE(menu->isSettingOpen());
    // The gear makes a quarter turn on opening and goes back to 0 on closing, so repeated use does
    // not add up.
    EXPECT_FLOAT_EQ(gear->getRotation(), -90.0f);
    EXPECT_EQ(dynamic_cast<Sprite*>(gear)->getSpriteFrameName(), "SettingCenterGrayMainScene.png");

    tapItem(tags::kSettingButton);
    // The panel is hidden only when it has moved back, which is why the checks wait.
    advance(0.5f);
    EXPECT_FALSE(menu->isSettingOpen());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FLOAT_EQ(gear->getRotation(), 0.0f);
    EXPECT_EQ(normalFrame(item(tags::kSettingButton)), "SettingBgMenuAtMainScene.png");
}

// All the keys are read while the menu is built: the redemption switch chooses the size of the
// panel and whether its button exists, and the two sound keys choose the first pictures of the
// switches.
TEST_F(MainSceneTest, ThePanelsButtonsFollowTheServerSwitchAndTheSoundState) {
    struct Case {
        bool redemption, soundOff, musicOff;
        const char* panelFrame;
    };
    for (const Case& c : {Case{false, false, false, "SettingBgAtMainSceneSmall.png"},
                          Case{true, true, true, "SettingBgAtMainScene.png"}}) {
        SCOPED_TRACE(c.redemption);
        fresh();
        kv()->setBoolForKey(settings::kRedemptionOpenKey, c.redemption);
        kv()->setBoolForKey(settings::kSoundCloseKey, c.soundOff);
        kv()->setBoolForKey(settings::kMusicCloseKey, c.musicOff);
        startMenu();
        Node* clip = menu->getChildByTag(tags::kSettingPanel);
        ASSERT_NE(clip, nullptr);
        std::string panelFrame;
        // The small and the large background share the start of their names, so a match at
        // position 0 finds whichever one is used, and the full name is then compared.
        for (Sprite* s : engine::testing::findAll<Sprite>(clip))
            if (s->getSpriteFrameName().rfind("SettingBgAtMainScene", 0) == 0) panelFrame = s->getSpriteFrameName();
        EXPECT_EQ(panelFrame, c.panelFrame);
        // The button must be absent when redemption is off, and not just hidden or disabled.
        EXPECT_EQ(item(tags::kRedemptionButton) != nullptr, c.redemption);
        ASSERT_NE(item(tags::kAboutButton), nullptr);
        EXPECT_EQ(normalFrame(item(tags::kSoundSwitch)),
                  c.soundOff ? "SoundOffMenuAtMainScene.png" : "SoundOnMenuAtMainScene.png");
        EXPECT_EQ(normalFrame(item(tags::kMusicSwitch)),
                  c.musicOff ? "MusicOffMenuAtMainScene.png" : "MusicOnMenuAtMainScene.png");
    }
}

TEST_F(MainSceneTest, SoundSwitchTurnsEffectsOffAndOn) {
    startMenu();
    openSettings();
    tapItem(tags::kSoundSwitch);
    // The stored key and the sound manager have to agree: the key decides at the next start, the
    // manager at once.
    EXPECT_TRUE(kv()->getBoolForKey(settings::kSoundCloseKey));
    EXPECT_TRUE(GameSoundManager::getInstance()->isSoundClose());
    EXPECT_EQ(normalFrame(item(tags::kSoundSwitch)), "SoundOffMenuAtMainScene.png");
    // The earlier taps may have clicked, so the record is emptied and the count covers just the
    // tap on the music switch.
    audio->clear();
    tapItem(tags::kMusicSwitch);
    EXPECT_EQ(audio->count("ButtonSound.caf.OGG"), 0) << "effects are off";
    // A second tap puts the music key back, leaving only the sound switch changed.
    tapItem(tags::kMusicSwitch);

    tapItem(tags::kSoundSwitch);
    EXPECT_FALSE(kv()->getBoolForKey(settings::kSoundCloseKey));
    EXPECT_FALSE(GameSoundManager::getInstance()->isSoundClose());
    EXPECT_EQ(normalFrame(item(tags::kSoundSwitch)), "SoundOnMenuAtMainScene.png");
}

TEST_F(MainSceneTest, MusicSwitchPausesAndResumesTheMenuMusic) {
    startMenu();
    openSettings();
    GameSoundManager* sound = GameSoundManager::getInstance();
    // Without a playing track the pause below would prove nothing, so the test stops here if the
    // menu has no music.
    ASSERT_TRUE(sound->isBackgroundMusicPlay());
    tapItem(tags::kMusicSwitch);
    EXPECT_TRUE(kv()->getBoolForKey(settings::kMusicCloseKey));
    EXPECT_FALSE(sound->isBackgroundMusicPlay());
    EXPECT_EQ(normalFrame(item(tags::kMusicSwitch)), "MusicOffMenuAtMainScene.png");
    tapItem(tags::kMusicSwitch);
    EXPECT_FALSE(kv()->getBoolForKey(settings::kMusicCloseKey));
    // The same track goes on after the second tap, and the stored key and the picture return with
    // it.
    EXPECT_TRUE(sound->isBackgroundMusicPlay());
    EXPECT_EQ(audio->currentMusic(), "PositiveMainTitle.caf.OGG");
    EXPECT_EQ(normalFrame(item(tags::kMusicSwitch)), "MusicOnMenuAtMainScene.png");
}

TEST_F(MainSceneTest, MusicSwitchStartsTheMenuMusicWhenThereIsNothingToResume) {
    kv()->setBoolForKey(settings::kMusicCloseKey, true);
    startMenu();
    // The menu started with music switched off. Stopping removes any track that could still be
    // resumed, so the switch has to fall back to starting the menu's own track.
    GameSoundManager::getInstance()->stopBackgroundMusic();
    openSettings();
    tapItem(tags::kMusicSwitch);
    EXPECT_TRUE(GameSoundManager::getInstance()->isBackgroundMusicPlay());
    EXPECT_EQ(audio->currentMusic(), "PositiveMainTitle.caf.OGG");
}

TEST_F(MainSceneTest, TheClosedPanelsButtonsTakeNoTouches) {
    startMenu();
    // Where the switches sit while the panel is closed (under the settings button's row).
    for (int tag : {tags::kSoundSwitch, tags::kMusicSwitch, tags::kAboutButton})
        engine::testing::tap(engine::testing::worldCentre(item(tag)));
    // The buttons exist and have positions while the panel is hidden, so a touch at such a place
    // could reach them. Unchanged keys and the lack of a note show that none did.
    EXPECT_FALSE(kv()->getBoolForKey(settings::kSoundCloseKey));
    EXPECT_FALSE(kv()->getBoolForKey(settings::kMusicCloseKey));
    EXPECT_EQ(noteText(), "");
    // Nor while it opens.
    tapItem(tags::kSettingButton);
    // Six frames fall in the middle of the opening, which the next check makes sure of; otherwise
    // the test of the waiting button would be empty.
    stepFrames(6);
    ASSERT_TRUE(menu->isSettingAnimating());
    EXPECT_FALSE(menuOf(tags::kSoundSwitch)->isEnabled()) << "a half-risen button waits";
    advance(0.5f);
    EXPECT_TRUE(menuOf(tags::kSoundSwitch)->isEnabled());
    // Freezing the screen reaches them too.
    menu->setFrozenCurrentScene(true);
    // The panel is open here and its switches were enabled a moment ago, so only the freeze can
    // stop this tap.
    tapItem(tags::kSoundSwitch);
    EXPECT_FALSE(kv()->getBoolForKey(settings::kSoundCloseKey));
}

TEST_F(MainSceneTest, AboutAndRedemptionCloseThePanel) {
    kv()->setBoolForKey(settings::kRedemptionOpenKey, true);
    // The scripted service is installed before the menu starts and stays for the whole test, so
    // its counter covers all the taps.
    ktplay::ScopedSocialService scope(std::make_unique<ktplay::ScriptedSocialService>());
    auto* scripted = static_cast<ktplay::ScriptedSocialService*>(scope.get());
    startMenu();
    openSettings();
    tapItem(tags::kAboutButton);
    EXPECT_EQ(noteText(), "");
    advance(0.5f);
    // Choosing an entry sends the panel back down by itself; half a second lets that movement end.
    EXPECT_FALSE(menu->isSettingOpen());
    // The about screen is up and takes the touches until its back button closes it.
    auto* about = dynamic_cast<AboutLayer*>(menu->getChildByTag(tags::kAboutLayer));
    ASSERT_NE(about, nullptr);
    Node* back = engine::testing::findByTag(about, AboutLayer::kBackTag);
    ASSERT_NE(back, nullptr);
    // The back button's menu and item share a tag, so the first search gives the menu and the item
    // is taken as its child.
    engine::testing::tap(engine::testing::worldCentre(back->getChildByTag(AboutLayer::kBackTag)));
    // The about layer has to be gone before the panel is opened again, because while it is up it
    // takes the touches.
    EXPECT_EQ(menu->getChildByTag(tags::kAboutLayer), nullptr);

    openSettings();
    tapItem(tags::kRedemptionButton);
    EXPECT_EQ(scripted->redemptionViewCount, 1);
    advance(0.5f);
    EXPECT_FALSE(menu->isSettingOpen());

    // Offline the code window cannot work: the player is told why.
    engine::Application::setServices(std::make_unique<OfflineServices>());
    openSettings();
    tapItem(tags::kRedemptionButton);
    // The count is still 1 from the tap made online, so the offline tap did not get as far as the
    // service.
    EXPECT_EQ(scripted->redemptionViewCount, 1);
    EXPECT_EQ(noteText(), LocalizedString("CheckNetworkConnection"));
}

// ---- promotions ----

TEST_F(MainSceneTest, WithDefaultSettingsNoPromotionShows) {
    // Both pictures are in the data folder, so it is the switched-off defaults and not a missing
    // file that keep the promotions away.
    writePicture("TopBannerImage.jpg", 600, 300);
    writePicture("BonusTipImage.png", 200, 150);
    // Two seconds are well past the waits of the banner and the prize picture, so their absence is
    // final.
    startMenu(2.0f);
    EXPECT_EQ(item(tags::kRecommendButton), nullptr);
    EXPECT_EQ(menu->getChildByTag(tags::kHugeAdsLayer), nullptr);
    EXPECT_EQ(menu->getChildByTag(tags::kBonusTip), nullptr);
    EXPECT_FALSE(menu->checkToDisplayAlertAds());
}

// One row of stored keys and picture with the outcome: whether the button exists, whether the
// banner opens by itself, and whether its show key is still on afterwards.
struct BannerCase {
    const char* name;
    const char* file;  // written to the data folder, or null
    bool display, show, force;
    int localVersion, version;
    bool button, pops, showStaysOn;
};

class MainSceneBannerTest : public MainSceneTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(MainSceneBannerTest, BannerButtonAndPopUpFollowTheKeysAndThePicture) {
    const BannerCase& c = GetParam();
    // The word broken is no file name but asks for a web page saved under the banner's name, as a
    // failed download could leave it. The file exists but cannot be decoded as a picture.
    if (c.file && std::string(c.file) == "broken") writeBytes("TopBannerImage.jpg", "<html>not found</html>");
    else if (c.file) writePicture(c.file, 1400, 900);
    // Display allows the banner as a whole and show asks for the pop-up. The versions must be
    // equal for it to pop up, and force keeps show on afterwards.
    kv()->setBoolForKey(settings::kHugeBannerDisplay, c.display);
    kv()->setBoolForKey(settings::kHugeBannerShow, c.show);
    kv()->setBoolForKey(settings::KHugeAdsForce, c.force);
    kv()->setIntegerForKey(settings::kHugeBannerLocalVerKey, c.localVersion);
    kv()->setIntegerForKey(settings::kHugeBannerVersionKey, c.version);
    kv()->setStringForKey(settings::kHugeBannerMenuTextKey, "Try our new game");
    // The alert is due too: it shows only when the banner was not set up.
    kv()->setBoolForKey(settings::kAdsAlertShouldShow, true);
    startMenu(0);
    // The two waits lie on either side of the 0.35 s delay: nothing at 0.3 s, and the result at
    // 0.7 s.
    advance(0.3f);
    EXPECT_EQ(menu->getChildByTag(tags::kHugeAdsLayer), nullptr) << "it waits 0.35 s";
    advance(0.4f);
    EXPECT_EQ(item(tags::kRecommendButton) != nullptr, c.button);
    EXPECT_EQ(menu->getChildByTag(tags::kHugeAdsLayer) != nullptr, c.pops);
    EXPECT_EQ(kv()->getBoolForKey(settings::kHugeBannerShow), c.showStaysOn);
    // The alert's key stays on exactly when the banner button was built. Without the button the
    // alert takes its turn, and showing it switches the key off.
    EXPECT_EQ(kv()->getBoolForKey(settings::kAdsAlertShouldShow), c.button) << "the alert shows without the banner";
}

// The rows differ from the first one in as few keys as possible, so a failing row points to its
// cause. Their names become part of the test names, which may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, MainSceneBannerTest,
    ::testing::Values(
        BannerCase{"pops_once_per_version", "TopBannerImage.jpg", true, true, false, 4, 4, true, true, false},
        BannerCase{"forced_keeps_popping", "TopBannerImage.jpg", true, true, true, 4, 4, true, true, true},
        BannerCase{"other_version_only_the_button", "TopBannerImage.jpg", true, true, false, 3, 4, true, false, true},
        BannerCase{"already_shown_only_the_button", "TopBannerImage.jpg", true, false, false, 4, 4, true, false, false},
        BannerCase{"switched_off", "TopBannerImage.jpg", false, true, false, 4, 4, false, false, true},
        BannerCase{"picture_missing", nullptr, true, true, false, 4, 4, false, false, true},
        BannerCase{"picture_unreadable", "broken", true, true, false, 4, 4, false, false, true}),
    [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

TEST_F(MainSceneTest, TheOpenBannerTakesTheTouchesUntilItCloses) {
    writePicture("TopBannerImage.jpg", 2000, 1500);  // far larger than the frame
    kv()->setBoolForKey(settings::kHugeBannerDisplay, true);
    kv()->setBoolForKey(settings::kHugeBannerShow, true);
    // The scheme is in capitals to show that a banner's address is accepted in either case on the
    // way to the browser.
    kv()->setStringForKey(settings::kHugeBannerUrlAddrKey, "HTTPS://example.com/game");
    kv()->setIntegerForKey(settings::KHugeOpenTypeKey, 1);
    startMenu(2.0f);
    Node* cover = menu->getChildByTag(tags::kHugeAdsLayer);
    ASSERT_NE(cover, nullptr);
    // The picture fits inside the screen.
    MenuItemSprite* picture = dynamic_cast<MenuItemSprite*>(engine::testing::findByTagPath(
        std::to_string(tags::kHugeAdsPicture) + "/" + std::to_string(tags::kHugeAdsPicture), cover));
    ASSERT_NE(picture, nullptr);
    const Size visible = Director::getInstance()->getVisibleSize();
    // The content size is that of the picture itself, so it is multiplied by the scale to get the
    // width on the screen.
    EXPECT_LE(picture->getContentSize().width * picture->getScaleX(), visible.width);

    // The menu behind does not answer.
    tapItem(tags::kSettingButton);
    // The time would be enough for the panel to open, so a closed panel means that the tap was
    // held back by the banner.
    advance(0.5f);
    EXPECT_FALSE(menu->isSettingOpen());
    // The close button gives the menu back.
    MenuItemSprite* close = dynamic_cast<MenuItemSprite*>(engine::testing::findByTagPath(
        std::to_string(tags::kHugeAdsClose) + "/" + std::to_string(tags::kHugeAdsClose), cover));
    ASSERT_NE(close, nullptr);
    engine::testing::tap(engine::testing::worldCentre(close));
    EXPECT_EQ(menu->getChildByTag(tags::kHugeAdsLayer), nullptr);
    tapItem(tags::kSettingButton);
    advance(0.5f);
    // The panel is left open here on purpose; the last tap of this test closes it again.
    EXPECT_TRUE(menu->isSettingOpen());

    // The button on the bottom picture opens it again; a tap on the picture closes it
    // and it does not pop up by itself any more.
    kv()->setBoolForKey(settings::kHugeBannerShow, true);
    tapItem(tags::kRecommendButton);
    advance(1.0f);
    // The first cover was removed when it closed, so the new one has to be looked up and the old
    // pointer replaced.
    cover = menu->getChildByTag(tags::kHugeAdsLayer);
    ASSERT_NE(cover, nullptr);
    picture = dynamic_cast<MenuItemSprite*>(engine::testing::findByTagPath(
        std::to_string(tags::kHugeAdsPicture) + "/" + std::to_string(tags::kHugeAdsPicture), cover));
    engine::testing::tap(engine::testing::worldCentre(picture));
    EXPECT_EQ(menu->getChildByTag(tags::kHugeAdsLayer), nullptr);
    // The key was switched on again just before, so this tap on the picture is what turned it off.
    EXPECT_FALSE(kv()->getBoolForKey(settings::kHugeBannerShow));
    EXPECT_EQ(noteText(), "");  // the address went to the platform's browser, no note
    tapItem(tags::kSettingButton);
    advance(0.5f);
    // The panel was still open from before, so a working button closes it and the expected state
    // is false.
    EXPECT_FALSE(menu->isSettingOpen()) << "the settings button works again";
}

TEST_F(MainSceneTest, OnlyWebAndStoreAddressesCount) {
    struct Case {
        const char* text;
        bool web;
    };
    // The address must begin with a full scheme and both slashes. A leading blank, a single slash
    // or a web prefix further along in the text is not enough, as the script row shows, while
    // letter case does not matter.
    for (const Case& c : {Case{"http://a.b", true}, Case{"https://a.b/c?d", true}, Case{"HtTpS://A.B", true},
                          Case{"", false}, Case{"http:/a.b", false}, Case{"ftp://a.b", false},
                          Case{" http://a.b", false}, Case{"javascript:alert(1)//http://", false},
                          Case{"market://details?id=x", true}, Case{"MARKET://details", true},
                          Case{"market:/x", false}, Case{"intent://x", false}, Case{"http", false}})
        EXPECT_EQ(UtilityTool::isOpenableAddress(c.text), c.web) << c.text;
}

TEST_F(MainSceneTest, ABannerWithoutAWebAddressOpensNothing) {
    writePicture("TopBannerImage.jpg", 600, 300);
    kv()->setBoolForKey(settings::kHugeBannerDisplay, true);
    kv()->setBoolForKey(settings::kHugeBannerShow, true);
    kv()->setStringForKey(settings::kHugeBannerUrlAddrKey, "file:///etc/passwd");
    startMenu(2.0f);
    // The kind of address does not stop the banner from showing; it matters only when the picture
    // is tapped.
    Node* cover = menu->getChildByTag(tags::kHugeAdsLayer);
    ASSERT_NE(cover, nullptr);
    auto* picture = dynamic_cast<MenuItemSprite*>(engine::testing::findByTagPath(
        std::to_string(tags::kHugeAdsPicture) + "/" + std::to_string(tags::kHugeAdsPicture), cover));
    ASSERT_NE(picture, nullptr);
    engine::testing::tap(engine::testing::worldCentre(picture));
    // The tap closes the banner even though its address is refused, so the player is not left
    // behind a picture that does nothing.
    EXPECT_EQ(menu->getChildByTag(tags::kHugeAdsLayer), nullptr);
    EXPECT_EQ(noteText(), "");
}

TEST_F(MainSceneTest, AlertShowsFromItsLaunchCountAndOnceUnlessForced) {
    struct Case {
        int launches, from;
        bool force;
        bool shown, staysDue;
    };
    // The first number is compared with the second: launch 2 is before 3 and shows nothing, launch
    // 3 is the first that does. The forced row shows at launch 9 and keeps its key on, so it would
    // show again.
    for (const Case& c : {Case{2, 3, false, false, true}, Case{3, 3, false, true, false}, Case{9, 3, true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.launches << " from " << c.from);
        fresh();
        kv()->setBoolForKey(settings::kAdsAlertShouldShow, true);
        kv()->setBoolForKey(settings::kAdsAlertShouldForce, c.force);
        kv()->setIntegerForKey(settings::kCurrentAppLaunchTimeKey, c.launches);
        kv()->setIntegerForKey(settings::kAdsAlertDisplayAtLaunchTimeKey, c.from);
        // The launch keys are written before this, because the menu asks for the alert while it
        // starts.
        startMenu(0);
        // The menu asked once at its start; ask again to see the answer.
        const bool dueAfterStart = kv()->getBoolForKey(settings::kAdsAlertShouldShow);
        EXPECT_EQ(dueAfterStart, c.staysDue);
        // The menu's own question may have used the key up, so it is set again; otherwise the
        // second launch count would answer no although the alert is allowed.
        kv()->setBoolForKey(settings::kAdsAlertShouldShow, true);
        EXPECT_EQ(menu->checkToDisplayAlertAds(), c.shown);
    }
}

TEST_F(MainSceneTest, PrizePictureAppearsBesideTheLeaderboardButtonWhenItsVersionIsCurrent) {
    struct Case {
        bool on;
        int localVersion, version;
        bool file;
        bool shown;
    };
    // Only the first row fulfils all the conditions, and each other row breaks just one: the
    // switch, the version, or the file.
    for (const Case& c : {Case{true, 2, 2, true, true}, Case{false, 2, 2, true, false}, Case{true, 1, 2, true, false},
                          Case{true, 2, 2, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.on << " " << c.localVersion << "/" << c.version << " " << c.file);
        fresh();
        if (c.file) writePicture("BonusTipImage.png", 500, 400);
        kv()->setBoolForKey(settings::kLeaderboardTipImageSwitchKey, c.on);
        kv()->setIntegerForKey(settings::kLeaderboardTipImageVerLocalKey, c.localVersion);
        kv()->setIntegerForKey(settings::kLeaderboardTipImageVerKey, c.version);
        startMenu(0.1f);
        EXPECT_EQ(menu->getChildByTag(tags::kBonusTip), nullptr) << "it waits for the buttons";
        // The tip comes after the buttons, so its absence in the other rows is judged only after
        // this longer wait.
        advance(1.2f);
        Node* tip = menu->getChildByTag(tags::kBonusTip);
        EXPECT_EQ(tip != nullptr, c.shown);
        if (tip) {
            // The corners are taken to world space, so the scale and the parents' positions are
            // included; the plain content size of a 500 by 400 picture would say nothing about the
            // screen.
            const Rect box = tip->getNodeToWorldTransform().applyToRect(
                Rect(0, 0, tip->getContentSize().width, tip->getContentSize().height));
            EXPECT_LE(box.getMaxX(), Director::getInstance()->getVisibleSize().width);
            const Vec2 rank = engine::testing::worldCentre(item(tags::kRankButton));
            // The tip counts as beside the button when its lower edge is below the button's centre
            // and its upper edge above it.
            EXPECT_LT(box.getMinY(), rank.y);
            EXPECT_GT(box.getMaxY(), rank.y);
        }
    }
}

TEST_F(MainSceneTest, LaunchNoticeOfTheServiceIsShownOrAskedForWhenSwitchedOn) {
    struct Case {
        bool on, ready;
        size_t calls;
        bool request;
    };
    // When switched off the service is not asked at all, even with a notice ready. When switched
    // on there is one call, and it carries a request only if the notice is not ready yet.
    for (const Case& c : {Case{false, true, 0, false}, Case{true, false, 1, true}, Case{true, true, 1, false}}) {
        SCOPED_TRACE(::testing::Message() << c.on << " " << c.ready);
        fresh();
        kv()->setBoolForKey(settings::kKTPlayInterstitialKey, c.on);
        auto service = std::make_unique<ktplay::ScriptedSocialService>();
        // Readiness is arranged before the service is handed over and the menu starts, because the
        // menu asks for the notice on its own.
        if (c.ready) service->readyNotices.insert("gamelaunch");
        ktplay::ScopedSocialService scope(std::move(service));
        auto* scripted = static_cast<ktplay::ScriptedSocialService*>(scope.get());
        startMenu(0.5f);
        // The fatal check guards the access to the first call below.
        ASSERT_EQ(scripted->interstitials.size(), c.calls);
        if (c.calls) {
            EXPECT_EQ(scripted->interstitials[0].placementId, "gamelaunch");
            EXPECT_EQ(scripted->interstitials[0].request, c.request);
        }
    }
}
