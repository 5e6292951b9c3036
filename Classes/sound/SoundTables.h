#pragma once
// The game's sound files, in table order; callers play entries by index.
#include <vector>

enum SVSceneSoundGroupType : int {
    kSoundGroupMain = 0,
    kSoundGroupClassic = 1,
    kSoundGroupCombo = 2,
    kSoundGroupWheel = 3,
    kSoundGroupUpgrade = 4,
};

extern const char* const soundPubSourceGroup[15];
extern const char* const soundPlaySceneSourceGroup[25];
extern const char* const soundComboSceneSourceGroup[32];
extern const char* const soundWheelLayerSourceGroup[2];
extern const char* const soundUpgradeSourceGroup[3];

// What one group holds: the music it prepares (or null) and the effects it loads.
struct SoundGroupContents {
    const char* music = nullptr;
    std::vector<const char*> effects;
};

// chineseDevice picks the Chinese voice lines; other languages get the "_EN" ones.
SoundGroupContents soundGroupContents(int group, bool chineseDevice);
