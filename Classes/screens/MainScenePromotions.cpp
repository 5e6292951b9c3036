// What the remote configuration has prepared for the main menu: the large banner with its
// button, the alert window, and the prize picture beside the leaderboard button. Each is
// shown only when its switches say so and its downloaded picture can be read.
#include <algorithm>
#include <cctype>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/UserDefault.h"
#include "platform/UtilityPlatform.h"
#include "screens/MainScene.h"
#include "platform/UtilityLinks.h"
#include "ui/UtilityBackKey.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
namespace tags = main_scene_tags;

namespace {

constexpr int kHugeAdsZ = 999;
constexpr int kBonusTipZ = 5;  // over the mode buttons, under the settings panel
constexpr float kHugeAdsDelay = 0.35f;
// The picture fills this much of the banner frame.
constexpr float kHugeAdsPictureShare = 0.88f;

// Scales node so that it fits inside box (never up).
void fitInto(Node* node, const Size& box) {
    // The content size leaves the node's scale out, so an earlier scale does not affect the
    // result. A node of 400 by 200 in a box of 200 by 150 gets the smallest of 1, 0.5 and 0.75,
    // which is 0.5.
    const Size s = node->getContentSize();
    // A node without a size would mean dividing by zero, so it keeps its scale.
    if (s.width <= 0 || s.height <= 0) return;
    node->setScale(std::min({1.0f, box.width / s.width, box.height / s.height}));
}

}  // namespace


RefPtr<Sprite> MainScene::loadDownloadedPicture(const char* fileName) const {
    // Joined without a separator, so the writable path has to end with its own.
    const std::string path = UtilityTool::getWritablePath() + fileName;
    // Null means "nothing to show" to the callers, which then leave the promotion out. A picture
    // that does come back has a width and a height above zero, and the callers divide by them
    // without testing again.
    if (!FileUtils::getInstance()->isFileExist(path)) return nullptr;
    RefPtr<Sprite> picture = Sprite::create(path);
    // A file that is not a picture counts as missing.
    if (!picture || picture->getContentSize().width <= 0 || picture->getContentSize().height <= 0) return nullptr;
    return picture;
}

// ---- the large banner ----

