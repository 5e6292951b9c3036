// The share panel and the share call.
#include "social/ShareSocialLayer.h"

#include <filesystem>

#include "app/BuildConfig.h"
#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "social/ShareImage.h"
#include "social/ShareRules.h"
#include "social/SocialBridge.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityDialogs.h"
#include "share/ShareService.h"

using namespace engine;

int ShareSocialLayer::_currentScore = 0;
std::string ShareSocialLayer::_shareImage;
// Written when a picture is composed and read by socialShare. Being static, it keeps the text of
// the last composed picture after that panel has gone.
std::string ShareSocialLayer::_shareSocialContents;

namespace {

// Loaded in init and released in onExit under these same two names, so they must stay a pair.
constexpr const char* kSheet = "ShareSocialRes.plist";
constexpr const char* kTexture = "ShareSocialRes.pvr.ccz";
constexpr uint8_t kDimOpacity = 216;
constexpr float kSlide = 0.15f;
constexpr float kPanelIcons = 4.5f;  // the panel is this many share icons high
constexpr float kFirstColumn = 0.209f;
constexpr float kColumnStep = 0.28f;
constexpr float kSecondRowDrop = 0.35f;  // of the panel's height
constexpr int kPerRow = 3;

bool chineseDevice() { return GameApp::shared()->getCurrentLanguage() == LanguageType::CHINESE; }

// The settings of a share: title, text and link by share type and platform number.
std::string storeText(const char* key) { return UserDefault::getInstance()->getStringForKey(key); }

std::string getShareTitle(ShareToSocialTypes type, int number) {
    if (UtilityTool::isWeChatNumber(number)) return storeText(settings::kWeixinShareAppTitleKey);
    return storeText(type == kShareTypeAppForBonus ? settings::kShareAppTitleToGetPropsKey
                                                   : settings::kShareSocialTitleToSocialKey);
}

// The score, level and rank entries are stored formats whose conversions are not filled in.
// socialShare therefore asks here only for the two app types and takes the composed text for the
// others.
std::string getShareContents(ShareToSocialTypes type) {
    switch (type) {
    case kShareTypeScore: return storeText(settings::kShareScoreTextToSocialKey);
    case kShareTypeLevelPassed: return storeText(settings::kSharePassTextToSocialKey);
    case kShareTypeRankUp: return storeText(settings::kShareRankUpTextToSocialKey);
    default: return storeText(settings::kShareAppTextToGetPropsKey);
    }
}

std::string getShareUrl(ShareToSocialTypes type, int number) {
    if (UtilityTool::isWeChatNumber(number)) return storeText(settings::kWeixinShareUrlKey);
    return storeText(type == kShareTypeAppForBonus ? settings::kShareAppUrlToGetPropsKey
                                                   : settings::kShareSocialUrlToSocialKey);
}

}  // namespace

// Null when init refuses, which happens only without a host. The layer is not attached yet; that
// is left to the caller, as showOver does.
RefPtr<ShareSocialLayer> ShareSocialLayer::createLayer(Node* host, int score, const std::string& picturePath,
                                                       const std::string& networkList, int mediaKind,
                                                       ShareToSocialTypes shareType, GameModeTypes mode,
                                                       ShareMessageTypes messageType, bool highScoreFlag) {
    RefPtr<ShareSocialLayer> layer = makeRef<ShareSocialLayer>();
    if (!layer->init(host, score, picturePath, networkList, mediaKind, shareType, mode, messageType, highScoreFlag))
        return nullptr;
    return layer;
}

ShareSocialLayer* ShareSocialLayer::showOver(Node* host, int score, GameModeTypes mode, ShareMessageTypes messageType,
                                            bool highScoreFlag) {
    // The tag is the guard against a second panel: while one is attached to this host, a further
    // call gives null and changes nothing.
    if (!host || host->getChildByTag(share_tags::kShareLayer)) return nullptr;
    const std::string picture = FileUtils::getInstance()->writablePathFor("ShareScoreImage.jpg");
    // Media kind 2 together with a path makes init draw the picture. A message other than rank-up
    // goes out as kShareTypeScore; its text is not affected, since it comes from the composed
    // picture.
    RefPtr<ShareSocialLayer> layer =
        createLayer(host, score, picture, storeText(settings::kShareSocialGroupKey), 2,
                    messageType == kShareMessageRankUp ? kShareTypeRankUp : kShareTypeScore, mode, messageType, highScoreFlag);
    if (!layer) return nullptr;
    // From here the host holds the layer. The returned pointer is not owning and is good only
    // until the panel closes.
    host->addChild(layer.get(), share_tags::kShareLayerDepth, share_tags::kShareLayer);
    return layer.get();
}

