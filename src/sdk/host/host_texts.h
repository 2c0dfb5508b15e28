#pragma once

#include <filesystem>
#include <string>

// What the SDK host's screens say. Every sentence is true of this desktop build.
namespace sdk_host::texts {

struct Page {
    std::string title;
    std::string body;
};

Page PrivacyPolicy(const std::filesystem::path& dataDir);
Page UserAgreement();
Page Feedback(const std::filesystem::path& dataDir);

inline constexpr const char* kAdvertBadge = "广告";
inline constexpr const char* kAdvertSpace = "广告位";
inline constexpr const char* kInterstitialSpace = "插屏广告位";
inline constexpr const char* kNativeInterstitialSpace = "原生插屏广告位";
inline constexpr const char* kRewardTitle = "模拟激励视频";
inline constexpr const char* kRewardBody =
    "桌面版不会加载真实广告，也不会联网。\nA simulated rewarded video: no real advert, no network.";
inline constexpr const char* kRewardReady = "可以领取奖励了";
inline constexpr const char* kClaim = "领取奖励";
inline constexpr const char* kClose = "关闭";
inline constexpr const char* kSkip = "跳过";
inline constexpr const char* kExitQuestion = "退出游戏？";
inline constexpr const char* kExitYes = "退出";
inline constexpr const char* kExitNo = "取消";
inline constexpr const char* kSave = "保存";
inline constexpr const char* kFeedbackPlaceholder = "在这里写下你的意见…";
inline constexpr const char* kFeedbackSaved = "谢谢！意见已保存到数据文件夹的 feedback.txt";
inline constexpr const char* kFeedbackEmpty = "请先写下你的意见";
inline constexpr const char* kFeedbackNotSaved = "无法写入数据文件夹，意见没有保存";
inline constexpr const char* kNoStore = "桌面版没有应用商店，无法评分";
inline constexpr const char* kNoGameCorner = "当前渠道没有游戏专区";

std::string RewardCountdown(int seconds);

} // namespace sdk_host::texts
