#pragma once
// The service's leaderboards ("Classic_Leaderboard", "Combo_Leaderboard").
//
// Pages are asked for by a 0-based start index and a count:
//   (0, 1)            the best player; the page's myRank is the player's own place
//   (myRank, 1)       the player just below the player
//   (0, page size)    a page from the top
// A negative start index asks for the page that starts at the player's own row; on the
// friends board, (-1, 1) is the player's own entry.
#include <cstdint>
#include <string>

#include "ktplay/KTPlayTypes.h"

class KTLeaderboardC {
public:
    // Sends a score of the logged-in player; the board keeps the player's best one.
    static void reportScore(int64_t score, const std::string& leaderboardId, KTReportScoreCallback callback);
    static void globalLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                                  KTLeaderboardCallback callback);
    static void friendsLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                                   KTLeaderboardCallback callback);
};
