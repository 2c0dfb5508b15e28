/*
 * Builds toasts, text pages, the feedback page and the exit dialog as named children of the layer
 * the caller hands in. Showing one first destroys the child of the same name, so a layer holds at
 * most one of each. Text pages and the feedback page share one frame, which reserves a strip at
 * the bottom for controls. Callbacks hold a Ref to their screen and close it through that, while
 * results travel back through the functions the caller passed. The exit dialog funnels its two
 * buttons and its destruction into a single answer.
 */
#include "sdk/host/dialog_screens.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/input_field.h"
#include "sdk/host/countdown.h"
#include "sdk/host/destroy_hook.h"
#include "sdk/host/ui_build.h"

namespace sdk_host::dialogs {
namespace {

using glm::vec2;

// Shared by the size estimate and the label, which must agree or the card no longer fits its text.
constexpr int kToastFontSize = 40;

// The back end shapes text, so the card is sized by a guess: a CJK character is about as
// wide as the font is tall, anything else about half of that.
vec2 ToastSize(const std::string& text) {
    // The lead byte of each UTF-8 character gives its length, and a sequence cut off at the end
    // merely ends the loop. Thirty CJK characters come to 1200 units, so two lines and a card of
    // 960 by 172; an empty text still gets one line and 340 by 116.
    float width = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += (length >= 3 ? 1.0f : 0.55f) * kToastFontSize;
        i += length;
    }
    const float maxInner = 860.0f;
    const float lines = std::max(1.0f, std::ceil(width / maxInner));
    return vec2(std::clamp(width, 240.0f, maxInner) + 100.0f, 60.0f + lines * kToastFontSize * 1.4f);
}

void Close(const engine::Ref<engine::SceneObject>& screen) {
    if (screen) engine::world().Destroy(screen.get());
}

// `bodyBottom` is the height kept free below the text for buttons and input.
engine::SceneObject* Page(engine::SceneObject* layer, const texts::Page& page, float bodyBottom) {
    ui::DestroyChild(layer, kPage);
    engine::SceneObject* screen = ui::Stretch(layer, kPage);
    ui::Fill(screen, glm::vec4(0.98f, 0.97f, 0.95f, 1.0f));
    ui::Label(ui::Box(screen, "Title", vec2(0.5f, 1.0f), vec2(0.0f, -150.0f), vec2(960.0f, 110.0f)),
              page.title, 56, ui::kInk, engine::TextAnchor::MiddleCenter, true);
    engine::SceneObject* body = ui::Span(screen, "Body", vec2(0.0f), vec2(1.0f));
    auto* r = static_cast<engine::RectTransform*>(body->transform());
    // 70 from the sides, under the title, above what the page puts at its bottom.
    r->sizeDelta = vec2(-140.0f, -(260.0f + bodyBottom));
    // Shifts the shortened body so both margins come out right about a centred pivot: with 300 at
    // the bottom it is 560 shorter and 20 higher, which leaves 260 above and 300 below.
    r->anchoredPosition = vec2(0.0f, (bodyBottom - 260.0f) * 0.5f);
    ui::Label(body, page.body, 36, glm::vec4(0.30f, 0.27f, 0.25f, 1.0f), engine::TextAnchor::UpperLeft)
        ->lineSpacing = 1.3f;
    const engine::Ref<engine::SceneObject> self(screen);
    ui::AddButton(screen, "Close", texts::Get(texts::kClose), vec2(0.5f, 0.0f), vec2(0.0f, 150.0f),
                  vec2(420.0f, 130.0f), ui::kGrey, [self] { Close(self); });
    return screen;
}

std::string LocalTime() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local));
}

// True only when the whole entry was written and the file closed without error; a failure midway
// leaves the part already written in the file.
bool AppendFeedback(const std::filesystem::path& file, const std::string& text) {
    // Only for the player's eyes, never through a link left in its place, nor waiting on a pipe.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return false;
    const std::string entry = "--- " + LocalTime() + '\n' + text + "\n\n";
    const char* p = entry.data();
    std::size_t left = entry.size();
    while (left > 0) {
        // A write may take fewer bytes than asked, so the next one goes on from where it stopped.
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Close comes first in the condition so that the descriptor is released even after a short
    // write.
    return ::close(fd) == 0 && left == 0;
}

} // namespace

void ShowToast(engine::SceneObject* layer, const std::string& text) {
    // A new toast takes the place of the one showing, as on a phone.
    ui::DestroyChild(layer, kToast);
    engine::SceneObject* toast =
        ui::Box(layer, kToast, vec2(0.5f, 0.0f), vec2(0.0f, 330.0f), ToastSize(text));
    // Touches pass through the card to whatever lies beneath it.
    ui::Fill(toast, glm::vec4(0.10f, 0.10f, 0.12f, 0.88f), ui::kButtonPicture)->raycastTarget = false;
    // 40 from the sides, 20 from top and bottom: the card's height leaves a line its full
    // height. Past the guessed size, the text shrinks to fit.
    engine::SceneObject* label = ui::Stretch(toast, "Text", 20.0f);
    static_cast<engine::RectTransform*>(label->transform())->sizeDelta = vec2(-80.0f, -40.0f);
    ui::Label(label, text, kToastFontSize, ui::kWhite)->bestFit = true;
    const engine::Ref<engine::SceneObject> self(toast);
    toast->AddComponent<Countdown>()->Begin(kToastSeconds, nullptr, [self] { Close(self); });
    engine::log().Info("toast: " + text);
}

