/*
 * Walks the Combo screen chain as a recursive decision: each case either enters a screen or goes
 * on as if the next screen had just been left. Every step appends to the same effect list, which
 * the caller must carry out in order. From the game over screen the walk can pass through the
 * magic diamond, the wheel and the reward offer, and it moves only forward, so it ends. Nothing is
 * shown or stored here, except what the supplied queries do themselves.
 */
#include "app/ComboChain.h"

#include <optional>

namespace combo_chain {

namespace {

ChainEffect switchSounds(int from, int to) {
    ChainEffect e;
    e.kind = ChainEffectKind::SwitchSoundGroups;
    e.soundGroupFrom = from;
    e.soundGroupTo = to;
    return e;
}

ChainEffect enter(ComboGameSceneTypes screen, float fade) {
    ChainEffect e;
    e.kind = ChainEffectKind::EnterScreen;
    e.screen = screen;
    e.fade = fade;
    return e;
}

ChainEffect simple(ChainEffectKind kind) {
    ChainEffect e;
    e.kind = kind;
    return e;
}

// An unset query gives the caller's fallback, because calling an empty std::function would throw.
bool ask(const std::function<bool()>& query, bool missing) { return query ? query() : missing; }

std::optional<ComboGameSceneTypes> replaceToComboScene(ChainDecision& d) {
    d.effects.push_back(simple(ChainEffectKind::ReplaceToComboScene));
    return kComboScenePlay;
}

// The screen entered, or nullopt when nothing was entered.
std::optional<ComboGameSceneTypes> decide(ComboGameSceneTypes from, int level, const ChainFacts& facts,
                                          ChainDecision& d) {
    switch (from) {
        case kComboSceneMainMenu:
            if (!ask(facts.propsUnlockSceneDisplayed, true)) {
                d.effects.push_back(switchSounds(1, 4));
                ChainEffect e = enter(kComboSceneUnlock, 1.0f);
                e.upgrade = {2, 0, kGameModeCombo, false, false};
                d.effects.push_back(e);
                return kComboSceneUnlock;
            }
            // Reached only when no unlock screen is due. Levels 1 and 2 skip the showcase and go
            // straight into the game.
            if (level > 2) {
                d.effects.push_back(enter(kComboSceneShowcase, 1.0f));
                return kComboSceneShowcase;
            }
            d.effects.push_back(switchSounds(0, 2));
            d.effects.push_back(enter(kComboScenePlay, 1.0f));
            return kComboScenePlay;

        case kComboSceneUpgrade:
        case kComboSceneMagicDiamond:
            if (level <= 4) return replaceToComboScene(d);
            // The order of the tests matters because the daily query may write to the store: it is
            // not asked at level 6 or below, but it is asked even when the automatic wheel is off.
            if (level > 6 && ask(facts.wheelAvailableToday, false) && facts.autoWheel) {
                d.effects.push_back(enter(kComboSceneWheel, 0.5f));
                return kComboSceneWheel;
            }
            return decide(kComboSceneWheel, level, facts, d);

        case kComboSceneUnlock:
            if (level <= 4) return replaceToComboScene(d);
            // Level 7 opens the wheel without the daily query or the automatic flag.
            if (level == 7) {
                d.effects.push_back(enter(kComboSceneWheel, 0.5f));
                return kComboSceneWheel;
            }
            return decide(kComboSceneWheel, level, facts, d);

        case kComboSceneWheel:
            if (ask(facts.rewardOfferWanted, false)) {
                // Without a running scene there is nowhere to put the offer: nothing happens.
                if (!facts.sceneRunning) return std::nullopt;
                ChainEffect e = simple(ChainEffectKind::AddRewardOfferLayer);
                e.level = level;
                e.zOrder = kRewardOfferZOrder;
                d.effects.push_back(e);
                return kComboSceneRewardOffer;
            }
            return decide(kComboSceneRewardOffer, level, facts, d);

        case kComboSceneRewardOffer:
            // The flag goes first because it belongs to the layer of the screen being left, which
            // the next effect replaces.
            if (facts.mainLayerIsGameOver) d.effects.push_back(simple(ChainEffectKind::SetGoingToShowcase));
            d.effects.push_back(enter(kComboSceneShowcase, 0.5f));
            return kComboSceneShowcase;

        case kComboSceneGameOver: {
            if (level <= 2) return replaceToComboScene(d);
            const uint32_t random = facts.random32 ? facts.random32() : UINT32_MAX;
            const int r = static_cast<int>(random % 100u) + 1;
            // The draw is 1 to 100 and the test is strict, so a chance of 30 wins on 1 to 29, and
            // 0 or 1 cannot win. At levels 3 and 4 the level test fails, and the magic diamond
            // case then goes straight to the game.
            if (r < facts.magicDiamondChance && level > 5 && facts.magicDiamondConsume == 0) {
                d.effects.push_back(enter(kComboSceneMagicDiamond, 0.5f));
                return kComboSceneMagicDiamond;
            }
            return decide(kComboSceneMagicDiamond, level, facts, d);
        }

        default:  // the game, the showcase and value 2: nothing happens
            return std::nullopt;
    }
}

}  // namespace

ChainDecision decideNextGameScene(ComboGameSceneTypes from, int level, const ChainFacts& facts) {
    ChainDecision d;
    d.entered = decide(from, level, facts, d).value_or(from);
    return d;
}

}  // namespace combo_chain
