#pragma once

class MainMono;

// The wallet: the skill counters and their change events.
class DataManager {
public:
    static DataManager& Instance();
    void Init() {}

    MainMono* Com = nullptr;
};
