/*
 * Builds the picture of a result as a node tree and writes it out as a JPEG. composeShareImage
 * reads the stored rank or level, the share texts and the QR flag, takes the size of the picture
 * from the background and places the rest in proportion to it. The same pass fills the text that
 * goes with the picture, so that both speak of the same rank, level or score. saveShareImage then
 * draws the finished card off screen. Background and mask come from one function, which keeps the
 * pair matched for the same facts.
 */
#include "social/ShareImage.h"

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "ktplay/KTAccountManagerC.h"
#include "platform/LocalizedString.h"
#include "social/LeaderboardRules.h"
#include "social/ShareRules.h"
#include "ui/TextFormat.h"
#include "ui/UtilityEffects.h"

using namespace engine;

namespace {

constexpr int kJpegQuality = 90;
constexpr float kQrMargin = 12;
// Where things go on the picture, in parts of its size: the code in the lower right corner
// stays below the headline, the player in the lower left beside it.
constexpr float kScoreBarHeight = 0.55f;
constexpr float kHeadlineHeight = 0.38f;
constexpr float kPlayerHeight = 0.17f;
// On a 600 x 600 card the code is at most 132 wide, so a square one spans x 456 to 588 and ends
// 144 above the bottom edge, below the headline's centre at 228. The nickname may run from x 180
// to 420 and so stays clear of it.
constexpr float kQrWidth = 0.22f;
constexpr float kDefaultWidth = 600, kDefaultHeight = 600;

// Compared with ShareImageFacts::messageType, which carries a ShareMessageTypes value as an int,
// so these numbers have to agree with that enum.
enum { kRankUp = 1, kLevelUp = 2 };

// The background and the mask of the player's picture, by mode and message.
struct CardPictures {
    const char* background;
    const char* mask;
};

// The order of the tests decides. Combo mode ignores highScoreFlag; classic mode has no level-up
// pair, so a level-up there gets the high-score or the plain score pair. In both modes a rank-up
// without a positive rank falls through to the later cases: classic, kRankUp, rank 0 and no high
// score give ShareScoreToSocialClassicBg.png.
CardPictures cardPictures(GameModeTypes mode, int messageType, int rank, bool highScoreFlag) {
    if (mode == kGameModeCombo) {
        if (messageType == kLevelUp) return {"ShareLevelUpToSocialComboBg.png", "ShareLevelUpToSocialComboMask.png"};
        if (messageType == kRankUp && rank > 0) return {"ShareRankUpToSocialComboBg.png", "ShareRankUpToSocialComboMask.png"};
        return {"ShareScoreToSocialComboBg.png", "ShareScoreToSocialComboMask.png"};
    }
    if (messageType == kRankUp && rank > 0) return {"ShareRankUpToSocialClassicBg.png", "ShareRankUpToSocialClassicMask.png"};
    if (highScoreFlag) return {"ShareHighScoreToSocialClassicBg.png", "ShareHighScoreToSocialClassicMask.png"};
    return {"ShareScoreToSocialClassicBg.png", "ShareScoreToSocialClassicMask.png"};
}

// Gives null when the frame cannot be made. The calls below ignore the result, so a missing frame
// only leaves its spot empty and the composition goes on.
RefPtr<Sprite> place(Node* card, const std::string& frame, Vec2 at, int z) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(frame);
    if (!s) return nullptr;
    s->setPosition(at);
    card->addChild(s.get(), z);
    return s;
}

// Only shrinks, starting from the scale the node already has: 900 units wide at scale 1 in a room
// of 600 becomes scale 2/3, while a narrower node is left alone. The test for a positive width
// keeps an empty node out of the division.
void fitWidth(Node* n, float room) {
    const float w = n->getContentSize().width * n->getScaleX();
    if (w > room && w > 0) n->setScale(n->getScaleX() * room / w);
}

}  // namespace

namespace share_image {
std::string backgroundFrame(GameModeTypes mode, int messageType, int rank, bool highScoreFlag) {
    return cardPictures(mode, messageType, rank, highScoreFlag).background;
}
std::string maskFrame(GameModeTypes mode, int messageType, int rank, bool highScoreFlag) {
    return cardPictures(mode, messageType, rank, highScoreFlag).mask;
}
}  // namespace share_image

