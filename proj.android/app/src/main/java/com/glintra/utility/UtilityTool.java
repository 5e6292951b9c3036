package com.glintra.utility;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.net.ConnectivityManager;
import android.net.Network;
import android.net.NetworkCapabilities;
import android.net.Uri;
import android.os.Build;

/**
 * The Java side of the game's bridge. The native game library calls these static methods
 * without arguments through JNI, from its own thread; each one answers from the running activity.
 */
public final class UtilityTool {
    private static Activity sActivity;

    private UtilityTool() {}

    /** Called once by the game's activity when it is created. */
    public static void init(Activity activity) {
        sActivity = activity;
    }

    /** "()Ljava/lang/String;" The operating-system version, for example "13". */
    public static String getPlatformVersion() {
        return Build.VERSION.RELEASE;
    }

    /** "()Ljava/lang/String;" The application's version name. */
    public static String getAppVersion() {
        Context c = sActivity;
        if (c == null) return "";
        try {
            PackageInfo info = c.getPackageManager().getPackageInfo(c.getPackageName(), 0);
            return info.versionName != null ? info.versionName : "";
        } catch (PackageManager.NameNotFoundException e) {
            return "";
        }
    }

    /** "()Ljava/lang/String;" The distribution channel, from the manifest's meta-data. */
    public static String getChannel() {
        Context c = sActivity;
        if (c == null) return "";
        try {
            android.content.pm.ApplicationInfo ai = c.getPackageManager()
                    .getApplicationInfo(c.getPackageName(), PackageManager.GET_META_DATA);
            Object v = ai.metaData != null ? ai.metaData.get("GLINTRA_CHANNEL") : null;
            return v != null ? v.toString() : "";
        } catch (PackageManager.NameNotFoundException e) {
            return "";
        }
    }

    /** "()Ljava/lang/String;" The application's files folder, where the game keeps its settings and pictures. */
    public static String getWritablePath() {
        Context c = sActivity;
        if (c == null) return "";
        return c.getFilesDir().getAbsolutePath() + "/";
    }

    /** "()Z" True while a network is available. */
    public static boolean isNetworkConnected() {
        Context c = sActivity;
        if (c == null) return true;
        ConnectivityManager cm = (ConnectivityManager) c.getSystemService(Context.CONNECTIVITY_SERVICE);
        if (cm == null) return true;
        Network n = cm.getActiveNetwork();
        if (n == null) return false;
        NetworkCapabilities caps = cm.getNetworkCapabilities(n);
        return caps != null && caps.hasCapability(NetworkCapabilities.NET_CAPABILITY_INTERNET);
    }

    /** "()Z" Opens the store page of the game; true when one could be opened. */
    public static boolean rateApp() {
        final Activity a = sActivity;
        if (a == null) return false;
        Intent market = new Intent(Intent.ACTION_VIEW, Uri.parse("market://details?id=" + a.getPackageName()));
        market.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
        try {
            a.startActivity(market);
            return true;
        } catch (ActivityNotFoundException e) {
            return false;
        }
    }

    /** "()V" Opens a mail to the maker, for feedback. */
    public static void openFeedback() {
        final Activity a = sActivity;
        if (a == null) return;
        Intent mail = new Intent(Intent.ACTION_SENDTO, Uri.parse("mailto:"));
        mail.putExtra(Intent.EXTRA_SUBJECT, "Glintra " + getAppVersion());
        mail.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
        try {
            a.startActivity(mail);
        } catch (ActivityNotFoundException e) {
            // No mail application: nothing to open.
        }
    }
}
