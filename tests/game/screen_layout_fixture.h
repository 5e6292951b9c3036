#pragma once
// The layout test of every screen and dialog: each one registers a case that brings it up
// on a started game and names the node to look at; the test runs every case in the ten
// languages at the three frame sizes and checks, from the dump of that node, that every
// text lies inside its container and on the screen and overlaps no other text or button.
//
// A screen added later registers itself from its own test file:
//     static const bool registered = registerLayoutCase("combo board", [](ScreenLayoutTest& t) { ...; return node; });
#include <functional>
#include <string>
#include <vector>

#include "screens/MainScene.h"
#include "test_play_scene_fixture.h"

class ScreenLayoutTest;

// Brings the screen up and returns the node whose subtree is checked (null: the case
// could not open it, which fails the test).
using LayoutOpen = std::function<engine::Node*(ScreenLayoutTest&)>;

struct ScreenLayoutCase {
    std::string name;
    LayoutOpen open;
    // Overlaps on this screen are known and not fixed yet: they are printed, not failed
    // (texts must still stay inside their containers and on the screen).
    bool overlapsOpen = false;
    // Every fault on this screen is known and not fixed yet: printed, not failed.
    bool faultsOpen = false;
};

inline std::vector<ScreenLayoutCase>& layoutCases() {
    static std::vector<ScreenLayoutCase> cases;
    return cases;
}

inline bool registerLayoutCase(std::string name, LayoutOpen open, bool overlapsOpen = false, bool faultsOpen = false) {
    layoutCases().push_back({std::move(name), std::move(open), overlapsOpen, faultsOpen});
    return true;
}

class ScreenLayoutTest : public PlaySceneTest {
public:
    // The main menu as the first scene, settled.
    MainScene* openMenu();
    // The Classic screen with its board in.
    PlayScene* openBoard();
    // The board with a last pair left (and `rest` stars that cannot go), popped: the end
    // dialog comes down.
    engine::Node* openEndDialog(int level, int rest);

    PlayScene* board() const { return play; }
    // The controller started with no scene running.
    void startGame() { start(); }
    static engine::UserDefault* store() { return db(); }
    // Taps the centre of a node; false when there is none.
    static bool tapNode(engine::Node* n) {
        if (!n) return false;
        engine::testing::tap(engine::testing::worldCentre(n));
        return true;
    }

protected:
    engine::RefPtr<engine::Scene> menuScene;
};
