// Note dialogs: the waiting spinner, the timed note and the lasting note. The pieces are
// siblings on the caller's node (background 20000, icon 20001, text 20002), so that
// closeNoteDialog finds them by tag.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/PublicSceneProtocol.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "ui/LabelFit.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace UtilityTool {

namespace {

constexpr const char* kSheet = "WaitDialogRes.plist";
constexpr const char* kSheetTexture = "WaitDialogRes.pvr.ccz";
constexpr const char* kFont = "Helvetica-Bold";
// Marks a waiting note that paused its parent's touches.
constexpr const char* kModalMark = "NoteDialogModal";
// The frames are numbered 0 to 23; at 0.05 s each, one turn takes 1.2 s.
constexpr int kSpinnerFrames = 24;
constexpr float kSpinnerFrameTime = 0.05f;
constexpr float kFadeTime = 0.25f;

Size waitingNoteSize(kScreenResolutionTypes type) {
    return type == kScreenResolutionPad ? Size(620, 170) : Size(400, 112);
}

// The nine-slice background; a bare node of the same role when the sheet is missing.
RefPtr<Node> makeBackground(const char* frame) {
    // The bare node gets a centred anchor, so it sits where the nine-slice picture would.
    if (RefPtr<Scale9Sprite> s = Scale9Sprite::createWithSpriteFrameName(frame)) return s;
    RefPtr<Node> n = Node::create();
    n->setAnchorPoint({0.5f, 0.5f});
    return n;
}

// A wrapWidth of 0 keeps the text on its own lines. Callers use that to measure it first, and
// build it again with a width only when it is too wide.
RefPtr<Label> makeText(const std::string& text, float size, float wrapWidth) {
    RefPtr<Label> label = Label::createWithSystemFont(text, kFont, size, Size(wrapWidth, 0), TextHAlignment::Center,
                                                      TextVAlignment::Center);
    label->setTextColor(Color4B(255, 255, 255, 255));
    return label;
}

RefPtr<FiniteTimeAction> endCall(const NodeCallback& onEnd) {
    // Without a call-back the piece removes itself, so a note never stays as an invisible node.
    NodeCallback end = onEnd ? onEnd : NodeCallback([](Node* n) { n->removeFromParent(); });
    return CallFuncN::create([end](Node* n) { end(n); });
}

// A given parent leaves position as it is. Without one, the note goes to the running scene's main
// layer and position is overwritten with the middle of the visible area, in that layer's
// coordinates. Returns null when there is no scene or no main layer.
Node* resolveParent(Node* parent, Vec2& position) {
    if (parent) return parent;
    Scene* scene = Director::getInstance()->getRunningScene();
    Node* main = scene ? scene->getChildByTag(kMainLayerTag) : nullptr;
    if (!main) return nullptr;
    Director* d = Director::getInstance();
    const Size vs = d->getVisibleSize();
    const Vec2 vo = d->getVisibleOrigin();
    position = main->convertToNodeSpace(Vec2(vo.x + vs.width / 2, vo.y + vs.height / 2));
    return main;
}

void removeAllByTag(Node* parent, int tag) {
    while (Node* n = parent->getChildByTag(tag)) {
        n->stopAllActions();
        n->removeFromParent();
    }
}

}  // namespace

// Zero means an unknown kind: createNoteDialog refuses it, and closeNoteDialog then skips the
// background.
int noteDialogBackgroundTag(int kind) {
    switch (kind) {
        case kNoteDialogWaiting:
            return ui_tags::kNoteWaitingBackground;
        case kNoteDialogTimed:
            return ui_tags::kNoteTimedBackground;
        case kNoteDialogLasting:
            return ui_tags::kNoteLastingBackground;
        default:
            return 0;
    }
}

// Removes the background of the given kind, then the icon and the text, whose tags are the same
// for all kinds. Pending actions are stopped first, so closing a timed note early does not call
// its onEnd.
void closeNoteDialog(Node* parent, int kind) {
    if (!parent) return;
    // The parent is still used after its children are gone, so it is held until the end.
    RefPtr<Node> keep(parent);
    if (const int tag = noteDialogBackgroundTag(kind)) {
        // The mark is on the background's name, so it has to be read before the removal; the
        // touches come back once, after the loop.
        bool gaveBackTouches = false;
        while (Node* background = parent->getChildByTag(tag)) {
            // Only the note that took the touches gives them back: a note opened over a
            // screen that an overlay froze must not wake the screen up.
            if (kind == kNoteDialogWaiting && background->getName() == kModalMark) gaveBackTouches = true;
            background->stopAllActions();
            background->removeFromParent();
        }
        if (gaveBackTouches) Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(parent, true);
    }
    removeAllByTag(parent, ui_tags::kNoteIcon);
    removeAllByTag(parent, ui_tags::kNoteText);
}

