// The settings gear of the pause overlay, its fold-out buttons and their tips.
#include "screens/PauseLayer.h"
#include "screens/AboutLayer.h"

#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityLinks.h"
#include "sound/GameSoundManager.h"
#include "sound/SoundSwitches.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {

// The waits in openFoldOutButtons and closeFoldOutButtons are built on these times: 0.3 s for the
// slide out, and 2 * 0.15 = 0.3 s for closing, which outlasts the 0.2 s slide back.
constexpr float kTurnSeconds = 0.15f;
constexpr float kSlideOutSeconds = 0.3f;
constexpr float kSlideBackSeconds = 0.2f;
constexpr float kButtonSpacing = 1.15f;  // in gear widths

const char* soundPicture(bool off) { return off ? "SettingSoundOffButton.png" : "SettingSoundOnButton.png"; }
const char* musicPicture(bool off) { return off ? "SettingMusicOffButton.png" : "SettingMusicOnButton.png"; }
const char* clickPicture(int mode) { return mode == kClickModeDouble ? "SettingClick2.png" : "SettingClick1.png"; }
constexpr int kClickBadgeTag = 1;

// Changes both the normal and the pressed image, so the old picture doesn't come back while a
// finger is down. A null item, or an image that isn't a Sprite, is passed over.
void setItemPicture(MenuItemSprite* item, const char* frame) {
    if (!item) return;
    if (auto* normal = dynamic_cast<Sprite*>(item->getNormalImage())) normal->setSpriteFrame(frame);
    if (auto* selected = dynamic_cast<Sprite*>(item->getSelectedImage())) selected->setSpriteFrame(frame);
}

// A missing frame gives an empty sprite instead of null, so callers can position the result and
// add it as a child without a check.
RefPtr<Sprite> frameOrEmpty(const std::string& name) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(name);
    return s ? s : Sprite::create();
}

}  // namespace

// Stacks the gear, its centre and a grey copy of each at one spot, the grey ones at opacity 0.
// Opening and closing then fade and turn these and create no new gear pictures.
void PauseLayer::buildGear(Node* frame) {
    const Size size = frame->getContentSize();
    MenuItemSprite* gear = UtilityTool::addMenuSprite({.normalImage = "SettingButtonBg.png",
                                                       .selectedImage = "SettingButtonBg.png",
                                                       .onClick = [this](Ref* s) { handleSettingButtong(s); },
                                                       .parent = frame,
                                                       .touchDelegate = this,
                                                       .position = Vec2(size.width * 0.86f, size.height * 0.1f),
                                                       .depth = 5,
                                                       .tag = kGearTag});
    if (!gear) return;
    _gear = gear;
    const Vec2 middle(gear->getContentSize().width / 2, gear->getContentSize().height / 2);
    RefPtr<Sprite> centre = frameOrEmpty("SettingButtonCenter.png");
    RefPtr<Sprite> grey = frameOrEmpty("SettingButtonBgGray.png");
    RefPtr<Sprite> centreGrey = frameOrEmpty("SettingButtonCenterGray.png");
    for (Sprite* s : {centre.get(), grey.get(), centreGrey.get()}) s->setPosition(middle);
    grey->setOpacity(0);
    centreGrey->setOpacity(0);
    gear->addChild(centre.get(), 1);
    gear->addChild(grey.get(), 2);
    gear->addChild(centreGrey.get(), 3);
    _gearCentre = centre;
    _gearGrey = grey;
    _gearCentreGrey = centreGrey;
}

void PauseLayer::handleSettingButtong(Ref* sender) {
    (void)sender;
    // Taps are dropped while a slide is running, as opening during a close would create new
    // buttons while the old ones are still on their way back.
    if (_animating || _closing || !_gear) return;
    if (_gearOpen) {
        closeFoldOutButtons(true);
    } else {
        openFoldOutButtons();
    }
}