ComposedShareImage composeShareImage(const ShareImageFacts& facts) {
    UserDefault* store = UserDefault::getInstance();
    const bool combo = facts.mode == kGameModeCombo;
    const bool chinese = GameApp::shared()->getCurrentLanguage() == LanguageType::CHINESE;
    // 1.
    const std::string modeName = LocalizedString(combo ? "ComboMenuText" : "ClassicMenuText");
    // A rank of 0 or less turns a rank-up message into a score message, in the pictures as well as
    // in the texts below. Both sides test rank > 0, and changing only one would pair a rank
    // background with a score headline.
    const int rank = int(store->getIntegerForKey(combo ? settings::kLastRankAtComboKey : settings::kLastRankAtClassicKey));
    ComposedShareImage out;
    RefPtr<Node> card = Node::create();
    RefPtr<Sprite> background =
        Sprite::createWithSpriteFrameName(share_image::backgroundFrame(facts.mode, facts.messageType, rank, facts.highScoreFlag));
    // Everything below is placed by this size. Without a background the card is 600 x 600 and
    // still gets its labels.
    const Size size = background ? background->getContentSize() : Size(kDefaultWidth, kDefaultHeight);
    out.width = int(size.width);
    out.height = int(size.height);
    card->setContentSize(size);
    if (background) {
        background->setPosition(size.width / 2, size.height / 2);
        card->addChild(background.get(), 0);
    }
    // 2.
    place(card.get(), LocalizedString(combo ? "ShareComboModeName" : "ShareClassicModeName"),
          Vec2(size.width / 2, size.height * 0.8f), 1);
    place(card.get(), "ShareScoreBar.png", Vec2(size.width / 2, size.height * kScoreBarHeight), 1);
    place(card.get(), LocalizedString("ShareAppTitleImage"), Vec2(size.width / 2, size.height * 0.93f), 1);
    if (KTAccountManagerC::isLoggedIn()) {
        const std::string picture = FileUtils::getInstance()->writablePathFor("PlayerIconFile.png");
        if (!picture.empty() && FileUtils::getInstance()->isFileExist(picture)) {
            // Cached textures are keyed by path, so a player's picture rewritten under the same
            // file name would otherwise still show the old image.
            TextureCache::getInstance()->removeTextureForKey(picture);
            if (RefPtr<Sprite> face = Sprite::create(picture))
                UtilityTool::handleMaskNode(Vec2(size.width * 0.16f, size.height * kPlayerHeight), card.get(), 2, 0,
                                            share_image::maskFrame(facts.mode, facts.messageType, rank, facts.highScoreFlag),
                                            kScaleSpriteRankUpPlayer, false, face.get(), 1, 301, false);
        }
        // Checked apart from the picture: a player without a stored picture still gets the
        // nickname, and a missing account drops the nickname alone.
        if (auto account = KTAccountManagerC::currentAccount()) {
            RefPtr<Label> nick = Label::createWithSystemFont(
                UtilityTool::formatText(LocalizedString("WithNickName"), {leaderboard_rules::boundedUtf8(account->nickname)}),
                "Helvetica-Bold", 26);
            // Anchored at its left edge, so that a nickname of any length starts at 0.3 of the
            // width, beside the picture, and grows to the right.
            nick->setAnchorPoint({0, 0.5f});
            nick->setPosition(size.width * 0.3f, size.height * kPlayerHeight);
            fitWidth(nick.get(), size.width * 0.4f);
            card->addChild(nick.get(), 2);
        }
    }
    out.scoreText = UtilityTool::formatText(LocalizedString("ShareScoreOnImage"), {int64_t(facts.score)});
    RefPtr<Label> score = Label::createWithBMFont("fonts/ShareScoreFont.fnt", out.scoreText, TextHAlignment::Center);
    score->setPosition(size.width / 2, size.height * kScoreBarHeight);
    fitWidth(score.get(), size.width * 0.66f);
    card->addChild(score.get(), 3);
    // 3. Remote texts are used only with exactly the conversions the game fills.
    const auto remote = [&](const char* key, const char* fallbackKey, std::string_view kinds) {
        // kinds must list the conversions in the order of the arguments passed to formatText. With
        // "sd" a stored text reading "%d in %s" yields "ds" and is refused. The localised fallback
        // is not checked, so each language's text must itself hold the expected conversions.
        return share_rules::checkedShareFormat(store->getStringForKey(key), kinds, LocalizedString(fallbackKey));
    };
    if (facts.messageType == kRankUp && rank > 0) {
        out.headline = UtilityTool::formatText(LocalizedString("ShareHightScore"), {int64_t(rank)});
        out.shareText = UtilityTool::formatText(remote(settings::kShareRankUpTextToSocialKey, "ShareRankUpToSocialMessage", "sd"),
                                                {modeName, int64_t(rank)});
    } else if (facts.messageType == kLevelUp) {
        const int64_t level =
            store->getIntegerForKey(combo ? settings::kCurrentLevelIndexAtComboKey : settings::kCurrentLevelIndexAtClassicKey);
        // Chinese texts name the mode first and the level second, the other languages the reverse.
        // The kinds string and the argument list have to be swapped together, or a number would be
        // formatted as a string.
        if (chinese) {
            out.headline = UtilityTool::formatText(LocalizedString("ShareLevelUpText"), {modeName, level});
            out.shareText = UtilityTool::formatText(remote(settings::kSharePassTextToSocialKey, "SharePassToSocialMessage", "sd"),
                                                    {modeName, level});
        } else {
            out.headline = UtilityTool::formatText(LocalizedString("ShareLevelUpText"), {level, modeName});
            out.shareText = UtilityTool::formatText(remote(settings::kSharePassTextToSocialKey, "SharePassToSocialMessage", "ds"),
                                                    {level, modeName});
        }
    } else {
        out.headline = LocalizedString(facts.highScoreFlag ? "ShareBeatHighScore" : "ShareBeatScore");
        const int64_t s = facts.score;
        out.shareText = chinese
                            ? UtilityTool::formatText(remote(settings::kShareScoreTextToSocialKey, "ShareScoreToSocialMessage", "sd"), {modeName, s})
                            : UtilityTool::formatText(remote(settings::kShareScoreTextToSocialKey, "ShareScoreToSocialMessage", "ds"), {s, modeName});
    }
    RefPtr<Label> headline = Label::createWithBMFont("fonts/ShareMessageFont.fnt", out.headline, TextHAlignment::Center);
    headline->setPosition(size.width / 2, size.height * kHeadlineHeight);
    fitWidth(headline.get(), size.width * 0.86f);
    card->addChild(headline.get(), 3);
    // 4.
    if (facts.messageType != kLevelUp && store->getBoolForKey(settings::kQRCodeImageTypeKey)) {
        RefPtr<Sprite> qr;
        const std::string local = FileUtils::getInstance()->writablePathFor("QrCodeLocal.png");
        if (!local.empty() && FileUtils::getInstance()->isFileExist(local)) qr = Sprite::create(local);
        // Covers both a missing local file and one that could not be made into a sprite. If the
        // localised frame fails too, the picture goes out without a code and hasQrCode stays
        // false.
        if (!qr) qr = Sprite::createWithSpriteFrameName(LocalizedString("QRCodeImage"));
        if (qr) {
            const float room = size.width * kQrWidth;
            fitWidth(qr.get(), room);
            // The position is that of the sprite's centre, so the size after scaling is needed. A
            // 264 x 264 code on a 600 wide card is scaled by 0.5 to 132 and centred at (522, 78),
            // which leaves the 12 unit margin on both sides.
            const Size qs(qr->getContentSize().width * qr->getScaleX(), qr->getContentSize().height * qr->getScaleY());
            qr->setPosition(size.width - kQrMargin - qs.width / 2, kQrMargin + qs.height / 2);
            card->addChild(qr.get(), 4);
            out.hasQrCode = true;
        }
    }
    out.card = card;
    return out;
}

bool saveShareImage(const ComposedShareImage& image, const std::string& fileName) {
    // A default-constructed ComposedShareImage has no card and is refused here, before its zero
    // size reaches the render texture.
    if (!image.card || fileName.empty()) return false;
    RefPtr<RenderTexture> rt = RenderTexture::create(image.width, image.height);
    rt->render({image.card.get()}, Color4B(255, 255, 255, 255));
    return rt->saveToFile(fileName, kJpegQuality);
}
