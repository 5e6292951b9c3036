#pragma once
// The rate prompt: asks the player to rate the game, opens the store's rating page and,
// when the configuration says so, pays a coin bonus once.
#include <functional>
#include <optional>
#include <string>

#include "app/GameTypes.h"
#include "engine/Label.h"
#include "screens/OverlayLayer.h"

class BegForRateLayer : public OverlayLayer {
public:
    static engine::RefPtr<BegForRateLayer> createLayer(engine::Node* host);

    void closeBegForRateLayer(engine::Ref* sender);
    // Opens the store page; the answer follows once, 0.3 s later. The button goes dead at
    // the first tap, so a second tap cannot pay again.
    void rateAppCall(engine::Ref* sender);
    void handleResponseMessage();

    bool answered() const { return _answered; }
    engine::Label* messageLabel() const { return _messageLabel.get(); }
    const char* getDescription() const override { return "BegForRateLayer"; }

    static constexpr int kShadeTag = 10;
    static constexpr int kCloseTag = 100;
    static constexpr int kRateTag = 200;
    static constexpr float kAnswerDelay = 0.3f;

private:
    bool initWithHost(engine::Node* host);
    void createBegForRateLayerBg();
    void addButton(const char* image, const std::string& text, float fx, int tag, float scale, bool touchScale,
                   std::function<void(engine::Ref*)> onClick);

    engine::WeakPtr<engine::Label> _messageLabel;
    engine::WeakPtr<engine::Node> _shade;
    bool _rateTapped = false;
    bool _answered = false;
};

namespace rate_prompt {

struct Bonus {
    CurrentCurrencyType currency = kCurrencySilver;
    int amount = 0;
};
// The configured rate bonus: type 1 with a positive amount pays (any currency code but 0 is
// golden); anything else pays nothing.
std::optional<Bonus> configuredBonus(int type, int currency, int amount);

}  // namespace rate_prompt
