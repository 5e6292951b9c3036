/*
 * Holds the local account and the two boards in memory, turns them into JSON text and back, and
 * works out ranks, pages and the weekly reset. An object begins as seeded() or through fromJson(),
 * which takes a seeded one and replaces what the file gives. Later changes come from logging in or
 * out, reportScore and closeWeekIfDue. Rows stay sorted between calls, because a place is simply a
 * row's index plus one. Nothing here touches the disk or the clock: the caller passes in the text
 * and the time, and saves the result.
 */
#include "ktplay/LocalSocialData.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace ktplay {
namespace {

// fromJson refuses any other number, so raising this makes files already written count as damaged
// unless the old number is still accepted there.
constexpr int kFileVersion = 1;
// Report numbers in a file stay below this; no player reports this many scores, and
// counting on from it cannot overflow.
constexpr int64_t kMaxOrder = int64_t(1) << 53;
// Week ends stay in the range of dates a device can have (up to the year 9999).
constexpr int64_t kMaxWeekEnd = 253402300800;
constexpr int64_t kDay = 86400;

// Both score columns of the table must fall from row to row: seededBoard pushes rows in table
// order and its callers do not sort them.
struct Rival {
    const char* nickname;
    int64_t classic;
    int64_t combo;
};

// The rivals a fresh board starts with, best first.
constexpr Rival kRivals[] = {
    {"Mira", 52340, 18750},    {"Tobias", 38810, 14320}, {"Lena K.", 27455, 11085}, {"Orion", 19020, 8760},
    {"Sasha", 12600, 6215},    {"Juniper", 8145, 4090},  {"Felix", 4410, 2330},     {"Nadia", 1980, 960},
};

// Uses the stored length, so a zero character inside a string does not cut it short. The view
// points into the document and must not outlive it.
std::string_view str(const rapidjson::Value& v) { return {v.GetString(), v.GetStringLength()}; }

// The member `name` of an object, or null when it is missing.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    // FindMember requires an object, so callers check IsObject first.
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool readString(const rapidjson::Value& object, const char* name, std::string& out) {
    const rapidjson::Value* v = member(object, name);
    if (!v || !v->IsString()) return false;
    out = std::string(str(*v));
    return true;
}

// Accepts only integers from 0 to `max`; 5.0 and "5" are refused. On failure `out` keeps its old
// value.
bool readCount(const rapidjson::Value& object, const char* name, int64_t& out, int64_t max = INT64_MAX) {
    const rapidjson::Value* v = member(object, name);
    if (!v || !v->IsInt64() || v->GetInt64() < 0 || v->GetInt64() > max) return false;
    out = v->GetInt64();
    return true;
}

// When this returns false `e` may be half filled, so the caller has to drop it.
bool readEntry(const rapidjson::Value& v, LocalBoardEntry& e) {
    return v.IsObject() && readString(v, "userId", e.userId) && !e.userId.empty() &&
           readString(v, "nickname", e.nickname) && readString(v, "headerUrl", e.headerUrl) &&
           readCount(v, "score", e.score) && readCount(v, "order", e.order, kMaxOrder);
}

// The running number is both the id suffix and the report number: the first rival is "rival-1"
// with order 1, the last "rival-8" with order 8. Real reports therefore have to start at 9 or
// higher.
std::vector<LocalBoardEntry> seededBoard(bool classic) {
    std::vector<LocalBoardEntry> rows;
    int n = 0;
    for (const Rival& r : kRivals) {
        ++n;
        rows.push_back({"rival-" + std::to_string(n), r.nickname, "", classic ? r.classic : r.combo, n});
    }
    return rows;
}

KTUserC toUser(const LocalBoardEntry& e, int64_t rank) {
    KTUserC u;
    u.userId = e.userId;
    u.headerUrl = e.headerUrl;
    u.nickname = e.nickname;
    u.score = std::to_string(e.score);
    u.rank = rank;
    return u;
}

// Rows [start, start + count) of `rows`, ranked from 1; a negative start begins at
// `ownIndex` (-1: the player has no row, so the page is empty).
KTLeaderboardPaginatorC page(const std::string& boardId, const std::vector<LocalBoardEntry>& rows, int64_t start,
                             int64_t count, int64_t ownIndex) {
    KTLeaderboardPaginatorC p;
    p.leaderboardId = boardId;
    p.totalCount = int64_t(rows.size());
    p.myRank = ownIndex >= 0 ? ownIndex + 1 : 0;
    if (start < 0) start = ownIndex;
    if (start < 0 || count <= 0) return p;
    // The page is cut at the last row: with 9 rows, start 5 and count 10, end is 9 and the rows at
    // 5 to 8 get ranks 6 to 9. A start past the end gives no rows, but totalCount and myRank are
    // still filled in.
    const int64_t end = std::min<int64_t>(int64_t(rows.size()), start + count);
    for (int64_t i = start; i < end; ++i) p.users.push_back(toUser(rows[size_t(i)], i + 1));
    return p;
}

}  // namespace

