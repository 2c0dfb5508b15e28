package org.tripleheap;

import android.app.Activity;
import android.os.Bundle;
import android.util.Log;
import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL2's, which runs the game's native library on a thread of its own.
 * It loads SDL's libraries, the device SDK's native libraries and the game, and makes the
 * object of the SDK's Java library that answers the game's calls by name; the game finds it
 * in currentActivity, as its bridge finds the engine player's activity.
 */
public class TripleHeapActivity extends SDLActivity {
    private static final String TAG = "TripleHeap";

    /** What the game's bridge object calls ("ShowRewardVideoAd", "showToast", ...). */
    public static volatile Object currentActivity;

    @Override
    protected String[] getLibraries() {
        // In this order: each after the ones it links against; "main" is the game.
        return new String[] {"c++_shared", "SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "zogame", "zosdk", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        currentActivity = makeSdkActivity(this);
    }

    /** Where the APK's native libraries are, the device SDK's among them; the game loads those. */
    public String nativeLibraryDir() {
        return getApplicationInfo().nativeLibraryDir;
    }

    @Override
    protected void onDestroy() {
        currentActivity = null;
        super.onDestroy();
    }

    /** The SDK's object for this activity, or the activity itself when the SDK has none. */
    private static Object makeSdkActivity(Activity activity) {
        try {
            return Class.forName(BuildConfig.SDK_ACTIVITY_CLASS).getConstructor(Activity.class).newInstance(activity);
        } catch (ReflectiveOperationException | LinkageError e) {
            // The game still runs; each of its SDK calls then logs a missing method.
            Log.e(TAG, "the device SDK's activity class " + BuildConfig.SDK_ACTIVITY_CLASS + " is missing", e);
            return activity;
        }
    }
}
