// The local social store against arbitrary files: what it loads it writes back the same,
// and reports on a loaded store never overflow and still write a loadable file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ktplay/LocalSocialData.h"

using ktplay::LocalSocialData;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void writesBackTheSame(const LocalSocialData& d) {
    const std::string text = d.toJson();
    std::optional<LocalSocialData> back = LocalSocialData::fromJson(text);
    check(back.has_value());
    check(back->toJson() == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<LocalSocialData> d =
        LocalSocialData::fromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!d) return 0;
    writesBackTheSame(*d);
    if (!d->account().loggedIn) d->logIn("fuzz-player", "Fuzz");
    for (const char* board : {ktplay::kClassicLeaderboardId, ktplay::kComboLeaderboardId}) {
        const auto& rows = d->board(board);
        const int64_t top = rows.empty() ? 0 : rows.front().score;
        d->reportScore(board, top);                                  // a tie with the top
        if (top < INT64_MAX) d->reportScore(board, top + 1);        // a new best
        const int64_t rank = d->playerRank(board);
        check(rank >= 0 && rank <= int64_t(d->board(board).size()));
        (void)d->globalPage(board, -1, 20);
        (void)d->friendsPage(board, 0, 20);
    }
    writesBackTheSame(*d);
    return 0;
}
