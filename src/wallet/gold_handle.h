#pragma once

#include <cstdint>

// GoldHandle: the wallet's values, read from the settings store and written back key by key.
class GoldHandle {
public:
    // Reads the four keys; an absent key reads as 0.
    void Load();

    // Adds n (earn, n >= 0) or takes -n (spend) unless the counter holds less than -n; a
    // refused spend leaves the counter and its key alone. The key is written on success.
    bool IncomeExpensesMoney(int n);
    bool IncomeExpensesParameter1(int n);
    bool IncomeExpensesParameter2(int n);

    std::int32_t m_myMoney = 0;
    std::int32_t m_myBest = 0; // read only: the first-run mark and best value
    std::int32_t m_myParameter1 = 0;
    std::int32_t m_myParameter2 = 0;

private:
    static bool IncomeExpenses(std::int32_t& counter, const char* key, int n);
};
