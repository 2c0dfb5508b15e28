#pragma once

// Settings keys of the wallet (integers).
namespace wallet_keys {
inline constexpr const char* kMyMoney = "MyMoney";
inline constexpr const char* kMyBest = "MyBest";
inline constexpr const char* kMyParameter1 = "MyParameter1";
inline constexpr const char* kMyParameter2 = "MyParameter2";
} // namespace wallet_keys
