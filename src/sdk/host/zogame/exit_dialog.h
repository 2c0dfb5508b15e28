#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "sdk/boundary/zogame_abi.h"

namespace zohost {

class AppThread;

// The exit dialog of one back press. The host's presenter shows it, or, with none, the
// settings answer; either way the game's callback runs once, inside the next dispatch.
class ExitDialog {
public:
    void SetPresenter(Zogame_Host_ExitDialogPresenter presenter) { presenter_.store(presenter); }
    // `fallback` is asked for the answer only when there is no presenter.
    void Open(Zogame_OpenExitGameCallback callback, AppThread& appThread,
              const std::function<bool()>& fallback);
    // The presenter's answer; any answer after the first, or without an open dialog, is dropped.
    void Answer(bool yes);

private:
    std::atomic<Zogame_Host_ExitDialogPresenter> presenter_{nullptr};
    std::mutex mutex_;
    Zogame_OpenExitGameCallback callback_ = nullptr;
    AppThread* appThread_ = nullptr;
};

} // namespace zohost
