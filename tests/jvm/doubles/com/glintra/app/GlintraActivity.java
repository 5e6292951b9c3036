package com.glintra.app;

/** The test double of the activity: only its native methods, which the test calls itself. */
public final class GlintraActivity {
    private GlintraActivity() {}

    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native void nativeOnBackPressed();
}
