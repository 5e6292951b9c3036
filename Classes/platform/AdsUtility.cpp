/*
 * Keeps one lazily created AdsUtility; after destroyInstance, the next getInstance builds another.
 */
#include "platform/AdsUtility.h"

namespace {
AdsUtility* g_ads = nullptr;
}

AdsUtility* AdsUtility::getInstance() {
    if (!g_ads) g_ads = new AdsUtility();
    return g_ads;
}

void AdsUtility::destroyInstance() {
    delete g_ads;
    g_ads = nullptr;
}
