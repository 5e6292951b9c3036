/*
 * Builds the about screen once, when the layer is created, and then leaves it to repeating actions
 * and schedules. The layer holds a black backdrop, mirrored tiles, the icon and the maker's
 * picture; the frames, lights and buttons are children of the icon and are placed in fractions of
 * its size. Their order is fixed: the lights hang from the frames, and the buttons are placed from
 * the height of the lowest lights. Taps come back to the three public calls, which close the
 * layer, open feedback or open the configured link.
 */
#include "screens/AboutLayer.h"

#include <string>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityLinks.h"
#include "platform/UtilityPlatform.h"
#include "ui/TextFormat.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace about {

// With w and h 100 and tiles of 40 by 40, the columns start at 0, 40 and 80. The rows start at 0,
// 40, 80 and 120: the one at 120 is laid before the test ends the loop.
std::vector<Tile> backgroundTiles(float w, float h, float tileW, float tileH) {
    std::vector<Tile> tiles;
    // A width of zero would keep the column loop from ending, and a height of zero the row loop.
    if (tileW <= 0 || tileH <= 0) return tiles;
    for (int row = 0;; ++row) {
        for (int col = 0; col * tileW < w; ++col) {
            const bool evenRow = row % 2 == 0;
            // The positions are centres, so tiles 40 wide stand at x 20, 60 and 100. Even rows are
            // mirrored sideways and their odd columns upside down as well; odd rows stay as drawn.
            tiles.push_back({tileW / 2 + col * tileW, tileH / 2 + row * tileH, evenRow, evenRow && col % 2 == 1});
        }
        if (row * tileH >= h) break;  // the spare row is laid
    }
    return tiles;
}

// Values outside the cycle restart it too: with count 3, frame 1 gives 2, while 3, 0 and 7 give 1.
int nextFrame(int frame, int count) { return frame >= count || frame < 1 ? 1 : frame + 1; }

int moreGameOpenType(int configured) { return configured == 0 ? kUrlOpenBrowser : configured; }

}  // namespace about

namespace {

constexpr const char* kSheet = "AboutPubRes.plist";
constexpr const char* kTexture = "AboutPubRes.pvr.ccz";
constexpr float kIconStep = 0.3f;
constexpr float kLineStep = 0.6f;
constexpr float kLightStep = 0.6f;
// The spacings are fractions of a light's own size. Being below one half, they make neighbouring
// lights overlap by more than half.
constexpr float kLightSpacingDown = 0.42f;
constexpr float kLightSpacingRight = 0.4f;

// Steps a sprite through the frames of `format` (1..count) for ever: the counter starts at
// `start` and steps first after `first` seconds, then every `step`.
void cycleFrames(Sprite* sprite, const std::string& format, int count, int start, float first, float step) {
    // Shared, because copies of the scheduled function must step the same counter.
    auto frame = std::make_shared<int>(start);
    // Weak, because a strong reference held by the sprite's own schedule would keep the sprite
    // alive.
    WeakPtr<Sprite> weak(sprite);
    sprite->schedule(
        [format, count, frame, weak](float) {
            *frame = about::nextFrame(*frame, count);
            if (Sprite* s = weak.get()) s->setSpriteFrame(UtilityTool::formatText(format, {int64_t(*frame)}));
        },
        step, Node::kRepeatForever, first, "cycleFrames");
}

bool isPad() { return GameApp::_screenResolutionType == kScreenResolutionPad; }

}  // namespace

RefPtr<AboutLayer> AboutLayer::createLayer(Node* host) {
    auto layer = makeRef<AboutLayer>();
    if (!layer->initWithHost(host)) return nullptr;
    return layer;
}

bool AboutLayer::initWithHost(Node* host) {
    if (!Layer::init()) return false;
    _resolution = GameApp::_screenResolutionType;
    attachToHost(host, kSheet, kTexture);
    createAboutLayerBg();
    return true;
}

