#!/usr/bin/env bash
# Compiles the app's Java sources against the Android stand-ins, then runs the bridge test
# in a host JVM (with JNI checking on) against the game library built for the host.
# Usage: run_jvm_tests.sh SOURCE_DIR LIBRARY_DIR WORK_DIR JAVAC JAVA
set -euo pipefail
src=$1 libs=$2 work=$3 javac=$4 java=$5
rm -rf "$work" && mkdir -p "$work/app" "$work/test" "$work/launcher"

# 1. The app's own classes must compile (the stand-ins only give the platform's signatures).
"$javac" -Xlint:all -Werror --release 11 -d "$work/app" \
    $(find "$src/tests/jvm/android-stand-ins" "$src/proj.android/app/src/main/java" -name '*.java')

# 2. The test program with the doubles of the app's classes, which the game library calls.
"$javac" -Xlint:all -Werror --release 11 -d "$work/test" \
    $(find "$src/tests/jvm/doubles" "$src/tests/jvm/java" -name '*.java')
"$javac" -Xlint:all -Werror --release 11 -d "$work/launcher" $(find "$src/tests/jvm/launcher" -name '*.java')

status=0
# The test's classes live in a loader of their own, not on the class path (see IsolatedLauncher).
"$java" -Xcheck:jni -Djava.library.path="$libs" -cp "$work/launcher" com.glintra.test.IsolatedLauncher \
    "$work/test" "$src/Resources" \
    2> "$work/stderr.txt" || status=$?
cat "$work/stderr.txt" >&2
[ "$status" -eq 0 ] || exit "$status"
# -Xcheck:jni reports misuse (a call with an exception pending, leaked local references) as warnings.
if grep -q "WARNING" "$work/stderr.txt"; then
    echo "JNI checking reported warnings" >&2
    exit 1
fi
