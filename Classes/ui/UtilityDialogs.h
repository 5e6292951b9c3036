#pragma once
// The dialog, menu and prompt helpers of UtilityTool: notes of three kinds, the condition
// dialog, menu buttons with touch feedback, the tip under the top bar, the new-record
// overlay and the system alert hook. Everything they make lives in the scene tree and is
// found again by the fixed tags below; they keep no state of their own.
#include <functional>
#include <string>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "engine/Geometry.h"
#include "engine/Menu.h"
#include "engine/Node.h"

enum NoteDialogTypeTags : int {
    kNoteDialogWaiting = 0,  // spinner, stays until closed, may block the parent's touches
    kNoteDialogTimed = 1,    // done icon, fades in, waits, fades out
    kNoteDialogLasting = 2,  // done icon, stays until closed
};

namespace ui_tags {
// Note pieces, on the note's parent.
constexpr int kNoteWaitingBackground = 50200;
constexpr int kNoteTimedBackground = 50190;
constexpr int kNoteLastingBackground = 50210;
constexpr int kNoteIcon = 40091;
constexpr int kNoteText = 50091;
constexpr int kNoteBackgroundDepth = 20000;
constexpr int kNoteIconDepth = 20001;
constexpr int kNoteTextDepth = 20002;
// The condition dialog's dimming layer on the scene layer, and its buttons' menus.
constexpr int kConditionDialog = 10000;
constexpr int kConditionDialogDepth = 10002;
constexpr int kConditionBlueButton = 517;
constexpr int kConditionYellowButton = 513;
constexpr int kTopBarTip = 769;
constexpr int kTopBarTipDepth = 10;
constexpr int kNewRecordLayer = 12099;
constexpr int kNewRecordLayerDepth = 10001;
// The text label inside a menu button.
constexpr int kMenuButtonLabel = 10000;
constexpr int kMenuButtonLabelDepth = 10;
}  // namespace ui_tags

namespace UtilityTool {

using NodeCallback = std::function<void(engine::Node*)>;
using MenuCallback = engine::MenuItem::Callback;

// The background tag of a note kind (0 for a kind outside the three).
int noteDialogBackgroundTag(int kind);

// Shows a note on parent (or, with no parent, centred on the running screen's main layer;
// nothing when there is none), replacing any note already there. onEnd gets each timed
// piece when it has faded out (background, icon and text: three calls). Returns the
// background, or null when nothing was shown.
engine::Node* createNoteDialog(NoteDialogTypeTags kind, bool shine, engine::Node* parent, const engine::Vec2& position,
                               const std::string& text, kScreenResolutionTypes resolutionType, int opacity, bool modal,
                               float duration, const NodeCallback& onEnd);
// Removes that kind's note from parent; closing a modal waiting note gives the parent its
// touches back.
void closeNoteDialog(engine::Node* parent, int kind);

// A modal question over a dimmed screen with one (no blueText) or two answer buttons and
// an optional close button. messageFormat may show the current Classic level with "%d";
// a finished text must be passed through escapeFormatText (TextFormat.h). Returns the last
// button made.
engine::MenuItemSprite* createConditionDialog(engine::Node* sceneLayer, bool darker, const MenuCallback& onBlue,
                                              const MenuCallback& onYellow, const MenuCallback& onClose,
                                              const std::string& messageFormat, const char* blueText,
                                              const char* yellowText, kScreenResolutionTypes resolutionType,
                                              MenuTouchScaleDelegate* touchDelegate, bool smallText);
void closeConditionDialog(engine::Node* sceneLayer, bool frozen);

// A button in a menu of its own on parent (depth, tag). Images may be null; a wobbling
// button has no disabled picture. The delegate hears every touch-down with the menu's tag.
engine::MenuItemSprite* addMenuSprite(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                      const MenuCallback& onClick, engine::Node* parent,
                                      MenuTouchScaleDelegate* touchDelegate, const engine::Vec2& position, int depth,
                                      bool touchScale, bool fromFrameCache, const char* text, const char* fontFile,
                                      const engine::Vec2& textOffset, float textScale,
                                      kScreenResolutionTypes resolutionType, bool wobble, bool sizeByPlatform, int tag);
// The same for pictures the caller made; the flag in the place of sizeByPlatform is ignored.
engine::MenuItemSprite* addMenuWithSprite(engine::Node* normalSprite, engine::Node* selectedSprite,
                                          engine::Node* disabledSprite, const MenuCallback& onClick,
                                          engine::Node* parent, MenuTouchScaleDelegate* touchDelegate,
                                          const engine::Vec2& position, int depth, bool touchScale, const char* text,
                                          const char* fontFile, const engine::Vec2& textOffset, float textScale,
                                          kScreenResolutionTypes resolutionType, bool wobble, bool ignoredFlag,
                                          int tag);

// Enables or disables the menus among node's direct children (deeper ones are untouched).
void setMenuEnableInNode(engine::Node* node, bool enabled);

// A tip box (imageName + ".png", nine-slice) anchored at its right middle at position, that
// slides up, stays 3.5 s and fades out by itself. Replaces a tip already on parent.
engine::Node* displayTipMessageAtTopBar(const std::string& imageName, const std::string& text, engine::Node* parent,
                                        const engine::Vec2& position, kScreenResolutionTypes resolutionType);

// Shows the new-record layer over node with its fade-in (depth 10001, tag 12099), made by
// GameHooks::shared().newRecordLayerFactory. Null, and nothing shown, while it is empty.
engine::Node* createNewRecordLayerWithFadeEffect(engine::Node* node, const char* scoreKey, GameModeTypes mode,
                                                 bool levelUpFollows, bool shareFlag);

// The system alert: shows nothing on this platform.
void createAlertWindows(const std::string& title, const std::string& message, const std::string& okText,
                        const std::string& cancelText, int urlOpenType);

}  // namespace UtilityTool
