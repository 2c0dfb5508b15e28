#pragma once

class MainMono;

// The level flow: which level is played, entering, the next one, restarting and leaving.
class CustomsHandle {
public:
    explicit CustomsHandle(MainMono* com) : Com(com) {}
    void Init() {}
    // The level flow arrives with the level life cycle; until then a level cannot be entered.
    void EnterGame() {}
    void EnterNext() {}
    void RestartGame() {}
    void ExitGame() {}

    MainMono* Com = nullptr;
};