bool MainScene::checkToDisplayHugeAds() {
    // Adds the banner's button and, when it is due, schedules the pop-up. The result tells that
    // the banner is available, not that it is about to pop up, and it is true even if the button
    // could not be made.
    UserDefault* store = UserDefault::getInstance();
    if (!store->getBoolForKey(settings::kHugeBannerDisplay)) return false;
    // Loaded only as a test and dropped again, so there is no button that opens nothing.
    // popHugeAdsFrame loads the picture anew.
    if (!loadDownloadedPicture(main_scene::kBannerFile)) return false;
    // The button becomes a child of this picture, and its place is counted from the picture's
    // corner, not the scene's.
    Node* bottom = getChildByTag(tags::kBottomBg);
    if (!bottom) return false;

    // The button on the bottom picture, between the forum and the settings buttons.
    const Size bottomSize = bottom->getContentSize();
    MenuItemSprite* item = UtilityTool::addMenuSprite({.normalImage = "RecommendButtonAtMainScene.png",
                                                       .selectedImage = "RecommendButtonAtMainScene.png",
                                                       .onClick = [this](Ref* s) { enterHugeAdsDisplay(s); },
                                                       .parent = bottom,
                                                       .touchDelegate = this,
                                                       .position = Vec2(bottomSize.width / 2, 75.0f * _layoutScale),
                                                       .depth = 5,
                                                       .sizeByPlatform = true,
                                                       .tag = tags::kRecommendButton});
    // Only the text depends on the button; the pop-up below is scheduled without it too.
    if (item) {
        const std::string text = store->getStringForKey(settings::kHugeBannerMenuTextKey);
        const Size itemSize = item->getContentSize();
        RefPtr<Label> label;
        // The configuration picks the font: a system font can draw text that the bitmap font has
        // no glyphs for, while the bitmap font brings its own colours.
        if (store->getBoolForKey(settings::kHugeBannerMenuSysKey)) {
            label = Label::createWithSystemFont(text, "Helvetica-Bold", 22.0f * _layoutScale);
            label->setTextColor(Color4B(255, 246, 214, 255));
            label->enableShadow(Color4B(90, 40, 0, 200), Size(1.5f, -1.5f));
        } else {
            label = Label::createWithBMFont(main_scene::kBannerFont, text, TextHAlignment::Center);
        }
        // The bitmap font may fail to load; the button then stays without text.
        if (label) {
            label->setPosition(itemSize.width / 2, itemSize.height / 2);
            const float needed = label->getContentSize().width;
            // The text may take 85 percent of the button's width, 170 on a button 200 wide. A
            // label without width is left alone, as there is nothing to measure the ratio by.
            if (needed > 0) label->setScale(UtilityTool::getScaleRatioByMaxSize(itemSize.width * 0.85f, needed));
            item->addChild(label.get(), ui_tags::kMenuButtonLabelDepth, ui_tags::kMenuButtonLabel);
        }
    }
    // The scene may already be frozen by a dialog when this button arrives; without this it would
    // react underneath.
    if (_isFrozen) UtilityTool::setMenuEnableInNode(bottom, false);

    // It pops up by itself once per configuration version, or every time when forced.
    if (store->getBoolForKey(settings::kHugeBannerShow) &&
        store->getIntegerForKey(settings::kHugeBannerLocalVerKey) == store->getIntegerForKey(settings::kHugeBannerVersionKey)) {
        // The delayed call goes through the same checks as a press on the button, so a dialog
        // opened or a picture lost in the meantime stops it.
        scheduleOnce([this](float dt) { popHugeAdsFrame(dt); }, kHugeAdsDelay, "MainScene::popHugeAdsFrame");
        // Unless forced, the show flag is used up when the pop-up is scheduled, not when it
        // appears, and is written to storage at once. When forced it stays set, and the next check
        // schedules the banner again.
        if (!store->getBoolForKey(settings::KHugeAdsForce)) {
            store->setBoolForKey(settings::kHugeBannerShow, false);
            store->flush();
        }
    }
    return true;
}

void MainScene::enterHugeAdsDisplay(Ref* sender) {
    (void)sender;
    popHugeAdsFrame(0);
}

