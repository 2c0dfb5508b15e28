#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/callback.h"

class MainMono;
class GoldHandle;

using MyMoneyChange = engine::Delegate<const std::string&>;
using MyParameter1Change = engine::Delegate<int>;
using MyParameter2Change = engine::Delegate<int>;

// The wallet: the three skill counters (money for "back", parameter 1 for "find", parameter 2
// for "disrupt"), the best value, and the listeners told of every change.
class DataManager {
public:
    static DataManager& Instance();
    DataManager();
    ~DataManager();

    void Init();

    int GetGold() const;
    int GetParameter1() const;
    int GetParameter2() const;
    std::string GetStrGold() const;

    // Earn (n >= 0) or spend (n < 0); a spend that would go below 0 is refused with false.
    bool IncomeExpensesMoney(int n);
    bool IncomeExpensesParameter1(int n);
    bool IncomeExpensesParameter2(int n);

    void RegisterMoneyChange(const MyMoneyChange& handler);
    void UnregisterMoneyChange(const MyMoneyChange& handler);
    void RegisterParameter1Change(const MyParameter1Change& handler);
    void UnregisterParameter1Change(const MyParameter1Change& handler);
    void RegisterParameter2Change(const MyParameter2Change& handler);
    void UnregisterParameter2Change(const MyParameter2Change& handler);

    // Money as the counters show it: 1.5K, 0.5M, or the plain number.
    static std::string CountStringGold(int m);

    MainMono* Com = nullptr;
    std::unique_ptr<GoldHandle> GH;

private:
    // A listener, keyed by its identity, to the delegate registered in the multicast list.
    template <class... Args>
    using ListenerMap = std::unordered_map<engine::Delegate<Args...>, engine::Delegate<Args...>,
                                           engine::DelegateHash<Args...>>;

    // Made by Init; until then registrations are refused.
    engine::Event<const std::string&> m_MyMoneyChangeEvent;
    std::unique_ptr<ListenerMap<const std::string&>> m_dicMoneyChange;
    engine::Event<int> m_MyParameter1ChangeEvent;
    std::unique_ptr<ListenerMap<int>> m_dicParameter1Change;
    engine::Event<int> m_MyParameter2ChangeEvent;
    std::unique_ptr<ListenerMap<int>> m_dicParameter2Change;
};