void AboutLayer::createAboutLayerBg() {
    // The black goes in first. The tiles share its z-order 1 and, at opacity 150 of 255, let about
    // 41 percent of it show through.
    addChild(LayerColor::create(Color4B(0, 0, 0, 255), _visibleSize.width, _visibleSize.height).get(), 1);
    addBackgroundTiles();
    addIcon();
}

void AboutLayer::addBackgroundTiles() {
    // Made only to measure the picture; it is never added to the layer.
    RefPtr<Sprite> probe = overlay::frameSprite("AtomBgAtAboutScene.png");
    const Size tile = probe->getContentSize();
    for (const about::Tile& t : about::backgroundTiles(_visibleSize.width, _visibleSize.height, tile.width, tile.height)) {
        RefPtr<Sprite> s = overlay::frameSprite("AtomBgAtAboutScene.png");
        s->setPosition(Vec2(t.x, t.y));
        s->setFlippedX(t.flipX);
        s->setFlippedY(t.flipY);
        s->setOpacity(150);
        addChild(s.get(), 1);
    }
}

void AboutLayer::addIcon() {
    // The remainders 0, 1 and 2 become frames 1, 2 and 3, so the icon starts on a random picture.
    _iconFrame = int(engine::arc4random() % 3) + 1;
    RefPtr<Sprite> icon = overlay::frameSprite(UtilityTool::formatText("VelmoraIcon%dAtAbout.png", {int64_t(_iconFrame)}));
    icon->setPosition(Vec2(_visibleSize.width * 0.5f, _visibleSize.height * 0.75f));
    addChild(icon.get(), 10, kIconTag);
    // The action steps the layer's own counter, which keeps iconFrame() in line with the picture
    // shown.
    auto step = CallFuncN::create([this](Node* n) {
        _iconFrame = about::nextFrame(_iconFrame, 3);
        if (auto* s = dynamic_cast<Sprite*>(n))
            s->setSpriteFrame(UtilityTool::formatText("VelmoraIcon%dAtAbout.png", {int64_t(_iconFrame)}));
    });
    icon->runAction(RepeatForever::create(Sequence::create(DelayTime::create(kIconStep), step)));

    std::vector<Node*> frames;
    addPinkFrames(icon.get(), frames);
    const float lightsY = addRunningLights(icon.get(), frames);
    addButtons(icon.get(), lightsY);
    addMakerInfo(icon.get());
}

void AboutLayer::addPinkFrames(Node* icon, std::vector<Node*>& frames) {
    const Size is = icon->getContentSize();
    // Measured from the icon's top edge; the tablet art is twice the size, so the same
    // fractions of the icon serve both screen classes.
    const float dx = isPad() ? 0.30f : 0.31f;
    const float dy = isPad() ? 0.16f : 0.17f;
    for (int side = 0; side < 2; ++side) {
        RefPtr<Sprite> frame = overlay::frameSprite("PinkFrame.png");
        frame->setFlippedX(side == 1);
        // Side 1 mirrors side 0: off the pad the frames stand at 0.31 and 0.69 of the icon's
        // width, and both at 0.83 of its height.
        frame->setPosition(Vec2(is.width * (side == 0 ? dx : 1 - dx), is.height * (1 - dy)));
        icon->addChild(frame.get(), 1);
        const Size fs = frame->getContentSize();
        RefPtr<Sprite> line = overlay::frameSprite("PinkLine4.png");
        line->setPosition(Vec2(fs.width * 0.5f, fs.height * 0.5f));
        frame->addChild(line.get(), 1);
        // 2 after 0.3 s, then 3, 4, 1, 2, ... every 0.6 s.
        cycleFrames(line.get(), "PinkLine%d.png", 4, 1, 0.3f, kLineStep);
        RefPtr<Sprite> star = overlay::frameSprite("BlueStarAtAbout.png");
        star->setFlippedX(true);
        star->setPosition(Vec2(fs.width * 0.52f, fs.height * 0.5f));
        // One pulse lasts a second: half a second down to opacity 120, half a second back to full.
        star->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 120), FadeTo::create(0.5f, 255))));
        frame->addChild(star.get(), 1);
        frames.push_back(frame.get());
    }
}