void MainScene::popHugeAdsFrame(float dt) {
    (void)dt;
    if (getChildByTag(tags::kHugeAdsLayer)) return;  // a banner or a dialog is open
    // Loaded before anything is paused, so a failure here leaves the scene as it was.
    RefPtr<Sprite> picture = loadDownloadedPicture(main_scene::kBannerFile);
    if (!picture) return;
    // Has its counterpart in closeHugeAdsFrame; from here on, each way out of the banner must go
    // through that method or the menu stays without touches.
    pauseCurrentSceneTouch();

    RefPtr<LayerColor> cover = LayerColor::create(Color4B(0, 0, 0, 0), _visibleSize.width, _visibleSize.height);
    // Fades from clear to 165 of 255, about 65 percent black.
    cover->runAction(FadeTo::create(0.1f, 165));
    // The cover takes every touch that misses the banner's buttons.
    RefPtr<EventListenerTouchOneByOne> blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // Swallowing works only for a touch that has been claimed, so this must return true.
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    // Tied to the cover, the listener goes when the cover goes. Scene graph order also asks the
    // nodes drawn above the cover first, which is how the banner's buttons still get their
    // touches.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, cover.get());
    addChild(cover.get(), kHugeAdsZ, tags::kHugeAdsLayer);

    RefPtr<Sprite> frame = Sprite::createWithSpriteFrameName("AdsFrame.png");
    if (!frame) {
        frame = Sprite::create();
        frame->setContentSize(Size(_visibleSize.width * 0.875f, _visibleSize.width * 0.69f));
    }
    const Size frameSize = frame->getContentSize();
    frame->setPosition(_visibleSize.width / 2, _visibleSize.height / 2);
    // Everything else hangs below the cover, so removing the cover takes the whole banner away.
    cover->addChild(frame.get(), 1);

    // The picture is the button; whatever its size, it fits the frame.
    const Size box(frameSize.width * kHugeAdsPictureShare, frameSize.height * kHugeAdsPictureShare);
    const Size pictureSize = picture->getContentSize();
    MenuItemSprite* item = UtilityTool::addMenuWithSprite(picture.get(), nullptr, nullptr,
                                                          {.onClick = [this](Ref* s) { clickHugeAdsFrame(s); },
                                                           .parent = frame.get(),
                                                           .touchDelegate = this,
                                                           .position = Vec2(frameSize.width / 2, frameSize.height / 2),
                                                           .depth = 1,
                                                           .touchScale = false,
                                                           .tag = tags::kHugeAdsPicture});
    // With a frame of 560 by 441.6 the box is 492.8 by about 388.6; a picture of 800 by 600 then
    // gets the smaller of 0.616 and 0.648, so 0.616. The 1 keeps a small picture from being blown
    // up.
    if (item) item->setScale(std::min({1.0f, box.width / pictureSize.width, box.height / pictureSize.height}));
    UtilityTool::addMenuSprite({.normalImage = "CloseDialogButtonAtMainScene.png",
                                .selectedImage = "CloseDialogButtonAtMainScene.png",
                                .onClick = [this](Ref* s) { closeHugeAdsFrame(s); },
                                .parent = frame.get(),
                                .touchDelegate = this,
                                .position = Vec2(frameSize.width - 12.0f, frameSize.height - 12.0f),
                                .depth = 2,
                                .sizeByPlatform = true,
                                .tag = tags::kHugeAdsClose});

    // The back key presses the close button, so both take the same path. The frame is captured as
    // a plain pointer, so the handler must not outlive the cover that holds it.
    UtilityTool::setBackKeyHandler(cover.get(), [frame = frame.get()] {
        UtilityTool::pressMenuButton(frame, tags::kHugeAdsClose);
    });
    // Starts at a tenth of its size and springs open, swinging a little past full size before it
    // settles.
    frame->setScale(0.1f);
    frame->runAction(EaseElasticOut::create(ScaleTo::create(0.8f, 1.0f)));
}

void MainScene::clickHugeAdsFrame(Ref* sender) {
    // The banner is closed and the menu's touches are back before the target opens, so the player
    // returns to a working menu.
    closeHugeAdsFrame(sender);
    UserDefault* store = UserDefault::getInstance();
    openHugeAdsTarget(store->getIntegerForKey(settings::KHugeOpenTypeKey),
                      store->getStringForKey(settings::kHugeBannerUrlAddrKey),
                      store->getStringForKey(settings::KHugeOpenAppIdKey));
    // Cleared here without asking for the force switch: after a click even a forced banner stops
    // popping up by itself until the flag is set again.
    store->setBoolForKey(settings::kHugeBannerShow, false);
    store->flush();
}

void MainScene::openHugeAdsTarget(int openType, const std::string& address, const std::string& appId) {
    // Only a real web address is ever handed on; the banner's click bonus is paid there.
    UtilityTool::handleUrlType(openType, address, appId, kClickBonusHugeBanner);
}

void MainScene::closeHugeAdsFrame(Ref* sender) {
    (void)sender;
    // The frame, its buttons and the touch blocker leave together with the cover. The touches are
    // resumed even if no cover was found.
    if (Node* cover = getChildByTag(tags::kHugeAdsLayer)) cover->removeFromParent();
    resumeCurrentSceneTouch();
}