LocalSocialData LocalSocialData::seeded() {
    LocalSocialData d;
    d._boards[kClassicLeaderboardId] = seededBoard(true);
    d._boards[kComboLeaderboardId] = seededBoard(false);
    d._nextOrder = int64_t(std::size(kRivals)) + 1;
    return d;
}

std::optional<LocalSocialData> LocalSocialData::fromJson(std::string_view text) {
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested input cannot exhaust the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;

    const rapidjson::Value* version = member(doc, "version");
    if (!version || !version->IsInt() || version->GetInt() != kFileVersion) return std::nullopt;

    // Starting from the seeded state gives a board missing from the file its rivals.
    LocalSocialData d = seeded();
    const rapidjson::Value* account = member(doc, "account");
    if (!account || !account->IsObject()) return std::nullopt;
    const rapidjson::Value* loggedIn = member(*account, "loggedIn");
    if (!readString(*account, "userId", d._account.userId) || !readString(*account, "nickname", d._account.nickname) ||
        !loggedIn || !loggedIn->IsBool())
        return std::nullopt;
    // Logged in without an account is not a state the service ever writes.
    d._account.loggedIn = loggedIn->GetBool();
    if (d._account.loggedIn && d._account.userId.empty()) return std::nullopt;

    int64_t nextOrder = 0;
    // One more than kMaxOrder is allowed because the counter stands there after the last possible
    // report has been numbered.
    if (!readCount(doc, "nextOrder", nextOrder, kMaxOrder + 1)) return std::nullopt;

    if (member(doc, "weekEnds") && !readCount(doc, "weekEnds", d._weekEnds, kMaxWeekEnd)) return std::nullopt;

    const rapidjson::Value* boards = member(doc, "boards");
    if (!boards || !boards->IsObject()) return std::nullopt;
    // Walks the known boards, not those in the file, so a board with another name is ignored and
    // is gone after the next save.
    for (auto& [id, rows] : d._boards) {
        const rapidjson::Value* list = member(*boards, id.c_str());
        if (!list) continue;  // keeps its rivals
        if (!list->IsArray()) return std::nullopt;
        std::vector<LocalBoardEntry> read;
        std::set<std::string> users;
        for (const rapidjson::Value& v : list->GetArray()) {
            LocalBoardEntry e;
            if (!readEntry(v, e) || !users.insert(e.userId).second) return std::nullopt;
            read.push_back(std::move(e));
        }
        rows = std::move(read);
        // The row order in the file is not relied on; ranks need sorted rows.
        d.sortBoard(rows);
    }
    // Later reports must get later numbers than anything on the boards, the rivals of
    // a board missing from the file included.
    d._nextOrder = nextOrder;
    // For example, "nextOrder" 3 with a highest row order of 9 gives 10. Without this a new report
    // could win a tie against an older one.
    for (const auto& [id, rows] : d._boards)
        for (const LocalBoardEntry& e : rows) d._nextOrder = std::max(d._nextOrder, e.order + 1);
    return d;
}

