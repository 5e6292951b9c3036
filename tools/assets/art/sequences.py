"""Frame sequences and frames whose names the art chose (the game code uses the same names).

Written to frame_sequences.json on every run."""
import json
from collections import OrderedDict

from .recipes import classic, combo, toolkit


def table():
    seq = OrderedDict()
    seq['JumpHappyStarRes.plist'] = {'format': 'JumpHappyStar%d.png', 'first': 1, 'last': classic.HAPPY_FRAMES,
                                     'seconds_per_frame': 0.035, 'loop': False,
                                     'note': 'the jumping star of the passed-level dialog; same size as GameWinStar.png'}
    seq['SadStarAnimRes.plist'] = {'format': 'SadStar%d.png', 'first': 1, 'last': classic.SAD_FRAMES,
                                   'seconds_per_frame': 0.06, 'loop': True,
                                   'note': 'the crying star of the failed-level dialog; same size as GameOverStar.png'}
    seq['CircleJumpStarRes.plist'] = {'format': 'starbomb%d.png', 'first': 1, 'last': combo.STARBOMB_FRAMES,
                                      'seconds_per_frame': 0.017, 'loop': False}
    seq['ComboScenePubRes.plist'] = {'format': 'Fire%03d.png', 'first': 1, 'last': combo.FIRE_FRAMES,
                                     'seconds_per_frame': 0.06, 'loop': True, 'note': 'the flames of the fire walls'}
    seq['WaitDialogRes.plist'] = {'format': 'WaitAnim%d.png', 'first': 0, 'last': toolkit.SPINNER_FRAMES - 1,
                                  'seconds_per_frame': 0.05, 'loop': True}
    extra = OrderedDict()
    extra['PlaySceneBg.png'] = {'sheet': 'PlayScenePlatformRes.plist', 'use': 'the Classic background (640 x 1136)'}
    extra['AtomBgAtComboScene.png'] = {'sheet': 'ComboScenePubRes.plist', 'use': 'the tile of the Combo background (mirrored tiling)'}
    extra['TwinkleStarAtMainScene.png'] = {'sheet': 'MainSceneRes.plist', 'use': 'the twinkling stars of the main menu'}
    extra['ShineDotAtMainScene.png'] = {'sheet': 'MainSceneRes.plist', 'use': 'the shining dot of the main menu'}
    extra['HappyHole%d.png'] = {'sheet': 'CircleJumpStarRes.plist', 'range': [1, combo.HAPPY_HOLES],
                                'use': 'the pieces of the time-up halo burst'}
    extra['%dzhe.png'] = {'sheet': 'RewardOffRes.plist', 'range': [0, 10]}
    extra['BonusItemIcon%d.png'] = {'sheet': 'LeaderboardRes.plist', 'range': [0, 10],
                                    'use': '0..2 the Classic props (rocket, magic star, magic stick); 3..10 the prop numbers of the game'}
    return OrderedDict([('animations', seq), ('named_by_the_art', extra)])


def write_json(path):
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        json.dump(table(), f, indent=1, ensure_ascii=False)
        f.write('\n')
