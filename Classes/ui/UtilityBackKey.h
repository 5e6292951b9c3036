#pragma once
// The back key (Esc on the desktop) in the game: each dialog, overlay and screen gives its
// node a handler, and the engine hands the key to the front-most one that is shown. A
// dialog closes as its close button would; a screen with nothing open asks a question.
#include <functional>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "engine/Node.h"

namespace UtilityTool {

// Gives node the back key while it is the front-most shown taker; a later handler on the
// same node replaces the earlier one.
void setBackKeyHandler(engine::Node* node, std::function<void()> onBack);

// Presses the button of `tag` that addMenuSprite put on parent, as a tap would: only while
// it and its menu are enabled and shown. False when it did nothing.
bool pressMenuButton(engine::Node* parent, int tag);

// The question a screen with nothing open asks on the back key: a condition dialog on
// sceneLayer with No (and its close button, and the back key again) closing it, and Yes
// running onYes. Nothing when a condition dialog is already open there.
void askOnBackKey(engine::Node* sceneLayer, const char* messageKey, std::function<void()> onYes,
                  kScreenResolutionTypes resolutionType, MenuTouchScaleDelegate* touchDelegate);

}  // namespace UtilityTool
