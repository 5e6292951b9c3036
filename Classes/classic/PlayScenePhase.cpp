// The screen's phase: the one place it changes, and the holds of the board that other
// screens and panels ask for (the transitions themselves are in ClassicPhase.cpp).
#include "classic/PlayScene.h"
#include "engine/Director.h"

using namespace engine;

void PlayScene::advancePhase(classic::PhaseEvent event) { _phase = classic::nextPhase(_phase, event); }

void PlayScene::setFrozenCurrentScene(bool frozen) {
    if (frozen) {
        removeTipCircleIfNeeded();
        advancePhase(classic::PhaseEvent::Hold);
        unschedule("PlayScene::updateTipStarGroup");
    } else if (!classic::isLevelEnded(_phase)) {
        advancePhase(classic::PhaseEvent::Release);
        _idleSeconds = 0;
        schedule([this](float dt) { updateTipStarGroup(dt); }, 1.0f, "PlayScene::updateTipStarGroup");
    }
    // A level that is over stays frozen under its dialogs; only their menus come back.
    setFlowMenusEnabled(!frozen);
}

void PlayScene::pauseCurrentSceneTouch() {
    Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void PlayScene::resumeCurrentSceneTouch() {
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this);
}

