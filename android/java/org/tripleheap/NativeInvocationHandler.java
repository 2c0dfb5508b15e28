package org.tripleheap;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

/**
 * The handler of every Java proxy that the game's C++ listeners stand behind (the SDK's
 * RewardListener). Each call goes to the native side with the proxy's id; the native side
 * answers toString, hashCode and equals at once and hands every other call to the game's
 * main thread, so the listener's methods return nothing.
 */
public final class NativeInvocationHandler implements InvocationHandler {
    private final long id;

    public NativeInvocationHandler(long id) {
        this.id = id;
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        return invoke(id, proxy, method.getName(), args);
    }

    // The SDK has let the proxy go: the game's listener behind it may go too.
    @Override
    @SuppressWarnings({"deprecation", "removal"})
    protected void finalize() {
        release(id);
    }

    private static native Object invoke(long id, Object proxy, String method, Object[] args);

    private static native void release(long id);
}