// Hangs a column of 25 lights below each pink frame and joins them with a row of 20 at the bottom.
// The result is that row's y in the icon's coordinates, which addButtons() builds on.
float AboutLayer::addRunningLights(Node* icon, const std::vector<Node*>& frames) {
    auto addLight = [icon](Vec2 at, int p, float firstSwitch) {
        RefPtr<Sprite> light = overlay::frameSprite(UtilityTool::formatText("LightPop%dAtAbout.png", {int64_t(p)}));
        light->setPosition(at);
        icon->addChild(light.get(), 1);
        // The counter starts at the picture already shown, so the first switch is visible: a light
        // made with 2 goes to 1, and one made with 1 to 2.
        cycleFrames(light.get(), "LightPop%dAtAbout.png", 2, p, firstSwitch, kLightStep);
        return light->getContentSize();
    };
    // Relies on addPinkFrames() having pushed the left frame first and the right one second.
    const Node* left = frames[0];
    const Node* right = frames[1];
    const Size lfs = left->getContentSize();
    const Size rfs = right->getContentSize();
    RefPtr<Sprite> probe = overlay::frameSprite("LightPop1AtAbout.png");
    const Size ls = probe->getContentSize();
    const Vec2 leftTop(left->getPosition().x - 0.43f * lfs.width, left->getPosition().y - lfs.height / 2);
    const Vec2 rightTop(right->getPosition().x + 0.45f * rfs.width, right->getPosition().y - rfs.height / 2);
    for (int j = 0; j < 25; ++j) {
        // Neighbours start on opposite pictures, and so do the two columns at the same height. As
        // they all switch together, the lights seem to run.
        addLight(Vec2(leftTop.x, leftTop.y - j * kLightSpacingDown * ls.height), j % 2 == 0 ? 2 : 1, 0.0f);
        addLight(Vec2(rightTop.x, rightTop.y - j * kLightSpacingDown * ls.height), j % 2 == 0 ? 1 : 2, 0.0f);
    }
    // The height of the 25th and last light of the left column, 24 steps below the first.
    const float rowY = leftTop.y - 24 * kLightSpacingDown * ls.height;
    // The row starts 0.42 of a light's width to the right of the left column, and its last light
    // is 19 x 0.4 = 7.6 widths further on. The first switch waits 1.2 s, two steps of kLightStep.
    for (int j = 0; j < 20; ++j)
        addLight(Vec2(leftTop.x + kLightSpacingDown * ls.width + j * kLightSpacingRight * ls.width, rowY),
                 j % 2 == 0 ? 1 : 2, 1.2f);
    return rowY;
}

