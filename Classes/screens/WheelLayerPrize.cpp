// The prize: the dialog, the payment in one flush with the record of the spin, the coin
// flight to the top bar, and the lock with its countdown until tomorrow's free spin.
#include <algorithm>
#include <cstdio>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Application.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "screens/WheelDailyClock.h"
#include "screens/WheelLayer.h"
#include "sound/GameSoundManager.h"
#include "ui/BodyBezier.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {
// Null when there is no application object or when it is of another class, which is why the
// callers below test the pointer before using it.
GameApp* liveApp() { return dynamic_cast<GameApp*>(Application::getInstance()); }
constexpr float kDialogButtonBelow = 190;
}  // namespace

// Builds the dialog under a dimming layer and pays through saveWheelBonusResult as its last step,
// so the prize does not wait for the Done button. _resultDialogOpen is raised here and lowered by
// doneCallback, which lets a dialog be closed just once.
void WheelLayer::handleYouWinDialog() {
    _resultDialogOpen = true;
    fadeWheelParts(false);
    if (_closeButton) _closeButton->setEnabled(false);
    if (_spinButton) _spinButton->setEnabled(false);
    const wheel::Prize prize = currentPrize();

    RefPtr<LayerColor> dim = LayerColor::create(Color4B(0, 0, 0, 120), _visibleSize.width, _visibleSize.height);
    addChild(dim.get(), 5000, kResultLayerTag);
    RefPtr<Node> dialog = Node::create();
    dialog->setPosition(_centre);
    dialog->setScale(_fit);
    dim->addChild(dialog.get());
    const float s = _scale;
    // Offsets are counted from the dialog's centre in unscaled units and multiplied by _scale. The
    // result is null when the sprite could not be created, so a caller that goes on to use the
    // piece must test it.
    auto place = [&](const char* frame, Vec2 at, int z) {
        RefPtr<Sprite> piece = Sprite::createWithSpriteFrameName(frame);
        if (piece) {
            piece->setPosition(at * s);
            dialog->addChild(piece.get(), z);
        }
        return piece;
    };
    place("YouWinShineLine.png", {0, 20}, 0);
    place("YouWinDialogBg.png", {0, 0}, 1);
    place("WheelCongratulationTitle.png", {0, 200}, 2);
    place("YouWInLeftStars.png", {-200, 160}, 2);
    place("YouWInRightStars.png", {200, 160}, 2);
    if (RefPtr<Sprite> icon = place(("WheelBonusIcon" + std::to_string(prize.type) + ".png").c_str(), {-50, 30}, 3)) {
        icon->setScale(1.6f);
        // The coins of displayCoinsAddAnim start from this spot, so it has to be known before the
        // payment at the end of the method. The conversion needs the dialog placed and attached,
        // as it already is here.
        _prizeIconPos = dialog->convertToWorldSpace(icon->getPosition());
    } else {
        _prizeIconPos = _centre;
    }
    RefPtr<Label> count = Label::createWithBMFont("fonts/WheelBonusText.fnt", "\u00d7 " + std::to_string(prize.count));
    count->setAnchorPoint({0, 0.5f});
    count->setPosition(Vec2(10, 30) * s);
    dialog->addChild(count.get(), 3);
    if (prize.type == wheel::kFreeSpinPrize) {
        place("AFreeSpinTitle.png", {0, -70}, 3);
        // Not flushed here: the free spin branch of payPrizeOnce flushes the store a little later
        // and takes this flag along.
        UserDefault::getInstance()->setBoolForKey(settings::kWheelSpinnedKey, false);
    }
    const bool chinese = Application::getInstance() &&
                         Application::getInstance()->getCurrentLanguage() == LanguageType::CHINESE;
    MenuItemSprite* done = UtilityTool::addMenuSprite(
        {.normalImage = "WheelDialogButton.png", .onClick = [this](Ref* r) { doneCallback(r); }, .parent = dialog.get(),
         .touchDelegate = this, .position = Vec2(0, -kDialogButtonBelow) * s, .depth = 4,
         .text = LocalizedString("WheelDoneMenuText"), .fontFile = "DialogButtonFont.fnt",
         .textScale = chinese ? 0.97f : 1.2f, .tag = kResultButtonTag});
    if (done && done->getParent()) {
        done->getParent()->setOpacity(0);
        done->getParent()->runAction(FadeIn::create(0.5f).get());
    }
    saveWheelBonusResult();
}