bool ShareSocialLayer::init(Node* host, int score, const std::string& picturePath, const std::string& networkList,
                            int mediaKind, ShareToSocialTypes shareType, GameModeTypes mode,
                            ShareMessageTypes messageType, bool highScoreFlag) {
    // Tested before anything is touched, so a refused init leaves no paused listeners or loaded
    // sheet behind.
    if (!host) return false;
    // 1.
    Director* director = Director::getInstance();
    // Pauses the host and everything below it. The layer is not yet a child of the host, so the
    // listeners it adds later stay active. onExit resumes the same tree.
    director->getEventDispatcher()->pauseEventListenersForTarget(host, true);
    _host = host;
    _score = _currentScore = score;
    _picturePath = _shareImage = picturePath;
    _networkList = networkList;
    _mediaKind = mediaKind;
    _shareType = shareType;
    _mode = mode;
    _messageType = messageType;
    _highScoreFlag = highScoreFlag;
    _resolution = GameApp::_screenResolutionType;
    // Has to come before the picture is composed and the buttons are made, since both look up
    // frames by name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kTexture);
    // 2.
    if (!_picturePath.empty() && _mediaKind == 2) createShareImageFile();
    // 3.
    const Size vs = director->getVisibleSize();
    RefPtr<LayerColor> dim = LayerColor::create(Color4B(0, 0, 0, kDimOpacity), vs.width, vs.height);
    // The layer becomes a child of the host, so the corner of the visible area is converted into
    // the host's space; otherwise a moved host would shift the dimmer too.
    dim->setPosition(host->convertToNodeSpace(director->getVisibleOrigin()));
    addChild(dim.get(), 0, share_tags::kDimmer);
    // 4.
    RefPtr<Sprite> probe = Sprite::createWithSpriteFrameName(UtilityTool::shareIconName(0));
    // The panel's height follows the icon: 96 high gives 96 x 4.5 = 432. The same 96 stands in
    // when the first icon's frame is missing.
    const float iconH = probe ? probe->getContentSize().height : 96;
    const float panelH = iconH * kPanelIcons;
    RefPtr<LayerColor> panel = LayerColor::create(Color4B(255, 255, 255, 255), vs.width, panelH);
    // Starts just below the dimmer's bottom edge and slides up. The buttons are children of the
    // panel and move with it.
    panel->setPosition(0, -panelH);
    panel->runAction(MoveTo::create(kSlide, Vec2(0, 0)));
    dim->addChild(panel.get(), 1, share_tags::kPanel);
    _panel = panel.get();
    RefPtr<EventListenerTouchOneByOne> swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Claims each touch, during closing too, so that nothing behind the panel reacts. The point is
    // taken in the dimmer's space, where the resting panel covers y 0 to panelH; a touch above
    // that closes the panel.
    swallow->onTouchBegan = [this, panelH](Touch* t, Event*) {
        if (_closing) return true;
        const Vec2 at = _panel->getParent()->convertToNodeSpace(t->getLocation());
        if (at.y > panelH) closeSelfLayer(nullptr);
        return true;
    };
    // Bound to the dimmer in drawing order, so the buttons on the panel, drawn above it, are
    // offered a touch first.
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, dim.get());
    // 5.
    addNetworkButtons(_panel);
    return true;
}

