package org.tripleheap.test;

import com.vexor.hostplayer.listen.RewardListener;
import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for the SDK's activity on a desktop Java VM: it answers the methods the game calls
 * by name as the desktop activity does, records each call, and answers a rewarded video from a
 * thread of its own, as the SDK does. With -Dstandin.print=true it prints each call as well.
 */
public class StandInActivity {
    public static StandInActivity currentActivity = new StandInActivity();

    private final List<String> calls = new ArrayList<>();
    private final boolean print = Boolean.getBoolean("standin.print");
    public volatile boolean adsAvailable = true;
    public volatile String platform = "desktop";

    private synchronized void record(String call) {
        calls.add(call);
        if (print) System.out.println("StandInActivity: " + call);
    }

    /** The calls so far, a line each, and forgets them. */
    public synchronized String takeCalls() {
        String out = String.join("\n", calls);
        calls.clear();
        return out;
    }

    public void ShowRewardVideoAd(RewardListener listener) throws InterruptedException {
        record("ShowRewardVideoAd(" + (listener == null ? "null" : "RewardListener") + ")");
        String answer = adsAvailable ? "success" : "none";
        // The SDK answers on its own thread; waiting for it keeps the test's order fixed.
        Thread sdk = new Thread(() -> listener.CallBack(answer), "sdk-answer");
        sdk.start();
        sdk.join();
    }

    public void ShowBannerAd() { record("ShowBannerAd()"); }
    public void ShowNativeBannerAd(int percentHeight) { record("ShowNativeBannerAd(" + percentHeight + ")"); }
    public void closeBannerAd() { record("closeBannerAd()"); }
    public void ShowInterstitialAd() { record("ShowInterstitialAd()"); }
    public void ShowNativeInterstitialAd() { record("ShowNativeInterstitialAd()"); }
    public void ShowSplashAd() { record("ShowSplashAd()"); }

    public void ShowNativeAd(int top, int left, int width, int height) {
        record("ShowNativeAd(" + top + "," + left + "," + width + "," + height + ")");
    }

    public void closeNativeAd() { record("closeNativeAd()"); }

    public boolean isReady() {
        record("isReady()");
        return adsAvailable;
    }

    public void showToast(String text) { record("showToast(" + text + ")"); }
    public void showPrivacyPolicy() { record("showPrivacyPolicy()"); }
    public void showUserAgreement() { record("showUserAgreement()"); }
    public void showFeedback() { record("showFeedback()"); }

    public String queryPlatform() {
        record("queryPlatform()");
        return platform;
    }

    public void jumpLeisureSubject() { record("jumpLeisureSubject()"); }
    public void ordinaryEvent(String key) { record("ordinaryEvent(" + key + ")"); }

    public int obtainBangsHeight() {
        record("obtainBangsHeight()");
        return 0; // no notch
    }

    public boolean openStoreReviewPage() {
        record("openStoreReviewPage()");
        return false; // no store
    }

    public String obtainGameControlConf(String key, String defValue) {
        record("obtainGameControlConf(" + key + "," + defValue + ")");
        return defValue;
    }

    // The rest of the value types a call can carry.
    public long later(long millis, int seconds) { return millis + seconds * 1000L; }
    public float half(float value) { return value / 2; }
    public double ratio(int a, int b) { return (double) a / b; }
    public void setAdsAvailable(boolean available) { adsAvailable = available; }
    public String echo(String text) { return text; }
    public String nothing() { return null; }
    public StandInActivity self() { return this; }
    public boolean same(StandInActivity other) { return other == this; }
    public String kind(Object value) { return value == null ? "null" : "object"; }
    public String kind(String value) { return "string"; }

    /** What the listener answers for Object's own methods. */
    public String objectMethods(RewardListener listener, RewardListener other) {
        return listener.toString() + "|" + (listener.hashCode() == listener.hashCode()) + "|"
                + listener.equals(listener) + "|" + listener.equals(other) + "|" + listener.equals(null);
    }

    public void fail() { throw new IllegalStateException("the stand-in fails on purpose"); }

    /** Live threads of this name. */
    public int threadsNamed(String name) {
        int n = 0;
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.getName().equals(name)) n++;
        return n;
    }

    /** Lets the VM collect what nothing holds, and run its finalisers. */
    public void collect() {
        System.gc();
        System.runFinalization();
    }
}
