// The results dialog: the score, coins and stars, the weekly rank or the next unlock,
// and the buttons.
#include <cstdio>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "combo/GameOverScene.h"
#include "combo/ComboSceneNodes.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Application.h"
#include "engine/Menu.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityPlatform.h"
#include "social/UtilitySocial.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using namespace combo_nodes;

namespace {
// An icon with its counter beside it, on the dialog's middle line; the icon's tag is the
// counter's plus 100.
RefPtr<Label> addCounter(Node* dialog, const char* icon, float x, int tag) {
    const Size ds = dialog->getContentSize();
    RefPtr<Sprite> picture = frameSprite(icon);
    picture->setPosition(ds.width * x, ds.height * 0.53f);
    dialog->addChild(picture.get(), 2, tag + 100);
    RefPtr<Label> label = bmLabel("fonts/GameOverDigital.fnt", "0");
    // The number stands 13 percent of the dialog's width to the right of its icon: the coins at
    // 0.25 and 0.38, the stars at 0.6 and 0.73.
    label->setPosition(ds.width * (x + 0.13f), ds.height * 0.53f);
    dialog->addChild(label.get(), 2, tag);
    return label;
}
}  // namespace

void GameOverScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // A layer can enter the stage more than once. The dialog's tag serves as the mark that it was
    // built, so a second entry neither stacks another dialog nor restarts the count.
    if (getChildByTag(kDialogTag)) return;
    RefPtr<Sprite> dialog = frameSprite("GameOverDialogBg.png");
    // The scale is set on the dialog alone; its children are placed by its unscaled content size
    // and inherit the scale.
    dialog->setScale(_scale);
    dialog->setPosition(_visibleSize.width / 2, _visibleSize.height * 0.6f);
    addChild(dialog.get(), 5, kDialogTag);
    const Size ds = dialog->getContentSize();
    // Empty until the first tick of the count-up. The timers use the score, coin and star labels
    // without a null check, so all three must exist before presentGameOverDialog runs.
    _scoreLabel = bmLabel("fonts/GameOverDialogScoreFont.fnt", "");
    _scoreLabel->setPosition(ds.width / 2, ds.height * 0.7f);
    dialog->addChild(_scoreLabel.get(), 2, kScoreLabelTag);
    const bool chinese = Application::getInstance()->getCurrentLanguage() == LanguageType::CHINESE;
    RefPtr<Sprite> title = frameSprite(chinese ? "ScoreTitle_CN.png" : "ScoreTitle_EN.png");
    title->setPosition(ds.width / 2, ds.height * 0.86f);
    dialog->addChild(title.get(), 2);
    _coinsLabel = addCounter(dialog.get(), "SilverCoinsIconAtShowcase.png", 0.25f, kCoinsLabelTag);
    _starsLabel = addCounter(dialog.get(), "StarIconAtShowcase.png", 0.6f, kStarsLabelTag);
    // The coins were credited with the result; the dialog only shows them.
    _earnedStars = getEarnedStars();
    buildLowerHalf(dialog.get());
    buildButtons(dialog.get());
    RefPtr<Sprite> happy = frameSprite("GameOverHappyStar.png");
    // The star starts 300 units above the dialog's upper edge and drops onto it. The counting
    // starts from the callback after that half second, when the whole dialog has been built.
    happy->setPosition(ds.width / 2, ds.height + 300);
    dialog->addChild(happy.get(), 3);
    happy->runAction(Sequence::create(EaseElasticOut::create(MoveTo::create(0.5f, Vec2(ds.width / 2, ds.height)), 0.75f),
                                      CallFunc::create([this] { presentGameOverDialog(); })));
    if (UserDefault::getInstance()->getBoolForKey(settings::kKTPlayInterstitialKey))
        UtilityTool::checkToDisplayInterstitialByKTPlay("gamepass");
}

