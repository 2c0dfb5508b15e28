#pragma once

#include <memory>

class MainMono;
class SingleLevelHandle;

// CustomsHandle: the level flow: which level is played, entering it, the next one, restarting
// and leaving.
class CustomsHandle {
public:
    explicit CustomsHandle(MainMono* com);
    ~CustomsHandle();

    // The level of the run as stored in "CurLevel"; a value that names no row of the level table
    // (a hand-edited file) reads as 0, with a warning, and the file keeps it.
    static int CurLevel();

    void Init();
    void EnterGame();
    void EnterNext();
    void RestartGame();
    void ExitGame();

    std::unique_ptr<SingleLevelHandle> SLH;
    MainMono* Com = nullptr;
};
