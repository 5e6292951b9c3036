package com.glintra.utility;

/**
 * The test double of the app's bridge class: the same class path and signatures, with
 * answers the test sets. rateApp is left out on purpose (a phone without it must not
 * count as "store page opened"); failingCheck and failingLaunch throw.
 */
public final class UtilityTool {
    public static final String PLATFORM_VERSION = "Ünïcødé 星のかけら \uD83C\uDF1F Android 14";
    public static volatile boolean network = true;
    public static volatile int feedbackOpened = 0;
    public static volatile String writablePath = "";

    private UtilityTool() {}

    public static void init(Object activity) {}

    public static String getPlatformVersion() { return PLATFORM_VERSION; }

    /** Answers null: the game reads it as "". */
    public static String getAppVersion() { return null; }

    public static String getChannel() { throw new IllegalStateException("no channel on this phone"); }

    public static boolean isNetworkConnected() { return network; }

    public static void openFeedback() { feedbackOpened++; }

    public static String getWritablePath() { return writablePath; }

    public static boolean failingCheck() { throw new IllegalStateException("check failed"); }

    public static void failingLaunch() { throw new IllegalStateException("launch failed"); }
}