// Creates one button at the gear's own position, at depth 4 under the gear's 5, so it comes out
// from behind. The parent is two levels up because the gear sits in a menu inside the frame.
void PauseLayer::addFoldOutButton(const char* picture, int tag, MenuItem::Callback onClick) {
    MenuItemSprite* item = UtilityTool::addMenuSprite({.normalImage = picture,
                                                       .selectedImage = picture,
                                                       .onClick = std::move(onClick),
                                                       .parent = _gear->getParent()->getParent(),
                                                       .touchDelegate = this,
                                                       .position = _gear->getPosition(),
                                                       .depth = 4,
                                                       .tag = tag});
    if (!item) return;
    const float step = _gear->getContentSize().width * kButtonSpacing;
    // The place depends on how many buttons _foldOut already holds, so the order of calls runs
    // from right to left. With a gear 100 wide the first button lands 115 left of it and the third
    // 345. A button that couldn't be created isn't counted and leaves no gap.
    const Vec2 place = _gear->getPosition() - Vec2(step * static_cast<float>(_foldOut.size() + 1), 0);
    item->runAction(EaseElasticOut::create(MoveTo::create(kSlideOutSeconds, place), 0.6f));
    _foldOut.emplace_back(item);
}

void PauseLayer::openFoldOutButtons() {
    _gearOpen = true;
    _animating = true;
    _gearCentre->runAction(Spawn::create(RotateBy::create(kTurnSeconds, 90), FadeOut::create(kTurnSeconds)));
    _gearCentreGrey->runAction(Spawn::create(RotateBy::create(kTurnSeconds, 90), FadeIn::create(kTurnSeconds)));
    _gearGrey->runAction(FadeIn::create(kTurnSeconds));
    GameSoundManager* sound = GameSoundManager::getInstance();
    addFoldOutButton(soundPicture(sound->isSoundClose()), kSoundTag, [this](Ref* s) { switchSoundCallback(s); });
    addFoldOutButton(musicPicture(sound->isMusicClose()), kMusicTag, [this](Ref* s) { switchMusicCallback(s); });
    if (_mode == kGameModeClassic) {
        addFoldOutButton("SettingClickButton.png", kClickModeOrAboutTag, [this](Ref* s) { switchClickModeCallback(s); });
        if (!_foldOut.empty()) {
            MenuItemSprite* click = _foldOut.back().get();
            // The click button carries the mode as a badge, tagged so that switchClickModeCallback
            // can find it and change just that. Any stored value but kClickModeDouble shows
            // SettingClick1.png.
            RefPtr<Sprite> badge = frameOrEmpty(clickPicture(UserDefault::getInstance()->getIntegerForKey(settings::kClassicClickModeKey)));
            badge->setPosition(click->getContentSize().width / 2, click->getContentSize().height / 2);
            click->addChild(badge.get(), 1, kClickBadgeTag);
        }
    } else {
        addFoldOutButton("SettingAboutButton.png", kClickModeOrAboutTag, [this](Ref* s) { aboutCallback(s); });
    }
    addFoldOutButton("SettingRankButton.png", kRateTag, [this](Ref* s) { rateCallback(s); });
    runAction(Sequence::create(DelayTime::create(kSlideOutSeconds), CallFunc::create([this] { _animating = false; })));
    sound->playEffectEx("WindowsUpSound.caf.OGG", false, 1, 0, 0.5f);
}

// Does nothing when already closed. With animated false the buttons are gone when it returns;
// otherwise they slide back first and _animating covers that time.
void PauseLayer::closeFoldOutButtons(bool animated) {
    if (!_gearOpen) return;
    _gearOpen = false;
    // The tip hangs on the dark layer, not on its button, so it would outlive the buttons if it
    // weren't removed here.
    if (Node* dark = getChildByTag(kDarkLayerTag)) dark->removeChildByTag(kTipTag);
    std::vector<RefPtr<MenuItemSprite>> buttons;
    // Emptying _foldOut at once lets the next opening count its places from the gear again, while
    // the local list keeps the items referenced until the loops are done.
    buttons.swap(_foldOut);
    if (!animated) {
        for (auto& item : buttons) item->getParent()->removeFromParent();
        _gearCentre->setRotation(0);
        _gearCentre->setOpacity(255);
        return;
    }
    _animating = true;
    _gearCentre->runAction(Sequence::create(DelayTime::create(kTurnSeconds),
                                            Spawn::create(RotateBy::create(kTurnSeconds, -90), FadeIn::create(kTurnSeconds))));
    _gearCentreGrey->runAction(Sequence::create(DelayTime::create(kTurnSeconds),
                                                Spawn::create(RotateBy::create(kTurnSeconds, -90), FadeOut::create(kTurnSeconds))));
    _gearGrey->runAction(Sequence::create(DelayTime::create(kTurnSeconds), FadeOut::create(kTurnSeconds)));
    for (auto& item : buttons) {
        // Each button has a menu of its own, so the menu is removed rather than the item;
        // otherwise an empty menu would stay in the frame.
        Node* menu = item->getParent();
        item->runAction(Sequence::create(EaseElasticIn::create(MoveTo::create(kSlideBackSeconds, _gear->getPosition()), 0.9f),
                                         CallFunc::create([menu] { menu->removeFromParent(); })));
    }
    runAction(Sequence::create(DelayTime::create(2 * kTurnSeconds), CallFunc::create([this] { _animating = false; })));
    GameSoundManager::getInstance()->playEffectEx("WindowsSwipeSound.caf.OGG", false, 1, 0, 0.5f);
}

