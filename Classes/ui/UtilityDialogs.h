#pragma once
// The dialog, menu and prompt helpers of UtilityTool: notes of three kinds, the condition
// dialog, menu buttons with touch feedback, the tip under the top bar, the new-record
// overlay and the system alert hook. Everything they make lives in the scene tree and is
// found again by the fixed tags below; they keep no state of their own.
#include <functional>
#include <optional>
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

// ---- the builders with many options take a definition ----
// A definition names only what differs from its defaults, with designated initializers in
// the order the members are declared:
//
//     UtilityTool::addMenuSprite({.normalImage = "PauseButton.png",
//                                 .onClick = [this](engine::Ref* s) { pauseButtonCallback(s); },
//                                 .parent = bar, .touchDelegate = this, .position = at, .depth = 2,
//                                 .tag = kPauseButtonTag});
//
// or as a variable whose members are set one by one before the call. Texts are held by
// value, so a definition may be kept and reused.

// A note: a waiting spinner, a timed note or a lasting note.
// The icon of a timed or lasting note: the check mark says something went well; a note
// that says something is missing or failed carries the notice icon.
enum class NoteIcon { Done, Notice };

struct NoteDialogDef {
    NoteDialogTypeTags kind = kNoteDialogTimed;
    NoteIcon icon = NoteIcon::Done;
    bool shine = false;
    // None: centred on the running screen's main layer (position is then not read).
    engine::Node* parent = nullptr;
    engine::Vec2 position{};
    std::string text{};  // already localised
    kScreenResolutionTypes resolutionType = kScreenResolutionPhone;
    int opacity = 220;  // 0 to 255
    bool modal = false;  // a waiting note takes the parent's touches until it is closed
    float duration = 1.8f;  // seconds a timed note stays
    // Gets each timed piece when it has faded out (background, icon and text: three calls);
    // empty: each piece removes itself.
    NodeCallback onEnd{};
};

// Shows a note on parent (or, with no parent, centred on the running screen's main layer;
// nothing when there is none), replacing any note already there. Returns the background,
// or null when nothing was shown.
engine::Node* createNoteDialog(const NoteDialogDef& def);
// Removes that kind's note from parent; closing a modal waiting note gives the parent its
// touches back.
void closeNoteDialog(engine::Node* parent, int kind);

// A modal question over a dimmed screen with one or two answer buttons.
struct ConditionDialogDef {
    engine::Node* sceneLayer = nullptr;  // implements PublicSceneProtocol
    bool darker = false;
    MenuCallback onBlue{};
    MenuCallback onYellow{};
    MenuCallback onClose{};  // empty: no close button
    // May show the current Classic level with "%d"; a finished text must be passed through
    // escapeFormatText (TextFormat.h).
    std::string messageFormat{};
    std::optional<std::string> blueText{};  // none: the yellow button only, centred
    std::string yellowText{};
    kScreenResolutionTypes resolutionType = kScreenResolutionPhone;
    MenuTouchScaleDelegate* touchDelegate = nullptr;
    bool smallText = false;
};

// Freezes the scene layer and shows the dialog on it. Returns the last button made.
engine::MenuItemSprite* createConditionDialog(const ConditionDialogDef& def);
void closeConditionDialog(engine::Node* sceneLayer, bool frozen);

// A menu button. Empty image names make no picture; a wobbling button has no disabled one.
struct MenuSpriteDef {
    std::string normalImage{};
    std::string selectedImage{};
    std::string disabledImage{};
    MenuCallback onClick{};
    engine::Node* parent = nullptr;
    // Hears every touch-down on the button with the menu's tag.
    MenuTouchScaleDelegate* touchDelegate = nullptr;
    engine::Vec2 position{};
    int depth = 0;
    bool touchScale = true;  // the button grows a little while a finger is on it
    bool fromFrameCache = true;  // the images are frames of a loaded sheet, else files
    // A bitmap-font label at the button's centre plus textOffset, when both are given.
    std::string text{};
    std::string fontFile{};
    engine::Vec2 textOffset{};
    float textScale = 1.0f;
    kScreenResolutionTypes resolutionType = kScreenResolutionPhone;  // not read
    bool wobble = false;  // wobbles each time it enters the stage
    bool sizeByPlatform = false;  // the images are BFDoubleSprites of factor 2
    int tag = 0;  // of the menu and of the item
};

// The button in a menu of its own, added to parent at depth with tag. Null without a parent.
engine::MenuItemSprite* addMenuSprite(const MenuSpriteDef& def);
// The same for pictures the caller made (any of them may be null); the definition's image
// names, fromFrameCache and sizeByPlatform are not read.
engine::MenuItemSprite* addMenuWithSprite(engine::Node* normalSprite, engine::Node* selectedSprite,
                                          engine::Node* disabledSprite, const MenuSpriteDef& def);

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
