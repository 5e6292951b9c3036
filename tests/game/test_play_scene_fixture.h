#pragma once
// Scenario tests of the Classic screen: the real PlayScene, headless, with a chosen click
// mode and, where a test needs one, a board set up cell by cell.
#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "LevelEndBoard.h"
#include "app/SettingsKeys.h"
#include "classic/ClassicBoard.h"
#include "classic/PlayScene.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"

class PlaySceneTest : public GameTest {
protected:
    // Starts the Classic screen with the given click mode and lets the new board fall in.
    void startScene(int clickMode) {
        db()->setIntegerForKey(settings::kClassicClickModeKey, clickMode);
        start();
        scene = PlayScene::createScene(false);
        engine::Director::getInstance()->runWithScene(scene.get());
        play = dynamic_cast<PlayScene*>(scene->getChildByTag(kMainLayerTag));
        ASSERT_NE(play, nullptr);
        // The level introduction, then the new board's fall.
        engine::testing::advance(kIntroSeconds + 3.0f);
    }

    // Title and target show, then leave, before the board comes in.
    static constexpr float kIntroSeconds = 2.0f;

    // Runs frames until `done` holds (true) or `seconds` have passed (false).
    template <class Pred>
    bool runUntil(Pred done, float seconds = 20.0f) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) return true;
            engine::testing::stepFrames(1);
        }
        return done();
    }

    // The end dialog once it has come down and its coin bar is there.
    engine::Node* endDialog() const { return play->getBoardLayer()->getChildByTag(PlayScene::kEndDialogTag); }
    bool waitForEndDialog() {
        return runUntil([this] { return endDialog() && play->getChildByTag(PlayScene::kTopBarTag); });
    }
    // Taps a button of the end dialog (its menu and item share the tag).
    bool tapDialogButton(int tag) {
        engine::Node* dialog = endDialog();
        engine::Node* item = dialog ? engine::testing::findByTagPath(std::to_string(tag) + "/" + std::to_string(tag), dialog)
                                    : nullptr;
        if (!item) return false;
        engine::testing::tap(engine::testing::worldCentre(item));
        return true;
    }
    // After a next level, retry or revive: the introduction and the fall are over.
    bool waitForPlay() {
        return runUntil([this] { return !endDialog() && !play->isFrozen(); });
    }

    // Replaces the board with `rows` (top row first, '.' empty) and settles it.
    void useBoard(const std::array<const char*, classic::kBoardRows>& rows) {
        play->buildBoardForTest(classic::boardFromRows(rows));
        engine::testing::stepFrames(1);
        audio->clear();
    }

    engine::Vec2 cellWorld(int column, int row) const {
        return play->getBoardLayer()->convertToWorldSpace(play->getCellPosition(column, row));
    }
    void tapCell(int column, int row) { engine::testing::tap(cellWorld(column, row)); }

    // The pitches "StarBoom.caf.OGG" was played at, in order.
    std::vector<float> popPitches() const {
        std::vector<float> out;
        for (const auto& call : audio->effectsPlayed())
            if (call.file == "StarBoom.caf.OGG") out.push_back(call.pitch);
        return out;
    }

    // Every star sits in the cell its members name, at the cell's centre.
    void expectStarsInTheirCells() const {
        for (int row = 0; row < classic::kBoardRows; ++row) {
            for (int column = 0; column < classic::kBoardColumns; ++column) {
                TSprite* s = play->getStarAt(column, row);
                if (!s) continue;
                EXPECT_EQ(s->_column, column);
                EXPECT_EQ(s->_row, row);
                EXPECT_TRUE(s->isSettled());
                EXPECT_EQ(s->getPosition(), play->getCellPosition(column, row)) << column << "," << row;
            }
        }
    }

    // The settings store the screen reads and writes.
    static engine::UserDefault* db() { return engine::UserDefault::getInstance(); }
    int storedInt(const char* key) const { return db()->getIntegerForKey(key); }

    engine::RefPtr<engine::Scene> scene;
    PlayScene* play = nullptr;
};

// The board after popping the group at (column, row), as the rules give it.
inline classic::ClassicBoard boardAfterPop(const classic::ClassicBoard& before, int column, int row) {
    return classic::boardAfterPop(before, classic::findGroup(before, column, row));
}
