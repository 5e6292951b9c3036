package com.glintra.test;

import com.glintra.app.GlintraActivity;
import com.glintra.share.ShareController;
import com.glintra.utility.UtilityTool;

import java.io.File;
import java.nio.file.Files;
import java.util.Arrays;

/**
 * Loads the game library into this JVM, as the activity does on a phone, and checks each
 * bridge call end to end against the test doubles of the app's Java classes.
 * Arguments: the Resources folder. Exit status 1 on the first failed check.
 */
public final class BridgeTest {
    private static final String TEXT = "()Ljava/lang/String;";
    private static final String BOOL = "()Z";
    private static final String VOID = "()V";
    private static int checks = 0;

    private static void check(boolean ok, String what) {
        checks++;
        if (!ok) {
            System.err.println("FAILED: " + what);
            System.exit(1);
        }
    }

    private static void equal(Object actual, Object expected, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("glintra");
        System.loadLibrary("glintra_jvm_probe");

        // Texts: non-ASCII (beyond U+FFFF too), null, a throwing method, a missing one, a wrong signature.
        equal(BridgeProbe.getString("getPlatformVersion", TEXT), UtilityTool.PLATFORM_VERSION, "non-ASCII text");
        equal(BridgeProbe.getString("getAppVersion", TEXT), "", "null text");
        equal(BridgeProbe.getString("getChannel", TEXT), "", "throwing method");
        equal(BridgeProbe.getString("getNickname", TEXT), "", "missing method");
        equal(BridgeProbe.getString("isNetworkConnected", TEXT), "", "boolean method asked for text");
        equal(BridgeProbe.getString("getPlatformVersion", BOOL), "", "text asked as boolean signature");

        // Booleans: true and false as Java answers them; missing and throwing answer true.
        UtilityTool.network = true;
        equal(BridgeProbe.getBool("isNetworkConnected", BOOL), true, "network up");
        UtilityTool.network = false;
        equal(BridgeProbe.getBool("isNetworkConnected", BOOL), false, "network down");
        equal(BridgeProbe.getBool("rateApp", BOOL), true, "missing boolean method");
        equal(BridgeProbe.getBool("failingCheck", BOOL), true, "throwing boolean method");

        // Calls without a result.
        BridgeProbe.launch("openFeedback", VOID);
        equal(UtilityTool.feedbackOpened, 1, "openFeedback ran");
        BridgeProbe.launch("openTheDoor", VOID);
        BridgeProbe.launch("failingLaunch", VOID);
        BridgeProbe.launch("getPlatformVersion", TEXT);  // a result is dropped, nothing else
        equal(UtilityTool.feedbackOpened, 1, "missing and throwing calls do nothing");

        // From native threads the JVM has never seen (attached, then detached when they end).
        for (int i = 0; i < 20; i++) {
            equal(BridgeProbe.getStringOnNewThread("getPlatformVersion", TEXT), UtilityTool.PLATFORM_VERSION,
                  "text from a second thread");
            UtilityTool.network = (i % 2) == 0;
            equal(BridgeProbe.getBoolOnNewThread("isNetworkConnected", BOOL), UtilityTool.network,
                  "boolean from a second thread");
            equal(BridgeProbe.getStringOnNewThread("getChannel", TEXT), "", "throwing method on a second thread");
            BridgeProbe.launchOnNewThread("openFeedback", VOID);
        }
        equal(UtilityTool.feedbackOpened, 21, "openFeedback from second threads");

        // Many calls within one native call: every local reference is freed (-Xcheck:jni reports leaks).
        equal(BridgeProbe.countSameAnswers("getPlatformVersion", TEXT, 5000), 5000, "many calls in one native call");

        // The writable folder is the one the Java side reports, with its final slash.
        File data = Files.createTempDirectory("glintra-jvm-").toFile();
        UtilityTool.writablePath = data.getAbsolutePath();
        equal(BridgeProbe.writablePath(), data.getAbsolutePath() + "/", "writable folder from Java");
        UtilityTool.writablePath = data.getAbsolutePath() + "/";
        equal(BridgeProbe.writablePath(), data.getAbsolutePath() + "/", "writable folder with its slash");

        // rateApp is missing: nothing opened, so the game shows its note.
        String note = BridgeProbe.rateThisAppNote(args[0], data.getAbsolutePath());
        String expected = BridgeProbe.localized("CouldNotFoundMarket");
        check(!expected.equals("CouldNotFoundMarket"), "the strings file was read");
        equal(note, expected, "a missing rateApp shows the note");

        // Sharing: the configuration reaches the controller, the results come back in order.
        String title = "Glintra — 星 \uD83C\uDF1F";
        String results = BridgeProbe.share(0, title, "Score 12 345 ✓", "https://example.com/g", BridgeTest::joinAnswer);
        equal(results, "-1:100:;0:200:posted ✓;", "share results");
        equal(ShareController.lastShare,
              "0|2|" + title + "|Score 12 345 ✓|/data/files/ShareScoreImage.jpg|https://example.com/g", "share arguments");
        equal(Arrays.toString(ShareController.platforms), "[0, 4, 3, 1, 2]", "platform list");
        equal(ShareController.appKey, "0123456789abcdef01234567", "vendor key");
        equal(ShareController.ssoUrl, "0 https://sns.example.com/sina2/callback", "sign-on address");
        equal(ShareController.qq, "1100000000 qqKeyAbCdEf12345", "QQ credentials");
        equal(ShareController.targetUrl, "https://example.com/g", "link");
        equal(BridgeProbe.share(3, "", "", "", BridgeTest::joinAnswer), "-1:100:;3:404:not installed;", "failed share");
        equal(BridgeProbe.share(99, "", "", "", () -> {}), "99:0:;", "controller that throws");

        // The activity's pause, resume and back key reach the game's thread once it runs.
        GlintraActivity.nativeOnPause();  // before the game runs: dropped
        BridgeProbe.startGame();
        GlintraActivity.nativeOnPause();
        GlintraActivity.nativeOnResume();
        GlintraActivity.nativeOnBackPressed();
        equal(BridgeProbe.stopGame(), "1 1 1", "activity events (background foreground back)");

        System.out.println("JVM bridge test: " + checks + " checks passed");
    }

    private static void joinAnswer() {
        try {
            ShareController.answer.join();
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
    }
}
