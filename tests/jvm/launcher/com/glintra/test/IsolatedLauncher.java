package com.glintra.test;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;

/**
 * Runs the bridge test in a class loader of its own, as an Android app's classes are: the
 * JVM's system loader cannot see them, so a native thread finds them only through the
 * loader the game library keeps from JNI_OnLoad.
 * Arguments: the folder of the test's classes, then BridgeTest's own arguments.
 */
public final class IsolatedLauncher {
    private IsolatedLauncher() {}

    public static void main(String[] args) throws Exception {
        URL classes = new File(args[0]).toURI().toURL();
        try (URLClassLoader app = new URLClassLoader(new URL[] {classes}, ClassLoader.getPlatformClassLoader())) {
            Method main = app.loadClass("com.glintra.test.BridgeTest").getMethod("main", String[].class);
            main.invoke(null, (Object) Arrays.copyOfRange(args, 1, args.length));
        }
    }
}