void AboutLayer::addButtons(Node* icon, float lightsY) {
    const Size is = icon->getContentSize();
    // Without a configured link there is no more-games button, and feedback moves from 0.3 of the
    // icon's width to the middle.
    const bool moreGames = !UserDefault::getInstance()->getStringForKey(settings::kMoreGameUrlKey).empty();
    auto button = [&](const char* image, UtilityTool::MenuCallback onClick, Vec2 at, int tag) {
        return UtilityTool::addMenuSprite({.normalImage = image,
                                           .onClick = std::move(onClick),
                                           .parent = icon,
                                           .touchDelegate = this,
                                           .position = at,
                                           .touchScale = false,
                                           .sizeByPlatform = true,
                                           .tag = tag});
    };
    auto title = [](Node* on, const char* key, float fx, float fy) {
        if (!on) return;
        // The localized text is the name of a picture, not words to draw, so a language can name
        // its own title art.
        RefPtr<Sprite> t = overlay::frameSprite(LocalizedString(key));
        t->setPosition(Vec2(on->getContentSize().width * fx, on->getContentSize().height * fy));
        on->addChild(t.get(), 10);
    };

    RefPtr<Sprite> backProbe = overlay::frameSprite("MoreAppsFrame1AtAbout.png");
    // The back button's centre lies below the bottom row of lights, while the feedback and
    // more-games buttons further down are placed above it.
    const float backY = lightsY - 0.45f * backProbe->getContentSize().height;
    if (MenuItemSprite* back = button("MoreAppsFrame1AtAbout.png", [this](Ref* s) { closeAboutLayer(s); },
                                      Vec2(is.width * 0.475f, backY), kBackTag)) {
        // The cycle changes the item's picture only; the title is a child of the item and stays as
        // it is.
        if (auto* picture = dynamic_cast<Sprite*>(back->getNormalImage()))
            cycleFrames(picture, "MoreAppsFrame%dAtAbout.png", 3, 1, 0.4f, 0.4f);
        title(back, "BackTitleAtAbout", 0.5f, isPad() ? 0.435f : 0.445f);
    }

    RefPtr<Sprite> mailProbe = overlay::frameSprite("MailMessageAtAbout.png");
    const float buttonsY = lightsY + 0.85f * mailProbe->getContentSize().height;
    MenuItemSprite* feedback = button("MailMessageAtAbout.png", [this](Ref* s) { feedbackCall(s); },
                                      Vec2(is.width * (moreGames ? 0.3f : 0.5f), buttonsY), kFeedbackTag);
    title(feedback, "FeedbackTitleAtAbout", 0.5f, 0.2f);
    if (!moreGames) return;
    MenuItemSprite* more =
        button("MoreGamesAtAbout.png", [this](Ref* s) { moreGameCall(s); }, Vec2(is.width * 0.7f, buttonsY), kMoreGamesTag);
    title(more, "MoreGameTitleAtAbout", 0.5f, 0.2f);
    // One round takes 3.82 s: two quick blinks, a fade to 120 and back to full, then a deeper one
    // to 80 that returns to 245.
    if (more)
        more->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.5f), Blink::create(0.12f, 2), DelayTime::create(0.3f), FadeTo::create(0.5f, 120),
            FadeTo::create(0.5f, 255), DelayTime::create(0.3f), FadeTo::create(0.8f, 80), FadeTo::create(0.5f, 245),
            DelayTime::create(0.3f))));
}

void AboutLayer::addMakerInfo(Node* icon) {
    RefPtr<Sprite> maker = overlay::frameSprite("BrightfenInfoAtAbout.png");
    const Vec2 iconCentre = icon->getPosition();
    // The maker's picture is a child of the layer, not of the icon, so it is placed from the
    // icon's position in the layer.
    Vec2 at(_visibleSize.width / 2, iconCentre.y - 0.9f * icon->getContentSize().height);
    maker->setPosition(at);
    addChild(maker.get(), 11, kMakerTag);
    const std::string extra = UserDefault::getInstance()->getStringForKey(settings::kAboutExaTextKey);
    if (extra.empty()) return;
    RefPtr<Label> label = Label::createWithSystemFont(extra, "Helvetica-Bold", isPad() ? 32.0f : 16.0f);
    const float lh = label->getContentSize().height;
    const float mh = maker->getContentSize().height;
    // The picture moves up by half the text's height and the text goes right below it. For a
    // picture 100 high and text 20 high around y 300, the centres are 310 and 250: they meet at
    // 260, and the pair stays centred on 300.
    maker->setPosition(Vec2(at.x, at.y + lh / 2));
    label->setPosition(Vec2(at.x, at.y + lh / 2 - mh / 2 - lh / 2));
    addChild(label.get(), 11, kExtraTextTag);
}

void AboutLayer::closeAboutLayer(Ref* sender) {
    (void)sender;
    releaseHost();
    // Keeps the layer alive until this method returns, since the parent may hold the last other
    // reference.
    RefPtr<AboutLayer> keep(this);
    removeFromParent();
}

void AboutLayer::feedbackCall(Ref* sender) {
    (void)sender;
    UtilityTool::openFeedback();
}

void AboutLayer::moreGameCall(Ref* sender) {
    (void)sender;
    UserDefault* store = UserDefault::getInstance();
    // The link is read again at the tap; addButtons() only tested that there was one.
    UtilityTool::handleUrlType(about::moreGameOpenType(store->getIntegerForKey(settings::kMoreGameOpenTypeKey)),
                               store->getStringForKey(settings::kMoreGameUrlKey), "", 0);
}
