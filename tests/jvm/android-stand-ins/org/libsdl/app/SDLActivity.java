package org.libsdl.app;

import android.app.Activity;

public class SDLActivity extends Activity {
    protected String[] getLibraries() { throw new UnsupportedOperationException(); }
    protected String[] getArguments() { throw new UnsupportedOperationException(); }
}
