/*
 * Connects the back key to nodes, presses menu buttons from code and puts a yes/no question before
 * an action. The question is an ordinary condition dialog, whose own back key handler closes it
 * just as No does.
 */
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Menu.h"
#include "platform/LocalizedString.h"
#include "ui/TextFormat.h"
#include "ui/UtilityBackKey.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace UtilityTool {

void setBackKeyHandler(Node* node, std::function<void()> onBack) {
    if (!node) return;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // A node keeps one back handler: the earlier ones go first, so setting it twice does not run
    // two actions on one press.
    for (EventListenerBackKey* old : events->backKeyListenersForTarget(node)) events->removeBackKeyListener(old);
    events->addBackKeyListener(EventListenerBackKey::create(std::move(onBack)), node);
}

bool pressMenuButton(Node* parent, int tag) {
    // The same tag is looked up twice, for the menu under the parent and for the item inside that
    // menu.
    auto* menu = parent ? dynamic_cast<Menu*>(parent->getChildByTag(tag)) : nullptr;
    auto* item = menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    if (!item || !menu->isEnabled() || !item->isEnabled()) return false;
    for (Node* n = item; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // The click may take the item out of the tree; this reference keeps it alive until activate
    // returns.
    RefPtr<MenuItem> keep(item);
    item->activate();
    return true;
}

void askOnBackKey(Node* sceneLayer, const char* messageKey, std::function<void()> onYes,
                  kScreenResolutionTypes resolutionType, MenuTouchScaleDelegate* touchDelegate) {
    if (!sceneLayer || sceneLayer->getChildByTag(ui_tags::kConditionDialog)) return;
    auto close = [sceneLayer](Ref*) { closeConditionDialog(sceneLayer, false); };
    // Yes does not close the dialog; that is left to onYes.
    auto yes = [onYes = std::move(onYes)](Ref*) {
        if (onYes) onYes();
    };
    // The dialog runs its message through formatText, so the text is escaped first to be shown
    // literally.
    createConditionDialog({.sceneLayer = sceneLayer,
                           .onBlue = close,
                           .onYellow = yes,
                           .onClose = close,
                           .messageFormat = escapeFormatText(LocalizedString(messageKey)),
                           .blueText = LocalizedString("DialogNoText"),
                           .yellowText = LocalizedString("DialogYesText"),
                           .resolutionType = resolutionType,
                           .touchDelegate = touchDelegate});
}

}  // namespace UtilityTool
