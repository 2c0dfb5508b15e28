#include "sdk/host/zogame/exit_dialog.h"

#include "sdk/host/zogame/app_thread.h"
#include "sdk/host/zogame/library.h"

namespace zohost {
namespace {

// The presenter gets a plain C function; there is one dialog per library.
void AnswerFromPresenter(std::int32_t yes) {
    library().exitDialog.Answer(yes != 0);
}

} // namespace

void ExitDialog::Open(Zogame_OpenExitGameCallback callback, AppThread& appThread,
                      const std::function<bool()>& fallback) {
    if (!callback) return;
    {
        std::lock_guard lock(mutex_);
        const bool alreadyOpen = callback_ != nullptr;
        callback_ = callback;
        appThread_ = &appThread;
        // A second back press while the dialog shows is the same question.
        if (alreadyOpen) return;
    }
    // Outside the lock: a presenter may answer at once.
    if (Zogame_Host_ExitDialogPresenter presenter = presenter_.load())
        presenter(&AnswerFromPresenter);
    else
        Answer(fallback());
}

void ExitDialog::Answer(bool yes) {
    Zogame_OpenExitGameCallback callback = nullptr;
    AppThread* appThread = nullptr;
    {
        std::lock_guard lock(mutex_);
        callback = callback_;
        appThread = appThread_;
        callback_ = nullptr;
    }
    if (!callback || !appThread) return;
    appThread->Post([callback, yes] { callback(yes ? 1 : 0); });
}

} // namespace zohost
