"""Pictures that carry words: their texts in the ten languages and their frame names.

The strings files map a picture key to the frame name of the device language:
"<Key>_<lang>.png", or "<Key>%d_<lang>.png" for a key the game fills with a number.
The same names are written to localised_pictures.json for the strings generator.
"""
import json
from collections import OrderedDict

LANGS = ['en', 'zh', 'fr', 'it', 'ge', 'sp', 'ru', 'ko', 'jp', 'hu']

# key -> (has %d, {lang: text or [texts for 1..n]})
TEXTS = OrderedDict()


def _t(key, en, zh, fr, it, ge, sp, ru, ko, jp, hu, numbered=False):
    TEXTS[key] = (numbered, OrderedDict(zip(LANGS, [en, zh, fr, it, ge, sp, ru, ko, jp, hu])))


_t('TargetClearTitle', 'Target Clear!', '目标达成！', 'Objectif atteint !', 'Obiettivo raggiunto!', 'Ziel erreicht!',
   '¡Objetivo logrado!', 'Цель достигнута!', '목표 달성!', '目標達成！', 'Cél teljesítve!')
_t('RewardTitleTemplate',
   ['Good!', 'Great!', 'Excellent!', 'Unbelievable!'],
   ['不错！', '很棒！', '太精彩了！', '难以置信！'],
   ['Bien !', 'Super !', 'Excellent !', 'Incroyable !'],
   ['Bene!', 'Grande!', 'Eccellente!', 'Incredibile!'],
   ['Gut!', 'Super!', 'Exzellent!', 'Unglaublich!'],
   ['¡Bien!', '¡Genial!', '¡Excelente!', '¡Increíble!'],
   ['Хорошо!', 'Отлично!', 'Превосходно!', 'Невероятно!'],
   ['좋아요!', '멋져요!', '훌륭해요!', '믿을 수 없어요!'],
   ['いいね！', 'すごい！', 'すばらしい！', '信じられない！'],
   ['Jó!', 'Szuper!', 'Kiváló!', 'Hihetetlen!'], numbered=True)
_t('HighScoreTitle', 'High Score', '最高分', 'Record', 'Record', 'Rekord', 'Récord', 'Рекорд', '최고 점수',
   'ハイスコア', 'Rekord')
_t('TargetTitle', 'Target', '目标', 'Objectif', 'Obiettivo', 'Ziel', 'Objetivo', 'Цель', '목표', '目標', 'Cél')
_t('BonusScoreTitle', 'Bonus', '奖励分', 'Bonus', 'Bonus', 'Bonus', 'Bonificación', 'Бонус', '보너스', 'ボーナス',
   'Bónusz')
_t('RestStarTitle', 'Stars left', '剩余星星', 'Étoiles restantes', 'Stelle rimaste', 'Übrige Sterne',
   'Estrellas restantes', 'Осталось звёзд', '남은 별', '残りの星', 'Maradék csillag')
_t('ShareScoreTitle', 'Share', '分享', 'Partager', 'Condividi', 'Teilen', 'Compartir', 'Поделиться', '공유',
   'シェア', 'Megosztás')
# the title picture: the game's name with a line under it
_t('VelmoraTitleImage', 'Starlight Puzzle', '星光谜题', 'Puzzle des étoiles', 'Puzzle di stelle',
   'Sternenpuzzle', 'Puzle de estrellas', 'Звёздная головоломка', '별빛 퍼즐', '星あかりパズル', 'Csillagfény kirakó')
_t('VelmoraTitleImageMask', '', '', '', '', '', '', '', '', '', '')
_t('NewRecordText', 'New Record!', '新纪录！', 'Nouveau record !', 'Nuovo record!', 'Neuer Rekord!',
   '¡Nuevo récord!', 'Новый рекорд!', '신기록!', '新記録！', 'Új rekord!')
_t('UpgradeNowText', 'Level Up!', '升级啦！', 'Niveau supérieur !', 'Livello superiore!', 'Neues Level!',
   '¡Subes de nivel!', 'Новый уровень!', '레벨 업!', 'レベルアップ！', 'Szintlépés!')
