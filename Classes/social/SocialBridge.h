#pragma once
// What the social screens take from the server-time and remote-picture parts of the game,
// in one place: the daily-feature test, the date stamp of a used feature, the tournament
// countdown text and the players' pictures.
#include <string>

#include "app/GameTypes.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"

namespace social_bridge {

// Whether a daily feature may be used now (a new day clears its flag).
bool isDailyFeatureOpen(const char* flagKey, const char* timeKey);
// Writes the current date under timeKey (no flush: the caller flushes with its grant).
void saveCurrentDate(const char* timeKey);
// The localised time left until the weekly tournament's deadline ("3 days").
std::string tournamentCountdownText();

// A player's picture: the placeholder frame now, the picture at address once it arrives.
engine::RefPtr<engine::Sprite> createPlayerPicture(ScaleSpriteTypes kind, const std::string& address,
                                                   const std::string& placeholderFrame, engine::TableView* table,
                                                   int row);
// Its answer, if one is still on the way, is dropped from now on.
void stopPlayerPicture(engine::Sprite* picture);

// Downloads a picture into fileName of the writable folder; when it arrives and decodes,
// versionKey gets version (flushed).
void downloadPicture(const std::string& address, const std::string& fileName, const char* versionKey, int version);

}  // namespace social_bridge
