package com.glintra.app;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The game reads its resources as files, so the APK's assets (the Resources folder) are
 * copied once per installation or update into a folder of the application, beside a marker
 * written last; an interrupted copy is done again at the next start.
 */
final class AssetUnpacker {
    private static final String[] FOLDERS = {"normal", "ipad", "en", "zh", "OggFiles"};

    private AssetUnpacker() {}

    /** The folder that holds the search-path folders. */
    static String unpack(Context context) throws IOException {
        File root = new File(context.getNoBackupFilesDir(), "Resources");
        File marker = new File(root, ".unpacked-" + installedAt(context));
        if (marker.exists()) return root.getAbsolutePath();
        deleteTree(root);
        if (!root.mkdirs() && !root.isDirectory()) throw new IOException("cannot create " + root);
        AssetManager assets = context.getAssets();
        for (String name : assets.list("")) {
            if (isSearchFolder(name)) {
                copyTree(assets, name, new File(root, name));
            } else if (name.endsWith(".png")) {
                copyFile(assets, name, new File(root, name));
            }
        }
        if (!marker.createNewFile()) throw new IOException("cannot mark " + root);
        return root.getAbsolutePath();
    }

    private static boolean isSearchFolder(String name) {
        for (String f : FOLDERS)
            if (f.equals(name)) return true;
        return false;
    }

    private static long installedAt(Context context) {
        try {
            PackageInfo info = context.getPackageManager().getPackageInfo(context.getPackageName(), 0);
            return info.lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            return 0;
        }
    }

    /** An asset folder lists its children; a file lists nothing. */
    private static void copyTree(AssetManager assets, String path, File target) throws IOException {
        String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            copyFile(assets, path, target);
            return;
        }
        if (!target.mkdirs() && !target.isDirectory()) throw new IOException("cannot create " + target);
        for (String child : children) copyTree(assets, path + "/" + child, new File(target, child));
    }

    private static void copyFile(AssetManager assets, String path, File target) throws IOException {
        byte[] buffer = new byte[64 * 1024];
        try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(target)) {
            for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
        }
    }

    private static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null)
            for (File c : children) deleteTree(c);
        f.delete();
    }
}
