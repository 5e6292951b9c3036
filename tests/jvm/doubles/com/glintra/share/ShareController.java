package com.glintra.share;

/**
 * The test double of the share vendor's controller: records what the game sets and
 * answers each share from another Java thread, as the real one does from the UI thread.
 * Platform 3 is "not installed"; platform 99 makes directShare throw.
 */
public final class ShareController {
    public static volatile String appKey = "";
    public static volatile String targetUrl = "";
    public static volatile String qq = "";
    public static volatile String ssoUrl = "";
    public static volatile int[] platforms = new int[0];
    public static volatile String lastShare = "";
    public static volatile Thread answer;

    private ShareController() {}

    public static void createService(String key) { appKey = key; }
    public static void setSsoRedirectUrl(int platform, String url) { ssoUrl = platform + " " + url; }
    public static void setQQAppIdAndKey(String id, String key) { qq = id + " " + key; }
    public static void setWeChatAppIdAndSecret(String id, String secret) {}
    public static void setTargetUrl(String url) { targetUrl = url; }
    public static void setPlatforms(int[] list) { platforms = list.clone(); }

    public static void directShare(final int platform, int mediaKind, String title, String text, String imagePath,
                                   String url, final long request) {
        if (platform == 99) throw new IllegalArgumentException("no such platform");
        lastShare = platform + "|" + mediaKind + "|" + title + "|" + text + "|" + imagePath + "|" + url;
        answer = new Thread(() -> {
            nativeOnShareResult(request, -1, 100, "");
            if (platform == 3) nativeOnShareResult(request, platform, 404, "not installed");
            else nativeOnShareResult(request, platform, 200, "posted ✓");
            nativeOnShareResult(request, platform, 200, "a late repeat is dropped");
        });
        answer.start();
    }

    private static native void nativeOnShareResult(long request, int platform, int status, String message);
}