// Finds the parent, clears any earlier note there, then builds the background, icon and text as
// siblings. A waiting note is laid out in a box of fixed size and returns early; the other kinds
// size the box around their text. The returned background belongs to the parent, and a timed one
// is valid only until its sequence ends.
Node* createNoteDialog(const NoteDialogDef& def) {
    const NoteDialogTypeTags kind = def.kind;
    const bool shine = def.shine;
    const std::string& text = def.text;
    const kScreenResolutionTypes resolutionType = def.resolutionType;
    if (!noteDialogBackgroundTag(kind)) return nullptr;
    // A copy, because resolveParent may replace it.
    Vec2 position = def.position;
    Node* parent = resolveParent(def.parent, position);
    if (!parent) return nullptr;  // no screen to show it on
    RefPtr<Node> keep(parent);
    // Must come before the new pieces are added, since they use the same tags and would be removed
    // too. It also lets an earlier modal note give back the touches before a new one pauses them.
    for (int k = kNoteDialogWaiting; k <= kNoteDialogLasting; ++k) closeNoteDialog(parent, k);

    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kSheetTexture);
    // Clamped before the narrowing cast: 300 becomes 255, where the cast alone would wrap it to
    // 44.
    const uint8_t opacity = static_cast<uint8_t>(std::clamp(def.opacity, 0, 255));
    // Negative, infinite and NaN durations count as 0, so a timed note fades in and straight out
    // again.
    const float duration = std::isfinite(def.duration) && def.duration > 0 ? def.duration : 0.0f;
    float textSize = resolutionType == kScreenResolutionPad ? 49.0f : 27.0f;
    const float factor = shine ? 0.82f : 1.0f;
    // The shining style has larger text, 27 becoming 33.75, and a spinner narrowed to 0.82 of its
    // width.
    if (shine) textSize *= 1.25f;
    RefPtr<Node> background = makeBackground(shine ? "WaitDialogShine.png" : "WaitDialog.png");
    background->setPosition(position);

    if (kind == kNoteDialogWaiting) {
        const Size size = waitingNoteSize(resolutionType);
        background->setContentSize(size);
        background->setOpacity(opacity);
        parent->addChild(background.get(), ui_tags::kNoteBackgroundDepth, ui_tags::kNoteWaitingBackground);
        // The mark and the pause belong together: closeNoteDialog resumes the parent's listeners
        // only when it finds this name.
        if (def.modal) {
            background->setName(kModalMark);
            Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(parent, true);
        }
        // For a box 400 wide starting at 0, the spinner runs from 40 to 120 and the text is
        // centred at 260, with 252 units of room.
        const float left = position.x - size.width / 2;
        const float spinnerLeft = left + size.width / 10;
        const float spinnerWidth = size.width / 5 * factor;
        // Without this picture the note shows its text alone, in the same place.
        if (RefPtr<Sprite> spinner = Sprite::createWithSpriteFrameName("WaitAnim1.png")) {
            std::vector<RefPtr<SpriteFrame>> frames;
            char name[32];
            for (int i = 0; i < kSpinnerFrames; ++i) {
                std::snprintf(name, sizeof name, "WaitAnim%d.png", i);
                // A missing frame is skipped, which shortens the turn; with none at all the
                // spinner stands still.
                if (RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
                    frames.push_back(f);
            }
            spinner->setAnchorPoint({0, 0.5f});
            spinner->setPosition(spinnerLeft, position.y);
            const float w = spinner->getContentSize().width;
            if (w > 0) spinner->setScale(spinnerWidth / w);
            if (!frames.empty()) {
                RefPtr<Animation> animation = Animation::createWithSpriteFrames(frames, kSpinnerFrameTime);
                spinner->runAction(RepeatForever::create(Animate::create(animation)));
            }
            parent->addChild(spinner.get(), ui_tags::kNoteIconDepth, ui_tags::kNoteIcon);
        }
        const float textLeft = spinnerLeft + spinnerWidth;
        const float right = left + size.width;
        const float room = std::max(1.0f, (right - textLeft) * 0.9f);
        RefPtr<Label> label = makeText(text, textSize, 0);
        if (label->getContentSize().width > room) label = makeText(text, textSize, room);
        const float h = label->getContentSize().height;
        // Wrapped text may still be too tall. In a box 112 high the limit is 100.8, so a text 126
        // high is scaled to 0.8.
        if (h > size.height * 0.9f && h > 0) label->setScale(size.height * 0.9f / h);
        label->setPosition((textLeft + right) / 2, position.y);
        parent->addChild(label.get(), ui_tags::kNoteTextDepth, ui_tags::kNoteText);
        return background.get();
    }

    // Timed and lasting notes: the done icon, then the text.
    const Size visible = Director::getInstance()->getVisibleSize();
    RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName(def.icon == NoteIcon::Notice ? "WaitNoticeIcon.png" : "WaitDoneIcon.png");
    // Without an icon its size is zero, and its share drops out of the sums below.
    const Size iconSize = icon ? icon->getContentSize() : Size();
    RefPtr<Label> label = makeText(text, textSize, 0);
    // Two icon widths plus the text and its margin: an icon of 60 and a text of 200 give 120 + 260
    // = 380.
    float width = 2 * iconSize.width + 1.3f * label->getContentSize().width;
    // On a screen 640 wide the limit is 576. A timed text beyond it is wrapped at 384, with a
    // smaller margin, and keeps its scale.
    if (kind == kNoteDialogTimed && width > 0.9f * visible.width) {
        label = makeText(text, textSize, 0.6f * visible.width);
        width = 2 * iconSize.width + 1.15f * label->getContentSize().width;
    }
    if (kind == kNoteDialogLasting && width > 0.9f * visible.width && label->getContentSize().width > 0) {
        // A text too long for the screen wraps or shrinks to the room beside the icon.
        fitLabel(label.get(), {Size((0.9f * visible.width - 2 * iconSize.width) / 1.15f, textSize * 3.5f), 3});
        // The room above is this sum solved for the text: (576 - 120) / 1.15 is about 396, so a
        // text that fits it brings the box to 576 at most. The content size ignores scale, hence
        // the factor.
        width = 2 * iconSize.width + 1.15f * label->getContentSize().width * label->getScale();
    }
    const Size textSizeBox = label->getContentSize() * label->getScale();
    // Whole, even sizes keep the box's edges on pixel boundaries around its centre.
    width = 2 * std::ceil(width / 2);
    // The cap is rounded down to an even number as well, so it does not undo the rounding before
    // it.
    width = std::min(width, 2 * std::floor(0.45f * visible.width));
    const float height = 2 * std::ceil(std::max(iconSize.height, textSizeBox.height));
    background->setContentSize(Size(width, height));
    const float left = position.x - width / 2;
    const float right = left + width;
    if (icon) icon->setPosition(left + iconSize.width, position.y);
    // The text is centred between the icon's right edge and the box's. In a box 380 wide an icon
    // of 60 covers 30 to 90, which puts the text's centre at 235.
    label->setPosition((left + 1.5f * iconSize.width + right) / 2, position.y);

    const int backgroundTag = noteDialogBackgroundTag(kind);
    parent->addChild(background.get(), ui_tags::kNoteBackgroundDepth, backgroundTag);
    if (icon) parent->addChild(icon.get(), ui_tags::kNoteIconDepth, ui_tags::kNoteIcon);
    parent->addChild(label.get(), ui_tags::kNoteTextDepth, ui_tags::kNoteText);

    // A lasting note runs no actions: duration and onEnd play no part, and it stays until it is
    // closed.
    if (kind == kNoteDialogLasting) {
        background->setOpacity(opacity);
        return background.get();
    }
    background->setOpacity(0);
    // With a duration of 2 the note is up for 2.5 s, fades included. The background rises to the
    // requested opacity, the icon and text to full.
    background->runAction(Sequence::create(FadeTo::create(kFadeTime, opacity), DelayTime::create(duration),
                                           FadeTo::create(kFadeTime, 0), endCall(def.onEnd)));
    // As siblings, these pieces do not follow the background's fade and need their own. Each ends
    // with its own call, so onEnd runs once per piece, up to three times for a note.
    for (Node* piece : {static_cast<Node*>(icon.get()), static_cast<Node*>(label.get())}) {
        if (!piece) continue;
        piece->setOpacity(0);
        piece->runAction(Sequence::create(FadeIn::create(kFadeTime), DelayTime::create(duration),
                                          FadeOut::create(kFadeTime), endCall(def.onEnd)));
    }
    return background.get();
}

}  // namespace UtilityTool
