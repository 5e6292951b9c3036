package com.glintra.app;

import android.os.Bundle;

import com.glintra.share.ShareController;
import com.glintra.utility.UtilityTool;

import org.libsdl.app.SDLActivity;

import java.io.IOException;

/**
 * The game's one activity. SDL's activity owns the window, the touch input and the game's
 * thread; this one loads the game library, hands it the unpacked resources and forwards
 * pause, resume and the back key.
 */
public class GlintraActivity extends SDLActivity {
    private String mResourceFolder = "";

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        UtilityTool.init(this);
        ShareController.init(this);
        try {
            mResourceFolder = AssetUnpacker.unpack(this);
        } catch (IOException e) {
            mResourceFolder = "";
        }
        super.onCreate(savedInstanceState);  // loads the libraries below and starts the game
    }

    /** SDL loads these in order; the last one holds SDL_main. */
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "glintra"};
    }

    /** SDL_main's arguments: the folder of the game's resources. */
    @Override
    protected String[] getArguments() {
        return new String[] {mResourceFolder};
    }

    @Override
    protected void onPause() {
        nativeOnPause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        nativeOnResume();
    }

    /** The game decides what the back key does (close a dialog, pause, ask to quit). */
    @Override
    public void onBackPressed() {
        nativeOnBackPressed();
    }

    private static native void nativeOnPause();
    private static native void nativeOnResume();
    private static native void nativeOnBackPressed();
}
