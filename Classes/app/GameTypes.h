#pragma once
// Enumerations shared by every screen of the game. Their values are stored in the
// settings and compared across screens, so they never change.

// Screens of the Combo chain; the same value names the screen being left and the screen entered.
enum ComboGameSceneTypes : int {
    kComboSceneMainMenu = 0,
    kComboSceneUpgrade = 1,
    // 2 is unused by the chain.
    kComboSceneUnlock = 3,
    kComboSceneMagicDiamond = 4,
    kComboSceneWheel = 5,
    kComboSceneRewardOffer = 6,
    kComboSceneShowcase = 7,
    kComboScenePlay = 8,
    kComboSceneGameOver = 9,
};

// Layout class of the screen, fixed at launch.
enum kScreenResolutionTypes : int {
    kScreenResolutionPhone = 0,
    kScreenResolutionPad = 1,
};

enum GameModeTypes : int {
    kGameModeClassic = 0,
    kGameModeCombo = 1,
};

enum CurrentCurrencyType : int {
    kCurrencySilver = 0,
    kCurrencyGolden = 1,
};

// Everything a bonus, reward or purchase can hand out. 1..8 are props whose stock is
// "kPower%dLocalSaveKey" with the value.
enum GamePropsTypes : int {
    kPropsClassicRocket = 1,
    kPropsClassicMagicStar = 2,
    kPropsClassicMagicStick = 3,
    kPropsComboBoom = 4,
    kPropsComboReverse = 5,
    kPropsComboColorSplash = 6,
    kPropsComboSuperMagnet = 7,
    kPropsComboMagicBall = 8,
    kPropsSilverCoins = 9,
    kPropsGoldenCoins = 10,
};

// The Classic props as the Classic screen numbers them (GamePropsTypes value minus 1).
enum ClassicPropsTypes : int {
    kClassicPropsRocket = 0,
    kClassicPropsMagicStar = 1,
    kClassicPropsMagicStick = 2,
};

// Kinds of downloaded pictures; each kind has its own fitting box (see ScreenMetrics.h).
enum ScaleSpriteTypes : int {
    kScaleSpriteOriginal = 0,         // shown at its own size
    kScaleSpriteClassicPlayer = 1,    // the player's picture on the Classic screen
    kScaleSpriteLeaderboardRow = 2,   // leaderboard row pictures
    kScaleSpriteShowcasePlayer = 3,   // the player's picture on the props showcase
    kScaleSpriteRankUpPlayer = 4,     // the player's picture on the new-record screen
    kScaleSpriteRankNeighbour = 5,    // the overtaken player's picture on the new-record screen
    kScaleSpriteUnscaled = 6,         // shown at its own size too
};

// How a tap on the Classic board acts ("kClassicClickModeKey").
enum ClassicClickModes : int {
    kClickModeUnset = 0,
    kClickModeSingle = 1,
    kClickModeDouble = 2,
};

// Star colours of the Classic board ("Star%d.png"); 0 is an empty cell.
enum starColorTags : int {
    kStarColorNone = 0,
    kStarColor1 = 1,
    kStarColor2 = 2,
    kStarColor3 = 3,
    kStarColor4 = 4,
    kStarColor5 = 5,
};