// The flag goes up before the payment starts, so a repeated call returns at once and the prize is
// not granted twice.
void WheelLayer::saveWheelBonusResult() {
    if (_prizePaid) return;
    _prizePaid = true;
    payPrizeOnce();
}

// The prize and the record of the spin go into the store together: the record is written
// first and the grant's own flush carries both, so no saved state has one without the other.
void WheelLayer::payPrizeOnce() {
    UserDefault* store = UserDefault::getInstance();
    const wheel::Prize prize = currentPrize();
    // A free spin has no grant whose flush could carry the record, so this branch flushes by
    // itself.
    if (prize.type == wheel::kFreeSpinPrize) {
        store->setStringForKey(settings::kWheelSpinCurrentTimeKey, "");
        store->flush();
        return;
    }
    store->setStringForKey(settings::kWheelSpinCurrentTimeKey, wheel_clock::lastDateText());
    if (prize.type == kPropsSilverCoins || prize.type == kPropsGoldenCoins) {
        const CurrentCurrencyType currency = prize.type == kPropsGoldenCoins ? kCurrencyGolden : kCurrencySilver;
        // Must run before the coins are saved, because it reads the old balance as the start of
        // the count-up. With 50 coins and a prize of 6 the top bar runs from 50 to 56; after the
        // saving it would run from 56 to 62.
        displayCoinsAddAnim(currency, prize.count);
        UtilityTool::saveCoinsCountToLocalData(prize.count, wallet::coinCountKey(currency));
        return;
    }
    if (GameApp* app = liveApp()) {
        app->addGameProps(prize.type, static_cast<unsigned long>(prize.count));
    } else {
        store->flush();
    }
}

// Starts two things side by side: the coin pictures flying to the top bar, and the "coinsUp" timer
// that raises the number there. For 6 coins there are six pictures and d is 1.5, so they leave
// 0.15 s apart and fly 0.3 s each; the last one lands after 0.75 + 0.3 = 1.05 s.
void WheelLayer::displayCoinsAddAnim(CurrentCurrencyType currency, int count) {
    const bool golden = currency == kCurrencyGolden;
    _animCurrency = currency;
    _animAmount = count;
    _animShown = 0;
    _animBefore = UtilityTool::readCoinsCount(wallet::coinCountKey(currency));
    _animStep = wheel::countUpStep(count);
    const float d = wheel::coinFlightDuration(count);
    const Vec2 to = golden ? _goldenIconPos : _silverIconPos;
    const char* sound = golden ? "GoldenCoinsUseFX.caf.OGG" : "SilverCoinsUseFX.caf.OGG";
    for (int k = 0; k < wheel::flyingCoinPictures(count); ++k) {
        RefPtr<Sprite> coin = Sprite::createWithSpriteFrameName(golden ? "GoldenCoinsIconAtTop.png" : "SilverCoinsIconAtTop.png");
        if (!coin) continue;
        coin->setScale(2);
        coin->setPosition(_prizeIconPos);
        // Hidden until its own delay is over, otherwise the waiting coins would lie in a pile on
        // the prize icon.
        coin->setVisible(false);
        addChild(coin.get(), 5001);
        BezierConfig curve;
        curve.controlPoint_1 = {_prizeIconPos.x - 120, _prizeIconPos.y + 80};
        curve.controlPoint_2 = {to.x + 60, to.y - 200};
        curve.endPosition = to;
        coin->runAction(Sequence::create(DelayTime::create(float(k) * 0.1f * d), Show::create(),
                                         BodyBezier::create(0.2f * d, curve),
                                         CallFunc::create([sound] { GameSoundManager::getInstance()->playEffectEx(sound); }),
                                         RemoveSelf::create())
                            .get());
    }
    schedule([this](float dt) { updateCoinsAddingAnim(dt); }, 1.0f / 60, "coinsUp");
}

// countUpNext stops at _animAmount exactly, so the last tick shows the old balance plus the whole
// prize and the timer ends. The end does not depend on the app being there.
void WheelLayer::updateCoinsAddingAnim(float dt) {
    _animShown = wheel::countUpNext(_animShown, _animAmount, _animStep, dt);
    if (GameApp* app = liveApp()) app->updateCurrentCoinsElement(_animBefore + int(_animShown), _animCurrency, this);
    if (_animShown >= _animAmount) unschedule("coinsUp");
}