void GameOverScene::buildLowerHalf(Node* dialog) {
    const Size ds = dialog->getContentSize();
    const Vec2 at(ds.width / 2, ds.height * 0.33f);
    // The rank and the next unlock share the same place, so the rank branch returns before the
    // unlock is built.
    if (_showRank) {
        RefPtr<Label> tip = Label::createWithSystemFont(LocalizedString(_isLoggin ? "CurrentWeekRank" : "TipLoginWeekRank"), "", 26);
        tip->setPosition(at + Vec2(0, 30));
        dialog->addChild(tip.get(), 2, kLoginTipTag);
        if (_isLoggin) {
            RefPtr<Label> rank = Label::createWithBMFont("fonts/LeaderboardDigital.fnt", "", TextHAlignment::Center);
            // The bitmap font may fail to load and give null; the system font then takes over. The
            // text is set afterwards so that it reaches whichever label was made.
            if (!rank) rank = Label::createWithSystemFont("", "", 30);
            rank->setString(LocalizedString("RankNotAvailable"));
            rank->setPosition(at - Vec2(0, 20));
            dialog->addChild(rank.get(), 2, kRankLabelTag);
            // The rank is static and outlives a results screen, so one known from earlier is shown
            // at once. Zero or less counts as not known, and the "not available" text stays until
            // updateRankLabel is called.
            if (_currentRankDigital > 0) updateRankLabel(_currentRankDigital);
        } else {
            MenuItemSprite* login = UtilityTool::addMenuSprite({.normalImage = "LoginCompetitionButton.png",
                                                                .selectedImage = "LoginCompetitionButton.png",
                                                                .onClick = [this](Ref* s) { loginCallback(s); },
                                                                .parent = dialog,
                                                                .touchDelegate = this,
                                                                .position = at - Vec2(0, 30),
                                                                .depth = 2,
                                                                .resolutionType = GameApp::_screenResolutionType,
                                                                .tag = kLoginButtonTag});
            // The button swells to 1.08 and back every 1.2 seconds for as long as it exists; the
            // menu helper's result is checked for null first.
            if (login)
                login->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.6f, 1.08f), ScaleTo::create(0.6f, 1.0f))));
        }
        return;
    }
    const int icon = combo::nextUnlockIcon(_level, _levelUp);
    // No icon number means there is no further unlock to show, and the lower half stays empty.
    if (icon <= 0) return;
    RefPtr<Sprite> item = frameSprite("PropsItemIcon" + std::to_string(icon) + ".png");
    item->setPosition(at + Vec2(-120, 0));
    dialog->addChild(item.get(), 2);
    // The level told is _level + 2 after a level-up and _level + 1 otherwise: for _level 5 that is
    // 7 or 6. It uses the same two inputs as nextUnlockIcon, so the icon and the number must be
    // changed together.
    const int n = _levelUp ? _level : _level - 1;
    char text[256];
    // The translated text is itself the format, so every language's entry needs exactly one
    // integer placeholder such as %d. A result longer than 255 bytes is cut off.
    std::snprintf(text, sizeof text, LocalizedString("UnlockAtLevel").c_str(), n + 2);
    RefPtr<Label> label = Label::createWithSystemFont(text, "", 24);
    label->setPosition(at + Vec2(40, 0));
    dialog->addChild(label.get(), 2);
}

// Both buttons are children of the dialog, so their positions are in its space and they scale with
// it.
void GameOverScene::buildButtons(Node* dialog) {
    const Size ds = dialog->getContentSize();
    const kScreenResolutionTypes res = GameApp::_screenResolutionType;
    UtilityTool::addMenuSprite({.normalImage = "DialogBigButtonAtGameOver.png",
                                .selectedImage = "DialogBigButtonAtGameOver.png",
                                .onClick = [this](Ref* s) { continueToPlay(s); },
                                .parent = dialog,
                                .touchDelegate = this,
                                .position = Vec2(ds.width / 2, ds.height * 0.12f),
                                .depth = 2,
                                .text = LocalizedString("WheelDoneMenuText"),
                                .fontFile = "DialogButtonFont.fnt",
                                .textOffset = Vec2(0, 4),
                                .resolutionType = res,
                                .tag = kContinueButtonTag});
    // The rate icon where the platform rates from the game, else the score is shared.
    const bool rate = UtilityTool::isNeedDisplayRateIcon();
    // The localized entry is used as an image name, not as visible text, so each language must
    // name a picture that exists.
    const std::string share = rate ? std::string("RateLikeIcon.png") : LocalizedString("ShareScoreTitle");
    // The callback holds its own copy of the rate flag, so a tap does what the shown icon stands
    // for. The y of -60 puts the button below the dialog's lower edge.
    UtilityTool::addMenuSprite({.normalImage = share,
                                .selectedImage = share,
                                .onClick = [this, rate](Ref* s) { shareButtonCallback(s, rate); },
                                .parent = dialog,
                                .touchDelegate = this,
                                .position = Vec2(ds.width / 2, -60),
                                .depth = 2,
                                .resolutionType = res,
                                .tag = kShareButtonTag});
}

