package com.vexor.hostplayer.listen;

/** A stand-in for the SDK's rewarded-video listener, as the game sees it. */
public interface RewardListener {
    void CallBack(String result);
}