// Fills the panel with a button and a name for each parsed network, and puts the daily bonus badge
// on a single platform. Expects the panel at its final size, since every position is a fraction of
// it.
void ShareSocialLayer::addNetworkButtons(Node* panel) {
    _networks = UtilityTool::parseShareNetworkList(_networkList);
    const Size ps = panel->getContentSize();
    const bool chinese = chineseDevice();
    UserDefault* store = UserDefault::getInstance();
    const bool bonusOpen = store->getBoolForKey(settings::kDailyShareForCoinsOpenKey) &&
                           social_bridge::isDailyFeatureOpen(settings::kDailyShareTodayGetKey,
                                                             settings::kDailyShareGetBonusTimeKey);
    for (size_t n = 0; n < _networks.size(); ++n) {
        const int index = _networks[n];
        // Three to a row, and the parser yields at most six, so two rows suffice. The fifth
        // network (n = 4) lands in column 1, row 1: on a 640 x 432 panel that is about x 313, y
        // 143.
        const int column = int(n) % kPerRow, row = int(n) / kPerRow;
        const Vec2 at(ps.width * (kFirstColumn + kColumnStep * float(column)),
                      ps.height * (0.68f - kSecondRowDrop * float(row)));
        // The tag and the callback carry the platform index, not the position in the list, so they
        // stay right when the list skips platforms.
        MenuItemSprite* button =
            UtilityTool::addMenuSprite({.normalImage = UtilityTool::shareIconName(index),
                                        .onClick = [this, index](Ref* s) { socialButtonCallback(s, index); },
                                        .parent = panel,
                                        .touchDelegate = this,
                                        .position = at,
                                        .depth = 2,
                                        .tag = share_tags::kNetworkButton + index});
        // Without a button the name is still placed as if under a 96 high icon, but no badge is
        // added below.
        const float iconH = button ? button->getContentSize().height : 96;
        RefPtr<Label> name = Label::createWithSystemFont(LocalizedString("ShareText" + std::to_string(index + 1)),
                                                         "Helvetica", 22.0f * (_resolution == kScreenResolutionPad ? 2 : 1));
        name->setTextColor(Color4B(90, 90, 90, 255));
        // Slightly less than a column, so neighbouring names keep a gap: on a 640 wide panel the
        // columns are about 179 apart and a name gets at most about 165.
        const float room = ps.width * kColumnStep * 0.92f;
        if (name->getContentSize().width > room) name->setScale(room / name->getContentSize().width);
        name->setPosition(at.x, at.y - iconH / 2 - 18);
        panel->addChild(name.get(), 2, share_tags::kNetworkName + index);
        // Row 7 of the platform table is "WC" and row 3 is "FB". If the network list lacks the one
        // for this language, no badge appears.
        const bool bonusHere = chinese ? index == 7 : index == 3;
        if (!bonusOpen || !bonusHere || !button) continue;
        RefPtr<Sprite> badge = Sprite::createWithSpriteFrameName("ShareForBonusBgAtShare.png");
        if (!badge) continue;
        const Size bs = badge->getContentSize();
        badge->setPosition(at.x + button->getContentSize().width * 0.42f, at.y + iconH * 0.38f);
        panel->addChild(badge.get(), 3, share_tags::kBonusBadge);
        const bool golden = store->getIntegerForKey(settings::kDailyShareForCoinsCurrencyKey) != 0;
        if (RefPtr<Sprite> coin = Sprite::createWithSpriteFrameName(golden ? "ShareForBonusGoldenCoinsAtShare.png"
                                                                           : "ShareForBonusSilverCoinsAtShare.png")) {
            coin->setPosition(bs.width * 0.3f, bs.height / 2);
            badge->addChild(coin.get(), 1);
        }
        RefPtr<Label> amount = Label::createWithBMFont(
            "fonts/ShareForBonusFont.fnt", "+" + std::to_string(store->getIntegerForKey(settings::kDailyShareForCoinsCountKey)));
        amount->setPosition(bs.width * 0.66f, bs.height / 2);
        // The amount shares the badge with the coin, so a long number is shrunk to half the
        // badge's width.
        if (amount->getContentSize().width > bs.width * 0.5f) amount->setScale(bs.width * 0.5f / amount->getContentSize().width);
        badge->addChild(amount.get(), 1);
    }
}

// Composes the picture and writes it to the file. The share text is stored before the save, so it
// is ready even when the file could not be written.
bool ShareSocialLayer::createShareImageFile() {
    ShareImageFacts facts;
    facts.mode = _mode;
    facts.messageType = _messageType;
    facts.score = _score;
    facts.highScoreFlag = _highScoreFlag;
    const ComposedShareImage composed = composeShareImage(facts);
    _shareSocialContents = composed.shareText;
    // saveShareImage wants a plain name and chooses the writable folder itself, so the folder is
    // cut off. The file matches _picturePath only if that path lies in the writable folder, as
    // showOver's does.
    return saveShareImage(composed, std::filesystem::path(_picturePath).filename().string());
}

