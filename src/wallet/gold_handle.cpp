/*
 * Holds the wallet values in memory and writes a counter to the settings whenever a change is
 * accepted. Load comes first, since a change starts from the value in memory, not from the stored
 * one. The three public methods share one routine and differ only in the counter and key they
 * pass.
 */
#include "wallet/gold_handle.h"

#include <algorithm>
#include <limits>

#include "engine/engine.h"
#include "wallet/wallet_keys.h"

void GoldHandle::Load() {
    const engine::Settings& s = engine::settings();
    m_myMoney = s.GetInt(wallet_keys::kMyMoney);
    m_myBest = s.GetInt(wallet_keys::kMyBest);
    m_myParameter1 = s.GetInt(wallet_keys::kMyParameter1);
    m_myParameter2 = s.GetInt(wallet_keys::kMyParameter2);
}

bool GoldHandle::IncomeExpensesMoney(int n) {
    return IncomeExpenses(m_myMoney, wallet_keys::kMyMoney, n);
}
bool GoldHandle::IncomeExpensesParameter1(int n) {
    return IncomeExpenses(m_myParameter1, wallet_keys::kMyParameter1, n);
}
bool GoldHandle::IncomeExpensesParameter2(int n) {
    return IncomeExpenses(m_myParameter2, wallet_keys::kMyParameter2, n);
}

bool GoldHandle::IncomeExpenses(std::int32_t& counter, const char* key, int n) {
    // In 64 bits, so neither -INT_MIN nor a large earn wraps around.
    if (n < 0 && std::int64_t{counter} < -std::int64_t{n}) return false;
    // A spend cannot end below 0 here: 5 with -5 gives 0, while 5 with -6 has already been
    // refused.
    const std::int64_t next = std::int64_t{counter} + n;
    // An earn past the 32-bit maximum stops at 2147483647.
    counter =
        static_cast<std::int32_t>(std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max()));
    engine::settings().SetInt(key, counter);
    return true;
}
