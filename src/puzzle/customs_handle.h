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

    void Init();
    void EnterGame();
    void EnterNext();
    void RestartGame();
    void ExitGame();

    std::unique_ptr<SingleLevelHandle> SLH;
    MainMono* Com = nullptr;
};
