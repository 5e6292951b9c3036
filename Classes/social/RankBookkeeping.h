#pragma once
// The game-wide bookkeeping of the player's ranks: what a login or a logout changes, the
// own rank of both boards and the player just passed after a rank gain.
#include "ktplay/KTPlayTypes.h"

// Puts the handlers into the hook registry (login status, the player just below).
void registerRankBookkeeping();

namespace rank_bookkeeping {
void ktloginStatusChangedCallBack(bool isLoggedIn, const KTUserC* user);
void getCurrentRank(bool ok, const char* board, const KTLeaderboardPaginatorC* page, const KTErrorC* error);
void getRankDownUserCallback(bool ok, const char* board, const KTLeaderboardPaginatorC* page, const KTErrorC* error);
}  // namespace rank_bookkeeping
