/*
 * Keeps the one hook registry, built on first use; a reset assigns over it, so references to it
 * stay valid.
 */
#include "app/GameHooks.h"

GameHooks& GameHooks::shared() {
    static GameHooks hooks;
    return hooks;
}

void GameHooks::reset() { shared() = GameHooks{}; }
