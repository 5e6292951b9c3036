package android.app;

import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.os.Bundle;

import java.io.File;

public class Activity extends Context {
    protected void onCreate(Bundle savedInstanceState) { throw new UnsupportedOperationException(); }
    protected void onPause() { throw new UnsupportedOperationException(); }
    protected void onResume() { throw new UnsupportedOperationException(); }
    public void onBackPressed() { throw new UnsupportedOperationException(); }
    public final void runOnUiThread(Runnable action) { throw new UnsupportedOperationException(); }

    @Override public PackageManager getPackageManager() { throw new UnsupportedOperationException(); }
    @Override public String getPackageName() { throw new UnsupportedOperationException(); }
    @Override public Object getSystemService(String name) { throw new UnsupportedOperationException(); }
    @Override public File getFilesDir() { throw new UnsupportedOperationException(); }
    @Override public File getNoBackupFilesDir() { throw new UnsupportedOperationException(); }
    @Override public AssetManager getAssets() { throw new UnsupportedOperationException(); }
    @Override public void startActivity(Intent intent) { throw new UnsupportedOperationException(); }
}
