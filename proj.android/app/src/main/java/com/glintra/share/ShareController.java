package com.glintra.share;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;

import androidx.core.content.FileProvider;

import java.io.File;

/**
 * The share service's Java controller, called by the game library over JNI. It keeps the
 * vendor credentials and the platform list the game sets, and shares straight to one
 * network through that network's own application (Android's send intent). Results go back
 * through nativeOnShareResult: 100 when a share starts, 200 when the network's application
 * took it, 404 when that application is not installed.
 */
public final class ShareController {
    public static final int STATUS_STARTED = 100;
    public static final int STATUS_SUCCESS = 200;
    public static final int STATUS_NOT_INSTALLED = 404;
    /** Media kind of a share with a picture. */
    public static final int MEDIA_IMAGE = 2;

    private static Activity sActivity;
    private static String sAppKey = "";
    private static String sTargetUrl = "";
    private static int[] sPlatforms = new int[0];
    private static final String[] SSO_URLS = new String[32];
    private static String sQQAppId = "", sQQAppKey = "", sWeChatAppId = "", sWeChatSecret = "";

    private ShareController() {}

    /** Called once by the game's activity when it is created. */
    public static void init(Activity activity) {
        sActivity = activity;
    }

    public static synchronized void createService(String appKey) { sAppKey = appKey; }

    public static synchronized void setSsoRedirectUrl(int platform, String url) {
        if (platform >= 0 && platform < SSO_URLS.length) {
            SSO_URLS[platform] = url;
        }
    }

    public static synchronized void setQQAppIdAndKey(String appId, String appKey) {
        sQQAppId = appId;
        sQQAppKey = appKey;
    }

    public static synchronized void setWeChatAppIdAndSecret(String appId, String appSecret) {
        sWeChatAppId = appId;
        sWeChatSecret = appSecret;
    }

    public static synchronized void setTargetUrl(String url) { sTargetUrl = url; }

    public static synchronized void setPlatforms(int[] platforms) { sPlatforms = platforms.clone(); }

    /** The application that posts to a network, by the share SDK's platform number. */
    static String packageFor(int platform) {
        switch (platform) {
            case 0: return "com.sina.weibo";
            case 1:
            case 2: return "com.tencent.mm";
            case 3: return "com.tencent.mobileqq";
            case 4: return "com.qzone";
            case 11: return "com.facebook.katana";
            case 12: return "com.twitter.android";
            case 16: return "com.tencent.WBlog";
            default: return null;
        }
    }

    /** Shares on the UI thread; the result arrives through nativeOnShareResult. */
    public static void directShare(final int platform, final int mediaKind, final String title, final String text,
                                   final String imagePath, final String url, final long request) {
        final Activity a = sActivity;
        if (a == null) {
            nativeOnShareResult(request, platform, STATUS_NOT_INSTALLED, "no activity");
            return;
        }
        a.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                nativeOnShareResult(request, -1, STATUS_STARTED, "");
                Intent send = new Intent(Intent.ACTION_SEND);
                File picture = imagePath.isEmpty() ? null : new File(imagePath);
                if (mediaKind == MEDIA_IMAGE && picture != null && picture.isFile()) {
                    Uri uri = FileProvider.getUriForFile(a, a.getPackageName() + ".shares", picture);
                    send.setType("image/jpeg");
                    send.putExtra(Intent.EXTRA_STREAM, uri);
                    send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
                } else {
                    send.setType("text/plain");
                }
                if (!title.isEmpty()) send.putExtra(Intent.EXTRA_SUBJECT, title);
                String body = text.isEmpty() ? url : text;
                if (!body.isEmpty()) send.putExtra(Intent.EXTRA_TEXT, body);
                String pkg = packageFor(platform);
                if (pkg != null) send.setPackage(pkg);
                try {
                    a.startActivity(send);
                    nativeOnShareResult(request, platform, STATUS_SUCCESS, "");
                } catch (ActivityNotFoundException e) {
                    nativeOnShareResult(request, platform, STATUS_NOT_INSTALLED, "not installed");
                }
            }
        });
    }

    /** The game library's end of a result: (request, platform, status, message). */
    private static native void nativeOnShareResult(long request, int platform, int status, String message);
}
