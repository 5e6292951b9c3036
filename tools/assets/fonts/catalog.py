"""Every bitmap font of the game: its look, its pixel size (in design points of the
640-wide layout) and what it shows.

kind "digits": the digits and number signs (plus the characters of `keys`, texts that
the same label shows in place of a number).
kind "text": every character of every strings file plus the base repertoire. A title
font shows just the texts of `keys`: their characters (and the base repertoire) get the
full size, and the rest are kept at SPARE_SCALE of it, only so that an unexpected text
never shows holes. An open font (open_=True) shows texts of many kinds (dialog messages,
tips, help, configuration texts) and holds everything at full size; its `keys` only say
what it is mostly used for.
"""
from .render import Style
from art import style as _palette

SPARE_SCALE = 0.5

# Number signs every digit font carries.
DIGIT_SIGNS = "0123456789 +-\u00d7x:/,.%!?()#"

# ---- looks -----------------------------------------------------------------------
GOLD = Style([(0.0, "#fffbd6"), (0.42, "#ffe14a"), (1.0, "#ff9c00")],
             outline="#6b2c00", outline_width=0.085, inner="#fff2b0", inner_width=0.0,
             shadow="#2a1000a0", shadow_offset=0.06)
GOLD_BIG = Style([(0.0, "#fffde8"), (0.35, "#ffe65c"), (0.7, "#ffb300"), (1.0, "#ff8a00")],
                 outline="#5e2200", outline_width=0.07, inner="#fff6c8", inner_width=0.025,
                 shadow="#2a0e00b0", shadow_offset=0.05)
WHITE = Style([(0.0, "#ffffff"), (0.6, "#f5f5ff"), (1.0, "#cfdcff")],
              outline="#2e2470", outline_width=0.085, shadow="#12082ea0", shadow_offset=0.06)
WHITE_THIN = Style([(0.0, "#ffffff"), (1.0, "#e4ecff")],
                   outline="#2a2060", outline_width=0.065, shadow="#0c062080", shadow_offset=0.05)
PLAIN_WHITE = Style([(0.0, "#ffffff"), (1.0, "#f0f0f0")],
                    outline="#00000080", outline_width=0.05, shadow="#00000070", shadow_offset=0.05)
CYAN = Style([(0.0, "#effdff"), (0.45, "#86e8ff"), (1.0, "#2b97ff")],
             outline="#0b2a66", outline_width=0.085, shadow="#041030a0", shadow_offset=0.06)
PINK = Style([(0.0, "#fff0f8"), (0.45, "#ff9ccf"), (1.0, "#ff3f8e")],
             outline="#66083a", outline_width=0.085, shadow="#2a0418a0", shadow_offset=0.06)
GREEN = Style([(0.0, "#f4ffe0"), (0.45, "#b4f266"), (1.0, "#48bf1c")],
              outline="#164a06", outline_width=0.085, shadow="#061c02a0", shadow_offset=0.06)
ORANGE = Style([(0.0, "#fff3d0"), (0.45, "#ffb640"), (1.0, "#ff5a1e")],
               outline="#5a1200", outline_width=0.085, shadow="#240600a0", shadow_offset=0.06)
PURPLE = Style([(0.0, "#faf0ff"), (0.45, "#d9a4ff"), (1.0, "#9650ff")],
               outline="#32106a", outline_width=0.085, shadow="#12042aa0", shadow_offset=0.06)
CREAM = Style([(0.0, "#fffdf2"), (1.0, "#ffe9b8")],
              outline="#4a2a12", outline_width=0.07, shadow="#1a0a0080", shadow_offset=0.05)
SILVER = Style([(0.0, "#ffffff"), (0.5, "#e6ecf5"), (1.0, "#9eaabb")],
               outline="#2a3140", outline_width=0.085, shadow="#0a0e16a0", shadow_offset=0.06)
# Dark text for light dialogs and speech bubbles.
INK = Style([(0.0, "#5a3b2c"), (1.0, "#33201a")])
# The question dialog's message, light on the dark panel (the palette is the art's).
DIALOG_INK = Style([(0.0, _palette.DIALOG_TEXT[0]), (1.0, _palette.DIALOG_TEXT[1])],
                   outline=_palette.DIALOG_TEXT_OUTLINE, outline_width=0.07)
