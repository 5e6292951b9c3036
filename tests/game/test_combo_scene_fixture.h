#pragma once
// Scenario tests of the Combo game and its results screen: the real scenes, headless, on
// a fresh settings store (GameTest empties the table of screens around each test).
#include <optional>
#include <string>

#include "GameFixture.h"
#include "app/CoinCodec.h"
#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "combo/ComboScene.h"
#include "combo/GameOverScene.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"

class ComboSceneTest : public GameTest {
protected:
    // A clean start for the next case of a table.
    void fresh() {
        TearDown();
        SetUp();
    }

    static engine::UserDefault* db() { return engine::UserDefault::getInstance(); }

    // Starts the Combo game as the first scene (the transition has finished at once).
    void startGame() {
        start();
        registerComboScreens();
        registerGameOverScreen();
        scene = comboScene::createScene();
        engine::Director::getInstance()->runWithScene(scene.get());
        game = dynamic_cast<comboScene*>(scene->getChildByTag(kMainLayerTag));
        ASSERT_NE(game, nullptr);
        engine::testing::stepFrames(1);
    }

    template <class Pred>
    bool runUntil(Pred done, float seconds = 20.0f) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) return true;
            engine::testing::stepFrames(1);
        }
        return done();
    }

    // Ready, Go and the first fill are over.
    bool waitForStart() {
        return runUntil([this] { return game->phase() != ComboPhase::kStarting && game->board().isAllDroppingOver(); }, 5);
    }

    engine::Vec2 cellWorld(int column, int row) const {
        return game->getBoardNode()->convertToWorldSpace(game->cellCentre(column, row));
    }
    void tapCell(int column, int row) { engine::testing::tap(cellWorld(column, row)); }

    // A cell whose star starts a group of three or more on the settled board.
    std::optional<combo::_starPosition> poppableCell() const {
        for (int row = 0; row < combo::kComboRows; ++row)
            for (int column = 0; column < combo::kComboColumns; ++column) {
                combo::ComboBoard copy = game->board();
                const combo::ComboStar* s = copy.starAt(column, row);
                if (!s || s->moving || copy.cell(column, row).squareType != combo::kSquareStar) continue;
                if (copy.checkAllMatchedStar(column, row, true, nullptr, false, combo::kMatchTypeGroup))
                    return combo::_starPosition{column, row};
            }
        return std::nullopt;
    }
    // Pops some group and lets the board settle; false when no group was there.
    bool popAnyGroup(float settle = 0.7f) {
        const auto cell = poppableCell();
        if (!cell) return false;
        tapCell(cell->column, cell->row);
        engine::testing::advance(settle);
        return true;
    }

    GameOverScene* results() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running ? dynamic_cast<GameOverScene*>(running->getChildByTag(kMainLayerTag)) : nullptr;
    }

    // Plays the guided first game: its three groups, then the button.
    void playTutorial() {
        ASSERT_TRUE(runUntil([this] { return game->getTutorialStep() == 1; }, 5));
        const int taps[3][2] = {{0, 2}, {0, 2}, {0, 2}};
        for (const auto& t : taps) {
            const int step = game->getTutorialStep();
            tapCell(t[0], t[1]);
            ASSERT_EQ(game->getTutorialStep(), step + 1);
            engine::testing::advance(1.5f);
        }
        ASSERT_TRUE(engine::testing::tapTag("1000/" + std::to_string(comboScene::kTutorialButtonTag) + "/" +
                                            std::to_string(comboScene::kTutorialButtonTag)));
        engine::testing::stepFrames(2);
    }

    // The text of the tutorial's speech bubble.
    std::string bubbleText() const {
        engine::Node* bubble = game->getChildByTag(10201);
        if (!bubble) return {};
        for (const engine::RefPtr<engine::Node>& c : bubble->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(c.get())) return label->getString();
        return {};
    }

    int silverCoins() const { return coins::decodeCoinCount(db()->getStringForKey(settings::kSilverCoinsCountKey)); }

    engine::RefPtr<engine::Scene> scene;
    comboScene* game = nullptr;
};