// ---- the fold-out buttons ----

void PauseLayer::showTip(const char* textKey, Node* button) {
    Node* dark = getChildByTag(kDarkLayerTag);
    if (!dark || !button) return;
    // Keeps one tip at a time: a quick second tap replaces the text instead of laying a new one
    // over it.
    dark->removeChildByTag(kTipTag);
    RefPtr<Label> tip = Label::createWithBMFont("ScoreTipFont.fnt", LocalizedString(textKey), TextHAlignment::Center);
    if (!tip) tip = Label::createWithSystemFont(LocalizedString(textKey), "", 24);
    // The button and the dark layer have different coordinates, so the button's top centre goes
    // through world space, and the tip sits 24 units above it.
    const Vec2 at = button->convertToWorldSpace(Vec2(button->getContentSize().width / 2, button->getContentSize().height));
    tip->setPosition(dark->convertToNodeSpace(at) + Vec2(0, 24));
    tip->setScale(0.7f);
    tip->setOpacity(0);
    dark->addChild(tip.get(), 10, kTipTag);
    tip->runAction(Sequence::create(FadeIn::create(0.2f), DelayTime::create(2.0f), FadeOut::create(0.3f), RemoveSelf::create()));
}

// Reads the state back from the sound manager, so it must run after a switch, not before. With the
// gear closed _foldOut is empty and nothing changes.
void PauseLayer::refreshFoldOutPictures() {
    GameSoundManager* sound = GameSoundManager::getInstance();
    for (auto& item : _foldOut) {
        if (item->getTag() == kSoundTag) setItemPicture(item.get(), soundPicture(sound->isSoundClose()));
        if (item->getTag() == kMusicTag) setItemPicture(item.get(), musicPicture(sound->isMusicClose()));
    }
}

void PauseLayer::switchSoundCallback(Ref* sender) {
    const bool off = sound_switches::switchSoundSetting();
    refreshFoldOutPictures();
    showTip(off ? "SoundOffTip" : "SoundOnTip", dynamic_cast<Node*>(sender));
}

void PauseLayer::switchMusicCallback(Ref* sender) {
    const bool off = sound_switches::switchMusicSetting(nullptr);
    refreshFoldOutPictures();
    showTip(off ? "MusicOffTip" : "MusicOnTip", dynamic_cast<Node*>(sender));
}

void PauseLayer::switchClickModeCallback(Ref* sender) {
    UserDefault* store = UserDefault::getInstance();
    // Only a stored kClickModeSingle turns into kClickModeDouble; any other value goes to
    // kClickModeSingle.
    const int mode = store->getIntegerForKey(settings::kClassicClickModeKey) == kClickModeSingle ? kClickModeDouble
                                                                                                 : kClickModeSingle;
    UtilityTool::setUserDefaultIntegerForKey(settings::kClassicClickModeKey, mode);
    store->flush();
    // Called after the store is written, so a listener that reads the setting finds the new mode.
    // The test matters because calling an empty std::function throws.
    if (_clickModeChanged) _clickModeChanged(mode);
    auto* button = dynamic_cast<Node*>(sender);
    if (button)
        if (auto* badge = dynamic_cast<Sprite*>(button->getChildByTag(kClickBadgeTag))) badge->setSpriteFrame(clickPicture(mode));
    showTip(mode == kClickModeDouble ? "DoubleModeOpen" : "SingleModeOpen", button);
}

void PauseLayer::aboutCallback(Ref* sender) {
    (void)sender;
    // A second tap while the about layer is up would otherwise stack another one on it.
    if (getChildByTag(kAboutLayerTag)) return;
    if (RefPtr<AboutLayer> about = AboutLayer::createLayer(this)) addChild(about.get(), kAboutLayerDepth, kAboutLayerTag);
}

void PauseLayer::rateCallback(Ref* sender) {
    (void)sender;
    UtilityTool::rateThisApp();
}
