/*
 * Holds the names of the sound files by kind of screen and picks from them the music and effects
 * of a group, which GameSoundManager then loads or unloads. Groups are cut out of the tables by
 * index, so a name's position matters: inserting or moving one shifts what the ranges in
 * soundGroupContents select.
 */
#include "sound/SoundTables.h"

// Index 3 is the music of the main group. Indexes 10 to 14 lie outside that group's ranges, so
// preloading it does not load them.
const char* const soundPubSourceGroup[15] = {
    "FireworksSound1.caf.OGG", "FireworksSound2.caf.OGG", "FireworksSound3.caf.OGG",
    "PositiveMainTitle.caf.OGG", "ButtonSound.caf.OGG", "WindowsSwipeSound.caf.OGG",
    "WindowsUpSound.caf.OGG", "ClimbingStairs.caf.OGG", "GoldenCoinsUseFX.caf.OGG",
    "SilverCoinsUseFX.caf.OGG", "NewMessageFX.caf.OGG", "GetMoreCoins.caf.OGG",
    "FreeBonusFX.caf.OGG", "SayHey.caf.OGG", "PubCloseAds.caf.OGG",
};

// Index 0 is the music. The reward voices stand twice, at 13 to 16 and with _EN at 17 to 20, and a
// device gets one set of four.
const char* const soundPlaySceneSourceGroup[25] = {
    "ClassicModeBgMusic.caf.OGG", "StarLoading.caf.OGG", "StarSelect.wav.OGG",
    "StarBoom.caf.OGG", "Missle.caf.OGG", "BombSoundEffect.caf.OGG",
    "Applause.caf.OGG", "TargetClear.caf.OGG", "BonusLineSound.caf.OGG",
    "GameOverAtClassic.caf.OGG", "MagicStarDownFX.caf.OGG", "MagicStarWindowPop.caf.OGG",
    "MagicStickFX.caf.OGG", "RewardVoice1.caf.OGG", "RewardVoice2.caf.OGG",
    "RewardVoice3.caf.OGG", "RewardVoice4.caf.OGG", "RewardVoice1_EN.caf.OGG",
    "RewardVoice2_EN.caf.OGG", "RewardVoice3_EN.caf.OGG", "RewardVoice4_EN.caf.OGG",
    "ChildrenCheers.caf.OGG", "ReviveFX.caf.OGG", "MagicStickWindFX.caf.OGG",
    "TutorialOverTipFX.caf.OGG",
};

// The two start calls are at 25 and 26, their _EN forms at 27 and 28. The last name, index 31, is
// not part of the combo group.
const char* const soundComboSceneSourceGroup[32] = {
    "VelmoraCombo0.caf.OGG", "VelmoraCombo1.caf.OGG", "VelmoraCombo2.caf.OGG",
    "VelmoraCombo3.caf.OGG", "VelmoraCombo4.caf.OGG", "VelmoraCombo5.caf.OGG",
    "VelmoraCombo6.caf.OGG", "VelmoraCombo7.caf.OGG", "VelmoraCombo8.caf.OGG",
    "VelmoraCombo9.caf.OGG", "VelmoraCombo10.caf.OGG", "VelmoraCombo11.caf.OGG",
    "DiamondLandingSound.caf.OGG", "FireSound.caf.OGG", "TimeBackFX.caf.OGG",
    "PopDiamondAtCombo.caf.OGG", "FlashLinePresent.caf.OGG", "FireBallDrop.caf.OGG",
    "BoomDiamondGroup.caf.OGG", "MagicColor.caf.OGG", "PropsItemUsingEffect.caf.OGG",
    "MagicBallSound.caf.OGG", "TimeUpSound.caf.OGG", "TimeUpPresent.caf.OGG",
    "StarCircleFX.caf.OGG", "ReadyFX.caf.OGG", "GoFX.caf.OGG",
    "ReadyFX_EN.caf.OGG", "GoFX_EN.caf.OGG", "MagicFeatureUnlockFX.caf.OGG",
    "ScoreCount.caf.OGG", "Motivating.caf.OGG",
};

const char* const soundWheelLayerSourceGroup[2] = {"WheelContactSound.caf.OGG", "WheelYouWin.caf.OGG"};

const char* const soundUpgradeSourceGroup[3] = {"NewFeatureUnlockFX.caf.OGG", "LevelUpFX.caf.OGG", "NewRecordFX.ogg"};

namespace {
// Both ends are included: 0 to 2 adds three names. Nothing checks last against the table's size,
// so it must stay below it.
void addRange(SoundGroupContents& g, const char* const* table, int first, int last) {
    for (int i = first; i <= last; ++i) g.effects.push_back(table[i]);
}
}  // namespace

SoundGroupContents soundGroupContents(int group, bool chinese) {
    SoundGroupContents g;
    switch (group) {
    case kSoundGroupMain:
        g.music = soundPubSourceGroup[3];
        addRange(g, soundPubSourceGroup, 0, 2);
        addRange(g, soundPubSourceGroup, 4, 9);
        break;
    case kSoundGroupClassic:
        g.music = soundPlaySceneSourceGroup[0];
        // 12 shared effects, 4 voices and 4 more shared ones make 20 for either language.
        addRange(g, soundPlaySceneSourceGroup, 1, 12);
        if (chinese) addRange(g, soundPlaySceneSourceGroup, 13, 16);
        else addRange(g, soundPlaySceneSourceGroup, 17, 20);
        addRange(g, soundPlaySceneSourceGroup, 21, 24);
        break;
    case kSoundGroupCombo:
        // This group names no music of its own; its effects come to 25 + 2 + 2 = 29.
        addRange(g, soundComboSceneSourceGroup, 0, 24);
        if (chinese) addRange(g, soundComboSceneSourceGroup, 25, 26);
        else addRange(g, soundComboSceneSourceGroup, 27, 28);
        addRange(g, soundComboSceneSourceGroup, 29, 30);
        break;
    case kSoundGroupWheel: addRange(g, soundWheelLayerSourceGroup, 0, 1); break;
    case kSoundGroupUpgrade: addRange(g, soundUpgradeSourceGroup, 0, 2); break;
    // An unknown group adds no effects, so unloading it does nothing.
    default: break;
    }
    return g;
}