_t('ShareToGetBonusTitle', 'Share for free coins', '分享领取免费金币', 'Partagez, gagnez des pièces',
   'Condividi e vinci monete', 'Teilen und Münzen holen', 'Comparte y gana monedas', 'Поделись и получи монеты',
   '공유하고 코인 받기', 'シェアしてコインをゲット', 'Ossz meg, és kapj érmét')
_t('ShareAppImage', 'Play Glintra with me!', '和我一起玩 Glintra！', 'Joue à Glintra avec moi !',
   'Gioca a Glintra con me!', 'Spiel Glintra mit mir!', '¡Juega a Glintra conmigo!', 'Играй в Glintra со мной!',
   '나와 함께 Glintra 하자!', 'いっしょにGlintraで遊ぼう！', 'Játssz velem Glintrát!')
_t('WheelBgImageName', 'Next free spin in', '下次免费转动', 'Tour gratuit dans', 'Giro gratis tra',
   'Gratis-Dreh in', 'Giro gratis en', 'Бесплатно через', '다음 무료 회전까지', '次の無料スピンまで',
   'Ingyenes pörgetés')
_t('InviteBySocial', 'Invite friends', '邀请好友', 'Inviter des amis', 'Invita gli amici', 'Freunde einladen',
   'Invitar amigos', 'Пригласить друзей', '친구 초대', '友だちを招待', 'Barátok meghívása')
_t('BackTitleAtAbout', 'Back', '返回', 'Retour', 'Indietro', 'Zurück', 'Volver', 'Назад', '뒤로', '戻る', 'Vissza')
_t('FeedbackTitleAtAbout', 'Feedback', '反馈', 'Avis', 'Feedback', 'Feedback', 'Opinión', 'Отзыв', '의견',
   'ご意見', 'Visszajelzés')
_t('MoreGameTitleAtAbout', 'More games', '更多游戏', 'Plus de jeux', 'Altri giochi', 'Mehr Spiele', 'Más juegos',
   'Ещё игры', '더 많은 게임', 'ほかのゲーム', 'További játékok')
_t('ShareAppTitleImage', 'Can you beat my score?', '你能超过我的分数吗？', 'Peux-tu battre mon score ?',
   'Batti il mio punteggio!', 'Schlägst du meine Punkte?', '¿Superas mi puntuación?', 'Побьёшь мой рекорд?',
   '내 점수를 이길 수 있어?', '私のスコアを超えられる？', 'Túlszárnyalsz engem?')
_t('QRCodeImage', 'Scan to play', '扫码来玩', 'Scanne pour jouer', 'Scansiona e gioca', 'Scannen und spielen',
   'Escanea y juega', 'Сканируй и играй', '스캔하고 플레이', 'スキャンして遊ぼう', 'Szkenneld be')
_t('ShareClassicModeName', 'Classic', '经典模式', 'Classique', 'Classica', 'Klassisch', 'Clásico', 'Классика',
   '클래식', 'クラシック', 'Klasszikus')
_t('ShareComboModeName', 'Combo', '连击模式', 'Combo', 'Combo', 'Combo', 'Combo', 'Комбо', '콤보', 'コンボ', 'Kombó')

# frame-name patterns for the strings files (%s = language code)
PATTERNS = OrderedDict((k, (k + '%%d_%s.png') if TEXTS[k][0] else (k + '_%s.png')) for k in TEXTS)


def frame_name(key, lang, n=None):
    if TEXTS[key][0]:
        return '%s%d_%s.png' % (key, n, lang)
    return '%s_%s.png' % (key, lang)


def text(key, lang, n=None):
    numbered, by_lang = TEXTS[key]
    v = by_lang[lang]
    return v[n - 1] if numbered else v


def frames(key, render):
    """{frame name: picture} for every language; render(text, lang) draws one picture."""
    out = OrderedDict()
    numbered, by_lang = TEXTS[key]
    for lang in LANGS:
        if numbered:
            for i, t in enumerate(by_lang[lang], 1):
                out[frame_name(key, lang, i)] = _flat(render(t, lang, i))
        else:
            out[frame_name(key, lang)] = _flat(render(by_lang[lang], lang, None))
    return out


def _flat(im):
    from .draw import posterize
    return posterize(im, 128)


def write_json(path):
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        json.dump(PATTERNS, f, indent=1, ensure_ascii=False)
        f.write('\n')