void ShareSocialLayer::socialButtonCallback(Ref* sender, int index) {
    (void)sender;
    // 1.
    UtilityTool::createNoteDialog({.kind = kNoteDialogTimed,
                                   .text = LocalizedString("ShareToSocialWorking"),
                                   .resolutionType = _resolution,
                                   .opacity = 220});
    // 2.
    const int number = UtilityTool::getUMPlatformID(index);
    if (number < 0) return;
    // One notification name for each service number, so results of different platforms do not mix:
    // Facebook, number 11, waits on "ShareSocialState11".
    const std::string name = "ShareSocialState" + std::to_string(number);
    GameApp* app = GameApp::shared();
    NotificationCenter* nc = NotificationCenter::getInstance();
    // For these platforms an observer still in place means an earlier share has no result yet, so
    // this tap stops here. The others go on and replace their observer.
    if (UtilityTool::appendsLinkToText(number) && nc->isObserving(app, name)) return;  // still waiting for the first one
    // 3.
    nc->removeObserver(app, name);
    // Captures the app rather than this, because the panel may be closed before the result
    // arrives.
    nc->addObserver(app, [app](Ref* text) { app->displaySocialResult(text); }, name);
    socialShare(index, _mediaKind, _shareType, _picturePath, &GameApp::shareCallback, false);
}

// Sets up the service, fills a request and hands it over. The steps overwrite one another: the
// text is chosen by type, then extended or replaced by platform, then copied or cleared, so their
// order matters. An index outside the table sends nothing.
void ShareSocialLayer::socialShare(int index, int mediaKind, ShareToSocialTypes type, const std::string& picturePath,
                                   ResultCallback callback, bool fullText) {
    const int number = UtilityTool::getUMPlatformID(index);
    if (number < 0) return;
    // 1. The keys come from the build; nothing logs or shows them.
    share::ShareService& service = share::getShareService();
    service.createService(build_config::kShareAppKey);
    service.setSsoRedirectUrl(number, build_config::kShareSinaRedirectUrl);
    service.setQQAppIdAndKey(build_config::kShareQQAppId, build_config::kShareQQAppKey);
    service.setWeChatAppIdAndSecret(build_config::kShareWeChatAppId, build_config::kShareWeChatSecret);
    const std::string link = getShareUrl(type, number);
    service.setTargetUrl(link);
    service.setPlatforms({0, 4, 3, 1, 2});
    share::ShareRequest request;
    request.platform = number;
    request.mediaKind = mediaKind;
    request.imagePath = picturePath;
    request.url = link;
    // 2.
    request.text = type == kShareTypeAppForBonus || type == kShareTypeAppForDiamond ? getShareContents(type)
                                                                                   : _shareSocialContents;
    // 3.
    const bool weChat = UtilityTool::isWeChatNumber(number);
    // With text "Hi" and link L the request carries "Hi L". Platforms without this step still get
    // the link through request.url and the service's target address.
    if (UtilityTool::appendsLinkToText(number)) request.text += " " + link;
    // Replaces whatever text was chosen above, the composed one included. The title is taken from
    // it next, so this has to come first.
    if (weChat) request.text = storeText(settings::kWeixinShareAppDescriptionKey);
    // 4.
    request.title = weChat ? request.text : getShareTitle(type, number);
    // 5. The chat app gets the picture alone from the share panel.
    if (weChat && mediaKind == 2 && !fullText) {
        // Done last, since the steps above would fill these fields again. The image path stays, so
        // the picture is all that is left. A caller that passes fullText keeps title, text and
        // link.
        request.title.clear();
        request.text.clear();
        request.url.clear();
    }
    // An empty callback is replaced by one that does nothing, so the service gets something it can
    // call in either case.
    service.directShare(request, callback ? share::ShareResultCallback(std::move(callback))
                                          : share::ShareResultCallback([](int, int, const std::string&) {}));
}

void ShareSocialLayer::menuTouchBeginHandle(int) { GameSoundManager::getInstance()->playEffectEx("ButtonSound.caf.OGG"); }

// The flag makes a second call harmless: without it each further tap would start another slide and
// another removal. It also tells the touch handler to go on swallowing touches without acting on
// them.
void ShareSocialLayer::closeSelfLayer(Ref*) {
    if (_closing) return;
    _closing = true;
    Node* dim = getChildByTag(share_tags::kDimmer);
    if (_panel) _panel->runAction(MoveBy::create(kSlide, Vec2(0, -_panel->getContentSize().height)));
    if (dim) dim->runAction(FadeTo::create(kSlide, 0));
    // Waits as long as the slide and the fade take, then detaches the layer. That leads to onExit,
    // so the host gets no touches until the panel is out of sight.
    runAction(Sequence::create({DelayTime::create(kSlide), CallFuncN::create([](Node* n) { n->removeFromParent(); })}));
}

// Undoes what init did: resumes the host's listeners with the same recursive flag as the pause,
// then drops the sheet's frames before the texture they refer to.
void ShareSocialLayer::onExit() {
    if (_host) Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(_host, true);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
    TextureCache::getInstance()->removeTextureForKey(kTexture);
    Layer::onExit();
}
