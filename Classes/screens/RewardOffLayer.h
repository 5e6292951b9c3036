#pragma once
// The reward offer: one discounted props group (up to three items) with its price, the
// former price struck through and a discount badge. Nothing is sold on this platform: the
// buy button says so. Opened by the "Reward_Offer" deep link over any screen.
#include <vector>

#include "app/GameTypes.h"
#include "screens/OverlayLayer.h"
#include "screens/RewardOffer.h"

// Puts the reward offer into the application's table of screens.
void registerRewardOffer();

class RewardOffLayer : public OverlayLayer {
public:
    // The caller adds the layer to parent at depth 10000.
    static engine::RefPtr<RewardOffLayer> createLayer(engine::Node* parent, GameModeTypes mode, int level);
    static bool isCheckToDisplayRewardOfferLayer(GameModeTypes mode) {
        return reward_offer::isCheckToDisplayRewardOfferLayer(mode);
    }

    void buyRewardOffProps(engine::Ref* sender);
    void closeRewardOffLayer(engine::Ref* sender);
    int getCurrentPropsGroupCountByIndex() const { return int(_items.size()); }
    int chosenGroup() const { return _group; }
    void presentGameOverDialog();
    // Grants one item of a bought group; nothing calls them on this platform.
    void handlePropsGroupAdd(GamePropsTypes type, int count, int);
    void handleCoinsAnimationAdd(CurrentCurrencyType currency, int count, int);

    engine::Node* dialog() const { return _dialog.get(); }
    const char* getDescription() const override { return "RewardOffLayer"; }

    static constexpr int kBuyTag = 100;
    static constexpr int kCloseTag = 200;
    static constexpr int kBadgeTag = 300;
    static constexpr int kItemTagBase = 400;  // + slot shown
    static constexpr int kPriceTag = 500;
    static constexpr int kFormerPriceTag = 501;

private:
    bool init(engine::Node* parent, GameModeTypes mode, int level);
    void buildDialog();
    void addItems(engine::Node* box);
    void addPrices(engine::Node* box);
    void addBadge(engine::Node* box);

    GameModeTypes _mode = kGameModeCombo;
    int _level = 0;
    int _group = 0;
    std::vector<reward_offer::Item> _items;
    engine::WeakPtr<engine::Node> _dialog;
    bool _closing = false;
};