// A second call finds _resultDialogOpen lowered and changes nothing more. After a free spin the
// button starts the wheel again at once; after another prize the lock comes up.
void WheelLayer::doneCallback(Ref* sender) {
    if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
    if (!_resultDialogOpen) return;
    _resultDialogOpen = false;
    // This changes the phase alone; the model keeps the sector the wheel stopped on.
    _spin->setIdle();
    if (currentPrize().type == wheel::kFreeSpinPrize) {
        prepareToShowWheel(0, [this](Ref* r) { handleWheelRotationCallback(r); }, "RotationMenuText.png");
    } else {
        createLockStuff();
    }
    if (GameApp* app = liveApp()) app->setAddCoinsButtonEnable(true, this);
}

// Switches the button to the paid spin and hangs the countdown panel on the wheel's holder. An
// older lock is taken off first, so repeated calls do not stack panels.
void WheelLayer::createLockStuff() {
    prepareToShowWheel(1, [this](Ref* r) { spendCoinsToSpin(r); }, "SpinAgainText.png");
    removeLock();
    RefPtr<Sprite> lock = Sprite::createWithSpriteFrameName(LocalizedString("WheelBgImageName"));
    // Without the picture an empty node takes its place, so the countdown labels still have a
    // parent.
    RefPtr<Node> panel = lock ? RefPtr<Node>(lock) : Node::create();
    panel->setPosition(0, -365 * _scale);
    _holder->addChild(panel.get(), 10, kLockTag);
    const std::tm now = wheel_clock::now();
    // The clock is read once; from here on the timer counts down by itself.
    _countdown = wheel::secondsUntilNextSpin(now.tm_hour, now.tm_min, now.tm_sec);
    const Size size = panel->getContentSize();
    for (int i = 0; i < 3; ++i) {
        _countdownLabels[i] = Label::createWithSystemFont("00", "Helvetica-Bold", 31 * _scale);
        // i - 1 runs over -1, 0 and 1, which puts hours, minutes and seconds 116 units apart
        // around the panel's middle.
        _countdownLabels[i]->setPosition(size.width / 2 + float(i - 1) * 116 * _scale, size.height * 0.27f);
        panel->addChild(_countdownLabels[i].get(), 1);
    }
    setCountdownLabels();
    schedule([this](float dt) { updateCountDownTime(dt); }, 1.0f, "countdown");
}

// Splits the seconds left, with anything negative shown as zero: 3725 gives 01, 02 and 05. Hours
// are not wrapped at 24, so the 86460 seconds counted at midnight read 24, 01, 00.
void WheelLayer::setCountdownLabels() {
    const int left = std::max(0, int(_countdown));
    const int parts[3] = {left / 3600, left / 60 % 60, left % 60};
    for (int i = 0; i < 3; ++i) {
        if (!_countdownLabels[i]) continue;
        char text[8];
        std::snprintf(text, sizeof text, "%02d", parts[i]);
        _countdownLabels[i]->setString(text);
    }
}

// Takes one second off per tick, whatever time really passed. At zero it stops its own timer,
// removes the lock and turns the existing spin button back into the free one.
void WheelLayer::updateCountDownTime(float) {
    _countdown -= 1;
    setCountdownLabels();
    if (_countdown > 0) return;
    unschedule("countdown");
    removeLock();
    setFrozenCurrentScene(false);
    tintWheel(0);
    if (auto* text = dynamic_cast<Sprite*>(_spinButton->getChildByTag(kSpinTextTag)))
        text->setSpriteFrame(std::string("RotationMenuText.png"));
    // The picture and the handler have to change together, or the button would read as a free spin
    // while still charging coins.
    _spinButton->setCallback([this](Ref* r) { handleWheelRotationCallback(r); });
}

// Takes off whatever carries the lock tag and lets go of the labels; setCountdownLabels skips the
// emptied entries. The countdown timer is not stopped here.
void WheelLayer::removeLock() {
    if (_holder)
        while (Node* lock = _holder->getChildByTag(kLockTag)) lock->removeFromParent();
    for (RefPtr<Label>& label : _countdownLabels) label = nullptr;
}
