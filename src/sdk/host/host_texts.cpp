#include "sdk/host/host_texts.h"

namespace sdk_host::texts {
namespace {

std::string Folder(const std::filesystem::path& dataDir) {
    return dataDir.empty() ? std::string("（本次运行没有数据文件夹）") : dataDir.string();
}

} // namespace

Page PrivacyPolicy(const std::filesystem::path& dataDir) {
    return {
        "隐私政策",
        "本桌面版不收集任何个人信息，也不会发起任何网络请求。\n\n"
        "游戏只在本机的数据文件夹里保存：设置、游戏进度、本地排行榜，以及本地的日志和崩溃记录。"
        "这些文件不会被上传，删除数据文件夹即可清除全部数据。\n\n"
        "设置里“意见反馈”提交的标题和描述，只保存在数据文件夹的 feedback 文件夹里，每次一个小文件，"
        "最多保留最近的 100 份，不会被发送到任何地方。\n\n"
        "游戏里的广告都是本地的模拟画面，不会加载任何第三方内容。\n\n"
        "数据文件夹：" +
            Folder(dataDir) +
            "\n\nThis desktop build collects no personal data and makes no network request. It stores only "
            "settings, saved progress, local rankings and local log and crash files in its data folder; what "
            "the "
            "settings' feedback form submits is kept only in its feedback folder (the newest 100) and sent "
            "nowhere."};
}

Page UserAgreement() {
    return {"用户协议",
            "1、本桌面版供个人娱乐，没有账号、充值或任何付费内容。\n\n"
            "2、游戏里的广告和奖励视频都是本地模拟，观看不产生费用，也不会跳转到其他应用或网页。\n\n"
            "3、排行榜只保存在本机，不会与其他玩家比较或上传。\n\n"
            "4、游戏数据保存在本机的数据文件夹里，由你自己保管；删除它即清除进度。\n\n"
            "This desktop build has no accounts, purchases or online features; its adverts are local "
            "simulations and its rankings stay on this computer."};
}

Page Feedback(const std::filesystem::path& dataDir) {
    return {"意见反馈", "桌面版没有联网的反馈渠道。写下你的意见后点“保存”，它会追加到数据文件夹里的"
                        "feedback.txt，不会被发送到任何地方。\n\n数据文件夹：" +
                            Folder(dataDir) +
                            "\n\nFeedback is appended to feedback.txt in the data folder and sent nowhere."};
}

std::string RewardCountdown(int seconds) {
    return std::to_string(seconds) + " 秒后可领取奖励";
}

} // namespace sdk_host::texts
