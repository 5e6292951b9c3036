// The controller's part of sharing: the share button of the end dialogs, the share
// results and the daily share bonus.
#include <cstdio>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "social/ShareRules.h"
#include "social/SocialBridge.h"
#include "sound/GameSoundManager.h"
#include "ui/TextFormat.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {

constexpr int kShareIconTag = 300;
constexpr int kBadgeTag = 400;
constexpr int kLightTag = 10019;
constexpr float kBadgeRaise = 40;
constexpr float kResultNoteDelay = 1.0f;

// One name per platform number, such as ShareSocialState3, so a result reaches just the observers
// waiting for that platform.
std::string notificationName(int number) { return "ShareSocialState" + std::to_string(number); }

}  // namespace

// Builds the button with its icon and, where the daily bonus applies, a badge with currency and
// amount, then lets it spring up to full size and hands it to presentGameOverShareOver. Returns
// null without a parent or when the button could not be made.
MenuItemSprite* GameApp::displayShareOrRateIconOnCurrentScene(const std::string& iconFrame, Node* parent, bool isRate,
                                                              std::function<void(Ref*)> onTap, const Vec2& position) {
    if (!parent) return nullptr;
    UserDefault* store = UserDefault::getInstance();
    const float scale = _screenResolutionType == kScreenResolutionPad ? 2.0f : 1.0f;
    // The badge needs a share button, not a rate button, the bonus switched on in the settings,
    // and today's bonus still reported as open.
    const bool badge = !isRate && store->getBoolForKey(settings::kDailyShareForCoinsOpenKey) &&
                       social_bridge::isDailyFeatureOpen(settings::kDailyShareTodayGetKey, settings::kDailyShareGetBonusTimeKey);
    // With a badge the button sits 40 higher, or 80 on a pad.
    const Vec2 at = badge ? position + Vec2(0, kBadgeRaise * scale) : position;
    MenuItemSprite* button = UtilityTool::addMenuSprite(
        {.normalImage = "ShareScoreBg.png", .onClick = std::move(onTap), .parent = parent, .position = at, .depth = 2});
    if (!button) return nullptr;
    const Size bs = button->getContentSize();
    if (RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName(iconFrame)) {
        icon->setPosition(bs.width / 2, bs.height / 2);
        button->addChild(icon.get(), 10, kShareIconTag);
    }
    if (badge) {
        if (RefPtr<Sprite> tag = Sprite::createWithSpriteFrameName("ShareForBonusBg.png")) {
            tag->setPosition(bs.width * 0.85f, bs.height * 0.85f);
            tag->setRotation(-18);
            button->addChild(tag.get(), 11, kBadgeTag);
            const Size ts = tag->getContentSize();
            // Any stored currency other than 0 counts as golden.
            const bool golden = store->getIntegerForKey(settings::kDailyShareForCoinsCurrencyKey) != 0;
            if (RefPtr<Sprite> coin =
                    Sprite::createWithSpriteFrameName(golden ? "ShareForBonusGoldenCoins.png" : "ShareForBonusSilverCoins.png")) {
                coin->setPosition(ts.width * 0.3f, ts.height / 2);
                tag->addChild(coin.get(), 1);
            }
            RefPtr<Label> amount = Label::createWithBMFont(
                "fonts/ShareForBonusFont.fnt", "+" + std::to_string(store->getIntegerForKey(settings::kDailyShareForCoinsCountKey)));
            amount->setPosition(ts.width * 0.66f, ts.height / 2);
            tag->addChild(amount.get(), 1);
        }
    }
    button->setScale(0.5f);
    // The dialog may close during the half second of the spring, so the callback gets a weak
    // pointer and presentGameOverShareOver accepts null.
    WeakPtr<Node> weak(button);
    button->runAction(Sequence::create({EaseElasticOut::create(ScaleTo::create(0.5f, 1.0f), 0.5f),
                                        CallFunc::create([this, weak] { presentGameOverShareOver(weak.get()); })}));
    return button;
}

