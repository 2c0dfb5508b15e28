#pragma once

// Settings keys of the level flow (integers).
namespace level_keys {
// The level of the run being played: 0 or 1, 2 once both are won.
inline constexpr const char* kCurLevel = "CurLevel";
// The day of the month (1 to 31) on which the last run was started; on another day the next
// start begins a fresh run at level 0.
inline constexpr const char* kToDay = "ToDay";
// The full local date of that start, yyyymmdd; absent in data written before it was kept.
inline constexpr const char* kToDate = "ToDate";
// 1 once the back, find and disrupt skills and the fail panel's revive were used this run.
inline constexpr const char* kUserTips1 = "UserTips1";
inline constexpr const char* kUserTips2 = "UserTips2";
inline constexpr const char* kUserTips3 = "UserTips3";
inline constexpr const char* kUserTips4 = "UserTips4";
} // namespace level_keys
