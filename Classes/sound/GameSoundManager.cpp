/*
 * Passes the game's sound requests to the engine's audio player, subject to two switches that are
 * read from the settings when the single instance is made. With effects off, playing and
 * controlling them stops here; with music off, a track is still started but paused at once. A
 * change of screen goes through prepareNextSceneSoundRes, which exchanges the loaded groups. The
 * setters only record a switch, so the caller has to pause or resume what is playing.
 */
#include "sound/GameSoundManager.h"

#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "engine/Application.h"
#include "engine/UserDefault.h"

namespace {
GameSoundManager* g_manager = nullptr;

bool chineseDevice() {
    engine::Application* app = engine::Application::getInstance();
    // Without an application object the answer is false, which selects the _EN voice files.
    return app && app->getCurrentLanguage() == engine::LanguageType::CHINESE;
}
}  // namespace

GameSoundManager* GameSoundManager::getInstance() {
    // After destroyInstance the next call builds a new manager, which reads both switches from the
    // settings again.
    if (!g_manager) {
        g_manager = new GameSoundManager();
        g_manager->retain();
    }
    return g_manager;
}

void GameSoundManager::destroyInstance() {
    if (g_manager) g_manager->release();
    g_manager = nullptr;
}

GameSoundManager::GameSoundManager() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    _soundClose = store->getBoolForKey(settings::kSoundCloseKey);
    _musicClose = store->getBoolForKey(settings::kMusicCloseKey);
    player()->setEffectsVolume(1.0f);
}

void GameSoundManager::preload(int group) {
    // The language is asked anew here and in unloadEffect. Both must get the same answer for a
    // group, or the voice files unloaded are not the ones that were loaded.
    SoundGroupContents g = soundGroupContents(group, chineseDevice());
    if (g.music) player()->preloadBackgroundMusic(g.music);
    for (const char* file : g.effects) player()->preloadEffect(file);
}

void GameSoundManager::unloadEffect(int group) {
    if (group == kSoundGroupMain) return;
    for (const char* file : soundGroupContents(group, chineseDevice()).effects) player()->unloadEffect(file);
}

void GameSoundManager::prepareNextSceneSoundRes(SVSceneSoundGroupType from, SVSceneSoundGroupType to) {
    stopBackgroundMusic();
    // Unloading comes first: if from and to are the same group, the other order would throw out
    // the files just loaded.
    unloadEffect(from);
    preload(to);
}

int GameSoundManager::playEffectEx(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (_soundClose) return -1;
    return static_cast<int>(player()->playEffect(file, loop, pitch, pan, gain));
}

void GameSoundManager::pauseEffect(int id) {
    // The test on id keeps the -1 that playEffectEx returns with sound off away from the player.
    if (!_soundClose && id > 0) player()->pauseEffect(unsigned(id));
}
void GameSoundManager::resumeEffect(int id) {
    if (!_soundClose && id > 0) player()->resumeEffect(unsigned(id));
}
void GameSoundManager::stopEffect(int id) {
    if (!_soundClose && id > 0) player()->stopEffect(unsigned(id));
}
void GameSoundManager::pauseAllEffect() {
    if (!_soundClose) player()->pauseAllEffects();
}
void GameSoundManager::resumeAllEffect() {
    if (!_soundClose) player()->resumeAllEffects();
}
void GameSoundManager::stopAllEffect() {
    // This does nothing once _soundClose is set, so running effects have to be stopped before the
    // switch is turned.
    if (!_soundClose) player()->stopAllEffects();
}

void GameSoundManager::playBackgroundMusic(const std::string& file) {
    player()->playBackgroundMusic(file, true);
    // Paused rather than not started: switching music on later only resumes it.
    if (_musicClose) player()->pauseBackgroundMusic();
}

// The music calls from here to stopBackgroundMusic do not look at _musicClose; a caller that
// resumes music must check it first.
void GameSoundManager::setBackgroundMusicVolumn(float volume) { player()->setBackgroundMusicVolume(volume); }
float GameSoundManager::getBackgroundMusicVolumn() const { return player()->getBackgroundMusicVolume(); }
bool GameSoundManager::isBackgroundMusicPlay() const { return player()->isBackgroundMusicPlaying(); }
void GameSoundManager::pauseBackgroundMusic() { player()->pauseBackgroundMusic(); }
void GameSoundManager::resumeBackgroundMusic() { player()->resumeBackgroundMusic(); }
void GameSoundManager::stopBackgroundMusic() { player()->stopBackgroundMusic(false); }

void GameSoundManager::setSoundClose(bool off) {
    _soundClose = off;
    UtilityTool::setUserDefaultBoolForKey(settings::kSoundCloseKey, off);
}

void GameSoundManager::setMusicClose(bool off) {
    _musicClose = off;
    UtilityTool::setUserDefaultBoolForKey(settings::kMusicCloseKey, off);
}