std::string LocalSocialData::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    auto text = [&w](const std::string& s) { w.String(s.data(), rapidjson::SizeType(s.size())); };
    w.StartObject();
    w.Key("version");
    w.Int(kFileVersion);
    w.Key("account");
    w.StartObject();
    w.Key("userId");
    text(_account.userId);
    w.Key("nickname");
    text(_account.nickname);
    w.Key("loggedIn");
    w.Bool(_account.loggedIn);
    w.EndObject();
    w.Key("nextOrder");
    w.Int64(_nextOrder);
    // Left out until a week has started; fromJson then keeps the default 0, which means the same.
    if (_weekEnds > 0) {
        w.Key("weekEnds");
        w.Int64(_weekEnds);
    }
    w.Key("boards");
    w.StartObject();
    for (const auto& [id, rows] : _boards) {
        text(id);
        w.StartArray();
        for (const LocalBoardEntry& e : rows) {
            w.StartObject();
            w.Key("userId");
            text(e.userId);
            w.Key("nickname");
            text(e.nickname);
            w.Key("headerUrl");
            text(e.headerUrl);
            w.Key("score");
            w.Int64(e.score);
            w.Key("order");
            w.Int64(e.order);
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

int64_t LocalSocialData::nextWeekEnd(int64_t now, int deadlineWeekday) {
    // Division rounds toward zero, so times before 1970 are shifted to round down: -1 gives day
    // -1, not day 0.
    const int64_t day = now >= 0 ? now / kDay : (now - kDay + 1) / kDay;
    const int weekday = int(((day + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
    const int deadline = ((deadlineWeekday % 7) + 7) % 7;
    const int64_t daysLeft = (deadline - weekday + 7) % 7;
    // The result is the midnight after the deadline day, so it is later than `now` even on that
    // day. With now = 0 (a Thursday) and deadline 5, daysLeft is 1 and the week ends at 2 * 86400
    // = 172800.
    return (day + daysLeft + 1) * kDay;
}

std::map<std::string, int64_t> LocalSocialData::closeWeekIfDue(int64_t now, int deadlineWeekday) {
    std::map<std::string, int64_t> places;
    if (_weekEnds <= 0) {
        _weekEnds = nextWeekEnd(now, deadlineWeekday);
        return places;
    }
    if (now < _weekEnds) return places;
    for (auto& [id, rows] : _boards) {
        // The place has to be read before the next line replaces the rows it is based on.
        if (const int64_t place = playerRank(id); place > 0) places[id] = place;
        rows = seededBoard(id == kClassicLeaderboardId);
    }
    // A loaded file with empty boards can carry a counter below the numbers of the rivals just put
    // back.
    _nextOrder = std::max<int64_t>(_nextOrder, int64_t(std::size(kRivals)) + 1);
    // Counted from `now`, not from the old end, so several missed weeks close as one.
    _weekEnds = nextWeekEnd(now, deadlineWeekday);
    return places;
}

std::optional<KTUserC> LocalSocialData::currentUser() const {
    if (!_account.loggedIn) return std::nullopt;
    KTUserC u;
    u.userId = _account.userId;
    u.nickname = _account.nickname;
    return u;
}

void LocalSocialData::logIn(const std::string& userId, const std::string& nickname) {
    _account = {userId, nickname, true};
    // Rows hold their own copy of the nickname, so they are updated along with the account.
    for (auto& [id, rows] : _boards)
        for (LocalBoardEntry& e : rows)
            if (e.userId == userId) e.nickname = nickname;
}

const std::vector<LocalBoardEntry>& LocalSocialData::board(const std::string& boardId) const {
    // Static, so that the returned reference stays valid for an unknown board.
    static const std::vector<LocalBoardEntry> none;
    auto it = _boards.find(boardId);
    return it == _boards.end() ? none : it->second;
}

void LocalSocialData::sortBoard(std::vector<LocalBoardEntry>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const LocalBoardEntry& a, const LocalBoardEntry& b) {
        // A player who reaches 4410 on a fresh classic board gets order 9 and so lands behind the
        // rival with 4410 and order 7, in place 8.
        if (a.score != b.score) return a.score > b.score;
        return a.order < b.order;
    });
}

bool LocalSocialData::reportScore(const std::string& boardId, int64_t score) {
    auto it = _boards.find(boardId);
    // Once the counter has passed kMaxOrder no report is taken, as fromJson would refuse a row
    // with such a number.
    if (it == _boards.end() || !_account.loggedIn || score < 0 || _nextOrder > kMaxOrder) return false;
    std::vector<LocalBoardEntry>& rows = it->second;
    auto own = std::find_if(rows.begin(), rows.end(), [&](const LocalBoardEntry& e) { return e.userId == _account.userId; });
    if (own == rows.end()) {
        rows.push_back({_account.userId, _account.nickname, "", score, _nextOrder++});
    } else {
        // An equal score is not an improvement: the row keeps its earlier number and with it its
        // place among ties.
        if (score <= own->score) return false;
        own->score = score;
        own->order = _nextOrder++;
    }
    sortBoard(rows);
    return true;
}

int64_t LocalSocialData::playerRank(const std::string& boardId) const {
    if (!_account.loggedIn) return 0;
    const std::vector<LocalBoardEntry>& rows = board(boardId);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].userId == _account.userId) return int64_t(i) + 1;
    return 0;
}

KTLeaderboardPaginatorC LocalSocialData::globalPage(const std::string& boardId, int64_t start, int64_t count) const {
    // Turns the place into an index; 0 for "not on the board" becomes the -1 that page() expects.
    return page(boardId, board(boardId), start, count, playerRank(boardId) - 1);
}

KTLeaderboardPaginatorC LocalSocialData::friendsPage(const std::string& boardId, int64_t start, int64_t count) const {
    std::vector<LocalBoardEntry> friends;
    const int64_t rank = playerRank(boardId);
    if (rank > 0) friends.push_back(board(boardId)[size_t(rank - 1)]);
    // Ranks count within this one-row list, so the player is ranked 1 here whatever their place on
    // the full board.
    return page(boardId, friends, start, count, rank > 0 ? 0 : -1);
}

}  // namespace ktplay
