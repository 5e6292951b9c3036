#pragma once
// The shop: a modal dialog over the screen that opened it, offering free coins for a share
// on each configured platform, once per platform until the application is updated. It
// shows the player's coins and counts them up with flying coins when a bonus arrives.
#include <string>
#include <utility>
#include <vector>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace shop_tags {
constexpr int kDialog = 100;        // on the dimming layer
constexpr int kCoinRowIcon = 100;   // on the dialog
constexpr int kTitlePicture = 500;
constexpr int kTitleButton = 2001;
constexpr int kCoinRowLabel = 2101;
constexpr int kCoinRowCount = 2102;
constexpr int kCloseButton = 2201;
constexpr int kItemButton = 1000;   // + position in the group
constexpr int kItemName = 1100;
constexpr int kItemCoinIcon = 1200;
constexpr int kItemCoinCount = 1300;
constexpr int kFlyingCoin = 3000;
}  // namespace shop_tags

class ShopScene : public engine::Layer, public MenuTouchScaleDelegate, public PublicSceneProtocol {
public:
    static engine::RefPtr<ShopScene> create(engine::Node* parent, CurrentCurrencyType currency, GameModeTypes mode);
    // Puts the shop in the hook registry (the top bar's "+" buttons and the Classic screen open it).
    static void registerShop();

    void closeShopDialog(engine::Ref* sender);
    void createShopFreeItems(engine::Node* dialog);
    void removeFreeCoinItems(engine::Node* dialog);
    void shareToSocialCallback(engine::Ref* sender, int platform);
    void getBonusCallback(engine::Ref* result);
    void displayGetBonusDelay(engine::Node* node, int platform);
    void displayFailedNoteDialogDelay(float dt);
    void displayAddCoinsAnimation(const engine::Vec2& from, int coinSprites, float duration, const char* key, int step);
    void updateCoinsAddingAnim(float dt);
    void updateYourCoinsContents(const char* countText);
    void playSoundThenRemoveSelf(engine::Node* coin);
    void menuTouchBeginHandle(int tag) override;

    void onExit() override;
    const char* getDescription() const override { return "ShopScene"; }

    engine::Node* getDialog() const { return _dialog; }
    bool isCounting() const { return _addingAmount > 0 && _addedSoFar < _addingAmount; }

private:
    bool init(engine::Node* parent, CurrentCurrencyType currency, GameModeTypes mode);
    void addCoinRow();
    engine::Vec2 coinRowIconCentre() const;
    std::string shareImageFor(int platform) const;

    engine::Node* _parent = nullptr;  // not owned: the shop is its child
    CurrentCurrencyType _currency = kCurrencyGolden;
    GameModeTypes _mode = kGameModeClassic;
    engine::Size _visibleSize;
    kScreenResolutionTypes _resolution = kScreenResolutionPhone;
    engine::Node* _dialog = nullptr;
    const char* _coinKey = nullptr;
    struct FreeItem {
        engine::Node* icon;  // the button's picture
        int platform;        // index
        int position;        // in the group (the tags' offset)
    };
    std::vector<FreeItem> _freeItems;
    int _itemCount = 0;
    // The coins being counted up.
    CurrentCurrencyType _bonusCurrency = kCurrencySilver;
    int _addingAmount = 0;
    int _addedSoFar = 0;
    int _countBefore = 0;
    int _step = 1;
};

// The share service's answer for a shop share: 100 is ignored, 200 posts "GetBonusSuccess"
// with the platform number, anything else posts it with -1000.
void shareGetBonusCallback(int platform, int status, const std::string& text);
