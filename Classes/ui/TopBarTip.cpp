// The tip under the top bar, the new-record overlay's fade-in and the system alert hook.
#include <algorithm>

#include "app/GameHooks.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/UserDefault.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace UtilityTool {

namespace {
constexpr const char* kTipFont = "LeaderboardTipsText.fnt";
// With a fade at both ends, a tip lasts 0.3 + 3.5 + 0.3 = 4.1 s.
constexpr float kTipFade = 0.3f;
constexpr float kTipStay = 3.5f;
constexpr float kNewRecordFade = 0.5f;

// Room around the text and the box height, by resolution type.
Size tipPadding(kScreenResolutionTypes type) { return type == kScreenResolutionPad ? Size(60, 84) : Size(40, 58); }

// The present opacity is read as the goal before it is zeroed, so a node designed at 180 fades up
// to 180, not to 255.
void fadeInToOwnOpacity(Node* node, float delay) {
    const uint8_t target = node->getOpacity();
    node->setOpacity(0);
    if (delay > 0)
        node->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(kNewRecordFade, target)));
    else
        node->runAction(FadeTo::create(kNewRecordFade, target));
}
}  // namespace

// Shows a box as wide as its text, which rises, waits and removes itself. The parent owns it, so
// the returned pointer is good only while the tip is up.
Node* displayTipMessageAtTopBar(const std::string& imageName, const std::string& text, Node* parent,
                                const Vec2& position, kScreenResolutionTypes resolutionType) {
    if (!parent) return nullptr;
    // One tip at a time: a new one replaces the one still showing.
    while (Node* old = parent->getChildByTag(ui_tags::kTopBarTip)) {
        old->stopAllActions();
        old->removeFromParent();
    }
    RefPtr<Label> label = Label::createWithBMFont(kTipFont, text, TextHAlignment::Center);
    const Size padding = tipPadding(resolutionType);
    // The width follows the text while the height is fixed: a text of 200 gives 260 by 84 on a
    // pad.
    const Size size(padding.width + label->getContentSize().width, padding.height);
    RefPtr<Node> box = Scale9Sprite::createWithSpriteFrameName(imageName + ".png");
    // If the picture is missing, a bare node carries the text with the same layout.
    if (!box) box = Node::create();
    box->setContentSize(size);
    // Anchored at its right edge, the box grows to the left with a longer text.
    box->setAnchorPoint({1.0f, 0.5f});
    box->setPosition(position);
    label->setPosition(size.width / 2, size.height * 0.6f);
    box->addChild(label.get());
    parent->addChild(box.get(), ui_tags::kTopBarTipDepth, ui_tags::kTopBarTip);

    box->setOpacity(0);
    label->setOpacity(0);
    // The rise is half the box's height, 29 units for a box of 58. RemoveSelf comes last and takes
    // the label along as a child.
    box->runAction(
        Sequence::create(Spawn::create(MoveBy::create(kTipFade, Vec2(0, size.height / 2)), FadeIn::create(kTipFade)),
                         DelayTime::create(kTipStay), FadeOut::create(kTipFade), RemoveSelf::create()));
    // The label fades with the same times as the box, and needs no removal step of its own.
    label->runAction(
        Sequence::create(FadeIn::create(kTipFade), DelayTime::create(kTipStay), FadeOut::create(kTipFade)));
    return box.get();
}

// The layer comes from a hook set elsewhere in the app; without the hook, or if it gives no layer,
// the result is null and nothing is added to the node.
Node* createNewRecordLayerWithFadeEffect(Node* node, const char* scoreKey, GameModeTypes mode, bool levelUpFollows,
                                         bool shareFlag) {
    const auto& newRecordLayerFactory = GameHooks::shared().newRecordLayerFactory;
    if (!node || !newRecordLayerFactory) return nullptr;
    GameSoundManager::getInstance()->preload(kSoundGroupUpgrade);
    // Without a key the score passed on is 0.
    const int score = scoreKey ? UserDefault::getInstance()->getIntegerForKey(scoreKey) : 0;
    RefPtr<Node> layer = newRecordLayerFactory(node, score, mode, levelUpFollows, shareFlag);
    if (!layer) return nullptr;
    // The shine line waits 0.5 s, just as long as the other children take to appear, so it starts
    // when they are done.
    for (const RefPtr<Node>& child : layer->getChildren())
        fadeInToOwnOpacity(child.get(), child->getName() == "ShineLineInNewRecord" ? kNewRecordFade : 0);
    // This score lies one level deeper than the loop above reaches, so it gets its fade
    // separately.
    if (Node* star = layer->getChildByTag(3000))
        if (Node* score = star->getChildByTag(100)) fadeInToOwnOpacity(score, 0);
    node->addChild(layer.get(), ui_tags::kNewRecordLayerDepth, ui_tags::kNewRecordLayer);
    return layer.get();
}

void createAlertWindows(const std::string& title, const std::string& message, const std::string& okText,
                        const std::string& cancelText, int urlOpenType) {
    // Android shows no system alert for these messages.
    (void)title;
    (void)message;
    (void)okText;
    (void)cancelText;
    (void)urlOpenType;
}

}  // namespace UtilityTool
