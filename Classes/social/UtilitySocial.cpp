/*
 * Shows the service's notice for a place, or asks for one when none is ready, and gives its
 * opening and closing a sound.
 */
#include "social/UtilitySocial.h"

#include "ktplay/KTPlayC.h"
#include "sound/GameSoundManager.h"

namespace {

void interstitialNotificationCallback(const char*, KTInterstitialNotificationEvent event) {
    switch (event) {
    case kKTInterstitialNotificationWillAppear:
        GameSoundManager::getInstance()->playEffectEx("WindowsUpSound.caf.OGG", false, 1.0f, 0.0f, 0.25f);
        break;
    case kKTInterstitialNotificationDidCancel:
    case kKTInterstitialNotificationDidFinish:
        // Cancelled and finished notices share this sound, at full gain against 0.25 for the
        // opening.
        GameSoundManager::getInstance()->playEffectEx("PubCloseAds.caf.OGG", false, 1.0f, 0.0f, 1.0f);
        break;
    default: break;  // a request's answer makes no sound
    }
}

}  // namespace

void UtilityTool::checkToDisplayInterstitialByKTPlay(const std::string& place) {
    // Nothing is shown by this branch itself; it passes the same call-back, which stays silent for
    // events other than the three above.
    if (KTPlayC::hasInterstitialNotification(place)) KTPlayC::showInterstitialNotification(place, interstitialNotificationCallback);
    else KTPlayC::requestInterstitialNotification(place, interstitialNotificationCallback);
}
