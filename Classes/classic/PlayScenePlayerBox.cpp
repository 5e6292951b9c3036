// The player box in the Classic top bar: the player's picture in a round frame with the
// rank badge under it, the login view for a player who is not logged in, and the pause
// button.
#include <algorithm>

#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "app/UtilityWallet.h"
#include "classic/PlayScene.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "ktplay/KTAccountManagerC.h"
#include "platform/LocalizedString.h"
#include "ui/UtilityDialogs.h"
#include "ui/UtilityEffects.h"

using namespace engine;

namespace {

constexpr const char* kDefaultPlayerIcon = "PlayerIconDefault.png";
constexpr const char* kSavedPlayerIcon = "PlayerIconFile.png";
constexpr size_t kScoreTextLimit = 128;

}  // namespace

void PlayScene::createPauseButton() {
    if (!_topBar) return;
    const Size bar = _topBar->getContentSize();
    UtilityTool::addMenuSprite({.normalImage = "PauseButton.png",
                                .selectedImage = "PauseButton.png",
                                .disabledImage = "PauseButton.png",
                                .onClick = [this](Ref* s) { pauseButtonCallback(s); },
                                .parent = _topBar.get(),
                                .touchDelegate = this,
                                .position = Vec2(bar.width * 0.69f, bar.height / 2 - 4),
                                .depth = 2,
                                .tag = kPauseButtonTag});
}

void PlayScene::createPlayerBox() {
    // The login state and the notifications the service's answers come back with.
    _isLoggin = KTAccountManagerC::isLoggedIn();
    addRankObservers();
    fillPlayerInfo();
    if (!_topBar) return;

    const Size bar = _topBar->getContentSize();
    MenuItemSprite* button =
        UtilityTool::addMenuSprite({.normalImage = "PlayerIconBg.png",
                                    .selectedImage = "PlayerIconBg.png",
                                    .disabledImage = "PlayerIconBg.png",
                                    .onClick = [this](Ref* s) { showKTPlayLeaderboardCallback(s); },
                                    .parent = _topBar.get(),
                                    .touchDelegate = this,
                                    .position = Vec2(bar.width * 0.31f, bar.height / 2 + 4),
                                    .depth = 2,
                                    .tag = kPlayerBoxTag});
    _playerBox = button;
    if (!button) return;
    placePlayerPicture();

    // The rank badge starts empty and fills in when the service answers.
    _rankLabel = Label::createWithBMFont("fonts/LeaderboardDigital.fnt", "");
    _rankLabel->setPosition(button->getContentSize().width / 2, -6);
    button->addChild(_rankLabel.get(), 3, kRankLabelTag);
    updateRankLabel(nullptr);
}

void PlayScene::placePlayerPicture() {
    if (!_playerBox || !_currentPlayerInfo) return;
    _playerBox->removeChildByTag(kPlayerIconTag);
    RefPtr<Sprite> picture = createPlayerPicture();
    _currentPlayerInfo->icon = picture;
    const Size box = _playerBox->getContentSize();
    UtilityTool::handleMaskNode(Vec2(box.width / 2, box.height / 2), _playerBox.get(), 2, kPlayerIconTag,
                                "PlayerIconMask.png", kScaleSpriteClassicPlayer, false, picture.get(), 1, kPlayerPictureTag, false);
    // The fit scale of the picture's kind, a little smaller on a phone.
    picture->setScale(picture->getScale() * (_screenResolutionType == kScreenResolutionPad ? 1.0f : 0.75f));
}

RefPtr<Sprite> PlayScene::createPlayerPicture() const {
    if (_isLoggin) {
        UserDefault* store = UserDefault::getInstance();
        FileUtils* files = FileUtils::getInstance();
        const std::string path = files->writablePathFor(kSavedPlayerIcon);
        if (!store->getStringForKey(settings::kPlayerIconSaveNameKey).empty() && !path.empty() &&
            files->isFileExist(path)) {
            // The file may have been replaced by a newer download since it was last read.
            TextureCache::getInstance()->removeTextureForKey(path);
            if (RefPtr<Sprite> saved = Sprite::create(path)) return saved;
        }
    }
    if (RefPtr<Sprite> frame = Sprite::createWithSpriteFrameName(kDefaultPlayerIcon)) return frame;
    if (RefPtr<Sprite> file = Sprite::create(kDefaultPlayerIcon)) return file;
    return Sprite::create();
}

void PlayScene::fillPlayerInfo() {
    auto info = std::make_unique<PlayerInfo>();
    if (_isLoggin) {
        if (std::optional<KTUserC> account = KTAccountManagerC::currentAccount()) {
            info->nickname = account->nickname;
            info->userId = account->userId;
            info->scoreText = account->score.substr(0, std::min(account->score.size(), kScoreTextLimit));
            info->rank = account->rank > 0 ? account->rank : 0;
        }
    }
    _currentPlayerInfo = std::move(info);
    _playerInfoOwner = this;
}

void PlayScene::removePlayerInfo() {
    // A newer screen may have made its own record already; that one stays.
    if (_playerInfoOwner != this) return;
    _currentPlayerInfo.reset();
    _playerInfoOwner = nullptr;
}

void PlayScene::showKTPlayLeaderboardCallback(Ref* sender) {
    (void)sender;
    if (classic::holdsTouches(_phase)) return;
    if (!KTAccountManagerC::isLoggedIn()) {
        KTAccountManagerC::showLoginView(true, &PlayScene::loginViewCallback);
        return;
    }
    if (const auto& overlay = SceneDirectory::shared().leaderboardOverlay) {
        if (getChildByTag(wallet::kLeaderboardOverlayTag)) return;
        if (RefPtr<Node> board = overlay(this, kGameModeClassic)) addChild(board.get(), 6000, wallet::kLeaderboardOverlayTag);
        return;
    }
    showFlowNote(LocalizedString("ComingSoonNote"));
}

void PlayScene::loginViewCallback(bool isSuccess, const KTUserC* user, const KTErrorC* error) {
    (void)user;
    (void)error;
    _isLoggin = isSuccess && KTAccountManagerC::isLoggedIn();
    if (!_isLoggin) return;
    // The view may close after the screen has gone; only a screen on the stage is updated.
    PlayScene* screen = _playerInfoOwner;
    if (!screen || !_currentPlayerInfo) return;
    screen->fillPlayerInfo();
    screen->placePlayerPicture();
    screen->updateRankLabel(nullptr);
}