INK_BLUE = Style([(0.0, "#2d4a7a"), (1.0, "#1c2c4e")])


class FontRecipe:
    def __init__(self, name, kind, size, style, keys=(), extra="", open_=False):
        self.name = name
        self.open = open_
        self.kind = kind
        self.size = size
        self.style = style
        self.keys = tuple(keys)
        self.extra = extra


def D(name, size, style, extra="", keys=()):
    return FontRecipe(name, "digits", size, style, keys, extra)


def T(name, size, style, keys=()):
    return FontRecipe(name, "text", size, style, keys)


def OPEN(name, size, style, keys=()):
    return FontRecipe(name, "text", size, style, keys, open_=True)


FONTS = [
    # Numbers
    D("fonts/ComboScoreFont.fnt", 36, GOLD),
    D("fonts/LevelDigital.fnt", 26, WHITE),
    D("fonts/StarProgressDigital.fnt", 22, PINK),
    D("fonts/ScoreFlyingFont.fnt", 34, GOLD),
    D("fonts/GameOverDigital.fnt", 32, WHITE),
    D("fonts/BestScoreNumber.fnt", 28, CYAN),
    D("fonts/TargetScoreNumber.fnt", 28, GOLD),
    D("fonts/StageScoreFont.fnt", 46, GOLD),
    D("fonts/CountScoreDialogFont.fnt", 42, ORANGE),
    D("fonts/GameOverDialogScoreFont.fnt", 60, GOLD_BIG),
    D("fonts/WheelBonusText.fnt", 36, GOLD),
    D("fonts/TimeLabelFont.fnt", 36, CYAN),
    D("fonts/LeaderboardDigital.fnt", 34, ORANGE, keys=("RankNotAvailable",)),
    D("fonts/UpgradeLevelDigital.fnt", 96, GOLD_BIG),
    D("fonts/NewRecordNumber.fnt", 60, GOLD_BIG),
    D("fonts/RankUpFont.fnt", 40, GOLD),
    D("fonts/RankUpNumberFont.fnt", 32, GOLD),
    D("fonts/RankUpScoreFont.fnt", 26, WHITE),
    D("fonts/RankDownNumberFont.fnt", 32, SILVER),
    D("fonts/RankDownScoreFont.fnt", 26, WHITE_THIN),
    D("fonts/ShopDefaultFont.fnt", 28, WHITE, keys=("YourCoinsCount",)),
    D("fonts/CoinsNumberFont.fnt", 36, GOLD),
    D("fonts/LeaderboardScore.fnt", 28, WHITE),
    D("fonts/RewardOffPropsPriceFont.fnt", 36, GOLD, keys=("CoinsPriceText",)),
    D("fonts/RewardOffPropsInsteadFont.fnt", 26, SILVER, keys=("InsteadOfPrice",)),
    D("fonts/RewardOffPropsCountFont.fnt", 30, WHITE),
    D("fonts/ShareForBonusFont.fnt", 28, GREEN),
    D("fonts/ShareScoreFont.fnt", 56, GOLD_BIG, keys=("ShareScoreOnImage",)),

    # Texts
    OPEN("ScoreTipFont.fnt", 30, WHITE,
      ("RocketTopTipTitle", "FiveStarTopTipTitle", "FiveStarSameColorWarning",
       "CurrentStarGroupScore", "SoundOnTip", "SoundOffTip", "MusicOnTip", "MusicOffTip",
       "SingleModeOpen", "DoubleModeOpen", "BonusColorDialogTipTitle")),
    OPEN("BottomTipMessageFont.fnt", 24, WHITE_THIN,
      ("RocketBottomTipTitle", "HelpMessageAtClassic", "HelpMessageAtCombo")),
    T("fonts/ShowcaseTitleText.fnt", 38, GOLD,
      ("VelmoraShopTitle", "SelectPowersTitle", "RemovePowersTitle")),
    OPEN("fonts/ShowcasePowersText.fnt", 26, PLAIN_WHITE,
      ("ClassicPropsName%d", "PowerItemName%d", "UnlockAtLevel")),
    OPEN("fonts/ClassicBonusDescription.fnt", 20, CREAM, ("ClassicPropsDescription%d",)),
    OPEN("DialogButtonFont.fnt", 30, WHITE,
      ("WheelDoneMenuText", "NextStageTitle", "ClickMenuText", "DClickMenuText",
       "RetryStageTitle", "ReviveText", "BeginPlayText", "OkText", "DialogNoText",
       "DialogYesText", "BackTitle", "ContineButtonText", "PlayNowMenuText", "NextStepText",
       "LoginMenuText", "SkipLoginMenuText", "RewardOffBuy", "NextTime", "RateNow",
       "WheelIKnowText", "ShareButtonText")),
    T("StageTitleFont.fnt", 26, WHITE, ("StageTitleText",)),
    T("LevelInfoFont.fnt", 52, GOLD_BIG, ("StageTitleText",)),
    T("TargetInfoFont.fnt", 40, CYAN, ("TargetScoreText",)),
    OPEN("LeaderboardTipsText.fnt", 22, WHITE_THIN,
      ("LeaderboardTip%d", "LeaderboardTip1_day", "LeaderboardTip1_day1", "LeaderboardTip1_day2",
       "LeaderboardTip1_hour", "LeaderboardTip1_hour1", "LeaderboardTip1_hour2",
       "LeaderboardTip1_minute", "LeaderboardTip1_minute1", "LeaderboardTip1_minute2",
       "LeaderboardTip3_classic", "LeaderboardTip3_combo", "TestClickMode", "ClickModeText",
       "DClickModeText", "TestDoubleClickModeFirst", "TestDoubleClickModeSecond",
       "TestDoubleClickModeNotSelect", "ChooseClickMode", "ChooseClickModeFinish",
       "NotifyRankChange", "TipRankAtShowcase", "ProgressMessageText")),
    T("GameDialogInfoFont.fnt", 48, GOLD_BIG, ("GameWinTitle", "GameOverTitle", "GameOverScoreTitle")),
    T("GameOverDialogLevelFont.fnt", 32, WHITE, ("StageTitleText",)),
    T("GameOverDialogHighScoreFont.fnt", 28, WHITE, ("GameOverHightScoreTitle",)),
    T("BigNotificationText.fnt", 64, GOLD_BIG, ("ReadyText", "GoText", "TimeUpText")),
    OPEN("UnlockPropsTipFont.fnt", 24, INK,
      ("TutorialText%d", "PropsTutorialGuide%d", "PropsTutorialGuideEnd", "UnlockPropsTip%d",
       "MagicFireTutorial1", "MagicFireTutorial2", "WheelTotorialText")),
    T("MenuTextFont.fnt", 42, WHITE, ("ClassicMenuText", "ComboMenuText", "RankMenuText")),
    OPEN("fonts/BottomTextAtMainScene.fnt", 24, WHITE_THIN),
    T("fonts/UpgradeLevelDesText.fnt", 26, WHITE, ("YouHaveReachedLevel",)),
    T("fonts/RankUpTipFont.fnt", 28, WHITE, ("RankUpTitle", "RankUpTitle2", "RankIsTitle", "RankIsNumber")),
    T("UnlockPropsTitleFont.fnt", 34, PURPLE, ("UnlockPropsName%d", "UnlockNewPropsText")),
    T("fonts/ShopMenuText.fnt", 30, WHITE,
      ("ShopTopRightButtonText", "ShopTopRightButtonTextGolden", "ShopTopRightButtonTextSilver")),
    T("fonts/ShareSocialPlatform.fnt", 20, WHITE_THIN, ("ShareText%d",)),
    T("InviteFriendsFont.fnt", 26, WHITE,
      ("InviteFriendToGetMagicDiamond", "InviteFriendToGetMoreMagicDiamond",
       "CongratulationToInvite", "CongratulationToGetMoreMagicDiamond")),
    OPEN("fonts/ShareMessageFont.fnt", 26, WHITE,
      ("ShareHightScore", "ShareLevelUpText", "ShareBeatHighScore", "ShareBeatScore", "WithNickName")),
    OPEN("DialogMessageBlackFont.fnt", 26, DIALOG_INK, ()),
]