// Needs the button inside a menu that itself has a parent, because the light is added to that
// parent rather than to the button. It returns without effect when one of them is missing.
void GameApp::presentGameOverShareOver(Node* button) {
    if (!button || !button->getParent() || !button->getParent()->getParent()) return;
    Node* menu = button->getParent();
    Node* parent = menu->getParent();
    if (RefPtr<Sprite> light = Sprite::createWithSpriteFrameName("GameOverShareMenuLight.png")) {
        // The button's position counts inside its menu, so it goes through world space into the
        // parent's coordinates.
        light->setPosition(parent->convertToNodeSpace(menu->convertToWorldSpace(button->getPosition())));
        light->setOpacity(0);
        parent->addChild(light.get(), 1, kLightTag);
        WeakPtr<Node> weak(light.get());
        light->runAction(Sequence::create(
            {FadeIn::create(0.2f), CallFunc::create([this, weak] { presentShareMenuLightOver(weak.get()); })}));
    }
    if (RefPtr<Sprite> star = Sprite::createWithSpriteFrameName("ShareMenuStarSmall.png")) {
        const Size bs = button->getContentSize();
        star->setPosition(bs.width * 0.75f, bs.height * 0.75f);
        button->addChild(star.get(), 100);
        // Fading and turning are separate endless actions, so the 2.9 s of a fade cycle and the 5
        // s of a turn run independently.
        star->runAction(RepeatForever::create(
            Sequence::create({FadeOut::create(1.3f), FadeIn::create(1.3f), DelayTime::create(0.3f)})));
        star->runAction(RepeatForever::create(RotateBy::create(5.0f, 360)));
    }
}

// Called when the light has faded in; null means it was removed in the meantime.
void GameApp::presentShareMenuLightOver(Node* light) {
    if (light) light->runAction(RepeatForever::create(RotateBy::create(10.0f, 360)));
}

// Passes a platform's share status on as text: status 200 for number 3 posts "3-1", any other
// final status "3-2". Status 100 posts nothing and just ends the waiting.
void GameApp::shareCallback(int number, int status, const std::string& message) {
    (void)message;
    NotificationCenter* nc = NotificationCenter::getInstance();
    GameApp* app = shared();
    if (status == 100) {
        nc->removeObserver(app, notificationName(number));
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d-%d", number, status == 200 ? 1 : 2);
    nc->postNotification(notificationName(number), makeRef<engine::String>(text).get());
    // Removed after the post, since the observer has to be there to receive it; from then on it no
    // longer listens for this number.
    nc->removeObserver(app, notificationName(number));
}

// Reads the pair written by shareCallback and turns it into a note. Text that does not hold two
// numbers, or a platform number outside 0..16, is ignored.
void GameApp::displaySocialResult(Ref* sender) {
    auto* text = dynamic_cast<engine::String*>(sender);
    if (!text) return;
    int number = -1, result = 0;
    if (std::sscanf(text->value.c_str(), "%d-%d", &number, &result) != 2 || number < 0 || number >= 17) return;
    const std::string name = LocalizedString(UtilityTool::getSelfPlatformName(number));
    std::string note;
    if (result == 1) {
        // The bonus check comes first because its text, if there is one, replaces the plain
        // success note.
        note = checkToHandleShareSocialGetBonus(number);
        if (note.empty()) note = UtilityTool::formatText(LocalizedString("ShareToSocialDone"), {name});
    } else {
        note = UtilityTool::formatText(LocalizedString("ShareToSocialError"), {name});
    }
    // The note is stored before the timer is set, so it is in place when the delayed call comes a
    // second later.
    setPendingShareNote(UtilityTool::getSelfPlatformID(number), note);
    createGlobalSchedler([this](float dt) { showNoteDialogDelay(dt); }, 0, 0, kResultNoteDelay);
}
