package android.content;

import android.content.pm.PackageManager;
import android.content.res.AssetManager;

import java.io.File;

public abstract class Context {
    public static final String CONNECTIVITY_SERVICE = "connectivity";

    public abstract PackageManager getPackageManager();
    public abstract String getPackageName();
    public abstract Object getSystemService(String name);
    public abstract File getFilesDir();
    public abstract File getNoBackupFilesDir();
    public abstract AssetManager getAssets();
    public abstract void startActivity(Intent intent);
}
