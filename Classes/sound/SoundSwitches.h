#pragma once
// The player's two sound switches, as the settings gears of the menu and the pause overlay
// flip them: the stored key, the sound manager and the music that is playing.

namespace sound_switches {

// Flips "kSoundCloseKey"; true when effects are off now. Flushes the settings.
bool switchSoundSetting();
// Flips "kMusicCloseKey"; true when music is off now. Switching on resumes paused music,
// or starts `fallbackMusic` (when given) if nothing was paused. Flushes the settings.
bool switchMusicSetting(const char* fallbackMusic);

}  // namespace sound_switches
