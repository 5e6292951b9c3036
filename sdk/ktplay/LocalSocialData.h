#pragma once
// What the local social-gaming service keeps on the device: the account and the two
// leaderboards, with their ranking, paging and file format. No engine, no views.
//
// Ranking: best score first; equal scores by the earlier report (each board entry keeps
// the sequence number of the report that gave it its score). A fresh board holds a few
// rivals with fixed names and scores, so that pages have real rows before the player
// has reported anything.
//
// File (JSON object, version 1):
//   {"version": 1,
//    "account": {"userId": "local-1a2b3c4d", "nickname": "Player 4821", "loggedIn": true},
//    "nextOrder": 12,
//    "weekEnds": 1767052800,          (optional: the end of the tournament week, Unix time)
//    "boards": {"Classic_Leaderboard": [{"userId": ..., "nickname": ..., "headerUrl": "",
//                                        "score": 5230, "order": 9}, ...],
//               "Combo_Leaderboard": [...]}}
// A file that is not exactly this shape (wrong types, negative scores, a report number
// past 2^53, a user twice on a board, trailing bytes) is damaged; the service then starts
// afresh. A board missing from the file starts with its rivals. Reports go on after the
// highest number in the file or on its boards, whatever "nextOrder" says.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ktplay/KTPlayTypes.h"

namespace ktplay {

constexpr const char* kClassicLeaderboardId = "Classic_Leaderboard";
constexpr const char* kComboLeaderboardId = "Combo_Leaderboard";

struct LocalBoardEntry {
    std::string userId;
    std::string nickname;
    std::string headerUrl;
    int64_t score = 0;
    int64_t order = 0;  // sequence number of the report that set the score
};

struct LocalAccount {
    std::string userId;  // empty until the first login
    std::string nickname;
    bool loggedIn = false;
};

class LocalSocialData {
public:
    // No account; both boards hold their rivals.
    static LocalSocialData seeded();
    // The parsed file, or none when it is damaged.
    static std::optional<LocalSocialData> fromJson(std::string_view text);
    std::string toJson() const;

    const LocalAccount& account() const { return _account; }
    // The logged-in player as a service user; none when logged out.
    std::optional<KTUserC> currentUser() const;
    // Logs in under this id and nickname; the player's board rows take the nickname.
    void logIn(const std::string& userId, const std::string& nickname);
    void logOut() { _account.loggedIn = false; }

    bool hasBoard(const std::string& boardId) const { return _boards.count(boardId) != 0; }
    // The board's rows, best first (empty for an unknown board).
    const std::vector<LocalBoardEntry>& board(const std::string& boardId) const;
    // Records a score of the logged-in player on a known board and keeps the best one.
    // True when the board changed. Does nothing when logged out or the board is unknown.
    bool reportScore(const std::string& boardId, int64_t score);
    // The logged-in player's place on the board (1 = first), 0 when not on it or logged out.
    int64_t playerRank(const std::string& boardId) const;

    // Rows [start, start + count) of the board (0-based); a negative start begins at the
    // player's own row (an empty page when the player has none). count must be positive.
    KTLeaderboardPaginatorC globalPage(const std::string& boardId, int64_t start, int64_t count) const;
    // The weekly tournament. The week ends at 24:00 UTC of the deadline weekday (0 Sunday
    // .. 6 Saturday). Before the first week is known, closeWeekIfDue only starts it. Once
    // `now` has reached the week's end, every board starts afresh with its rivals and the
    // next week begins; the logged-in player's places on the boards of the week that ended
    // are returned (boards where the player had no row are left out).
    std::map<std::string, int64_t> closeWeekIfDue(int64_t now, int deadlineWeekday);
    int64_t weekEnds() const { return _weekEnds; }
    static int64_t nextWeekEnd(int64_t now, int deadlineWeekday);

    // The same over the player's friends. Locally there are none: the board holds only the
    // logged-in player's own row.
    KTLeaderboardPaginatorC friendsPage(const std::string& boardId, int64_t start, int64_t count) const;

private:
    void sortBoard(std::vector<LocalBoardEntry>& rows);

    LocalAccount _account;
    std::map<std::string, std::vector<LocalBoardEntry>> _boards;
    int64_t _nextOrder = 0;
    int64_t _weekEnds = 0;  // 0: not started yet
};

}  // namespace ktplay