void ShowPage(engine::SceneObject* layer, const texts::Page& page) {
    Page(layer, page, 300.0f);
}

void ShowFeedback(engine::SceneObject* layer, const std::filesystem::path& dataDir,
                  std::function<void(const std::string&)> toast) {
    // The input box is centred at 490 and 320 high, so it reaches up to 650; 760 leaves a gap of
    // 110 below the text.
    engine::SceneObject* screen = Page(layer, texts::Feedback(dataDir), 760.0f);
    engine::SceneObject* box =
        ui::Box(screen, "Input", vec2(0.5f, 0.0f), vec2(0.0f, 490.0f), vec2(940.0f, 320.0f));
    ui::Fill(box, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
    auto* field = box->AddComponent<engine::InputField>();
    field->placeholder = texts::Get(texts::kFeedbackPlaceholder);
    field->characterLimit = 2000;
    engine::Text* shown =
        ui::Label(ui::Stretch(box, "Text", 24.0f), "", 38, ui::kInk, engine::TextAnchor::UpperLeft);
    field->SetTextComponent(shown);

    // The close button moves aside for the save button.
    if (engine::SceneObject* close = screen->FindChild("Close"))
        static_cast<engine::RectTransform*>(close->transform())->anchoredPosition = vec2(230.0f, 150.0f);
    const engine::Ref<engine::SceneObject> self(screen);
    const engine::Ref<engine::InputField> input(field);
    // Save covers -440 to -20 across and the moved close button 20 to 440, so they sit 40 apart.
    ui::AddButton(screen, "Save", texts::Get(texts::kSave), vec2(0.5f, 0.0f), vec2(-230.0f, 150.0f),
                  vec2(420.0f, 130.0f), ui::kGreen, [self, input, dataDir, toast = std::move(toast)] {
                      if (!input) return;
                      if (input->text().empty()) return toast(texts::Get(texts::kFeedbackEmpty));
                      // Without a data folder the path would be relative and land in the current
                      // folder, so that counts as not saved.
                      const bool saved =
                          !dataDir.empty() && AppendFeedback(dataDir / "feedback.txt", input->text());
                      toast(saved ? texts::Get(texts::kFeedbackSaved) : texts::Get(texts::kFeedbackNotSaved));
                      // After a failure the page stays open, so the typed text is still there for
                      // another try.
                      if (saved) Close(self);
                  });
}

void ShowExitDialog(engine::SceneObject* layer, std::function<void(bool)> answer) {
    // Replacing an open dialog destroys it, and its hook then tells the earlier caller no.
    ui::DestroyChild(layer, kExitDialog);
    engine::SceneObject* screen = ui::Stretch(layer, kExitDialog);
    ui::Fill(screen, ui::kBackdrop);
    engine::SceneObject* card = ui::Box(screen, "Card", vec2(0.5f), vec2(0.0f), vec2(820.0f, 560.0f));
    ui::Fill(card, ui::kWhite, ui::kPanelPicture);
    ui::Label(ui::Box(card, "Title", vec2(0.5f), vec2(0.0f, 110.0f), vec2(720.0f, 120.0f)),
              texts::Get(texts::kExitQuestion), 60, ui::kInk, engine::TextAnchor::MiddleCenter, true);
    // Shared, because both buttons and the destroy hook each hold their own copy of `once` and
    // must see the same flag.
    auto answered = std::make_shared<bool>(false);
    auto once = [answered, answer = std::move(answer)](bool yes) {
        // The flag is set before the call, so an `answer` that tears the dialog down cannot be
        // called a second time.
        if (*answered) return;
        *answered = true;
        answer(yes);
    };
    const engine::Ref<engine::SceneObject> self(screen);
    ui::AddButton(card, "Yes", texts::Get(texts::kExitYes), vec2(0.5f), vec2(-190.0f, -120.0f),
                  vec2(320.0f, 130.0f), ui::kRed, [once, self] {
                      // Must come before Close: destroying the screen runs the hook, whose no
                      // would otherwise count first.
                      once(true);
                      Close(self);
                  });
    ui::AddButton(card, "No", texts::Get(texts::kExitNo), vec2(0.5f), vec2(190.0f, -120.0f),
                  vec2(320.0f, 130.0f), ui::kGreen, [once, self] {
                      once(false);
                      Close(self);
                  });
    // Gone without a click (the game ended under it): the player stays, as a back press would.
    screen->AddComponent<DestroyHook>()->run = [once] { once(false); };
}

} // namespace sdk_host::dialogs