// ---- the alert window ----

bool MainScene::checkToDisplayAlertAds() {
    UserDefault* store = UserDefault::getInstance();
    // True is returned only when the window was really requested, so a caller can tell whether the
    // alert has its turn.
    if (!store->getBoolForKey(settings::kAdsAlertShouldShow)) return false;
    // With a threshold of 3, launches 1 and 2 end here and launch 3 or later goes on. The show
    // flag stays set, so a later launch tries again.
    if (store->getIntegerForKey(settings::kCurrentAppLaunchTimeKey) <
        store->getIntegerForKey(settings::kAdsAlertDisplayAtLaunchTimeKey))
        return false;
    UtilityTool::createAlertWindows(store->getStringForKey(settings::kAdsAlertTitle),
                                    store->getStringForKey(settings::kAdsAlertBody),
                                    store->getStringForKey(settings::kAdsAlertLeftButton),
                                    store->getStringForKey(settings::kAdsAlertRightButton),
                                    store->getIntegerForKey(settings::kAdsAlertOpenTypeKey));
    // Without force the alert is used up by this one showing; with force the flag stays and each
    // later check raises it again.
    if (!store->getBoolForKey(settings::kAdsAlertShouldForce)) {
        store->setBoolForKey(settings::kAdsAlertShouldShow, false);
        store->flush();
    }
    return true;
}

// ---- the prize picture ----

void MainScene::fadeInMenuOverCheckToPresentBonusTipImage(Ref* sender) {
    (void)sender;
    // All conditions are tested before anything is added, so a failed one leaves the scene
    // unchanged.
    UserDefault* store = UserDefault::getInstance();
    if (!store->getBoolForKey(settings::kLeaderboardTipImageSwitchKey)) return;
    // The local version must equal the configured one; with 4 here and 5 there nothing is shown.
    if (store->getIntegerForKey(settings::kLeaderboardTipImageVerLocalKey) !=
        store->getIntegerForKey(settings::kLeaderboardTipImageVerKey))
        return;
    // The tag keeps a repeated call from adding a second bubble.
    if (getChildByTag(tags::kBonusTip)) return;
    RefPtr<Sprite> picture = loadDownloadedPicture(main_scene::kBonusTipFile);
    if (!picture) return;
    Node* rank = getChildByTag(tags::kRankButton);
    // The same tag is used on two levels, the outer node and the button inside it; the inner one
    // gives the height for the bubble.
    Node* rankItem = rank ? rank->getChildByTag(tags::kRankButton) : nullptr;
    if (!rankItem) return;

    RefPtr<Sprite> bubble = Sprite::createWithSpriteFrameName("WeekAwardsBg.png");
    if (!bubble) {
        bubble = Sprite::create();
        bubble->setContentSize(Size(300, 210));
    }
    const Size bubbleSize = bubble->getContentSize();
    fitInto(picture.get(), Size(bubbleSize.width * 0.78f, bubbleSize.height * 0.72f));
    picture->setPosition(bubbleSize.width * 0.53f, bubbleSize.height * 0.5f);
    bubble->addChild(picture.get(), 1);

    // It sits over the right end of the leaderboard button, pointing at it.
    const float bubbleScale = 0.45f;
    // Anchored at the middle of its right edge, the bubble grows to the left while that edge stays
    // 8 scaled units from the screen's side.
    bubble->setAnchorPoint({1.0f, 0.5f});
    // The y is the button's place inside its parent, so it fits the scene only while that parent
    // sits unscaled at the scene's origin.
    bubble->setPosition(_visibleSize.width - 8.0f * _layoutScale, rankItem->getPosition().y);
    bubble->setScale(0.0f);
    bubble->runAction(EaseElasticOut::create(ScaleTo::create(0.5f, bubbleScale), 0.5f));
    addChild(bubble.get(), kBonusTipZ, tags::kBonusTip);
}
