package com.glintra.test;

/** The test's way into the game library's bridge (tests/jvm/native/BridgeProbe.cpp). */
final class BridgeProbe {
    private BridgeProbe() {}

    static native String getString(String method, String signature);
    static native boolean getBool(String method, String signature);
    static native void launch(String method, String signature);
    static native String getStringOnNewThread(String method, String signature);
    static native boolean getBoolOnNewThread(String method, String signature);
    static native void launchOnNewThread(String method, String signature);
    static native int countSameAnswers(String method, String signature, int times);
    static native String writablePath();
    static native String rateThisAppNote(String resourceRoot, String dataDir);
    static native String localized(String key);
    static native void startGame();
    static native String stopGame();
    static native String share(int platform, String title, String text, String url, Runnable waitForAnswer);
}
