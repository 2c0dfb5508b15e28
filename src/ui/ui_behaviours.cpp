/*
 * Gives the engine's component registry one factory per behaviour class, so that a component can
 * be made from its type name alone.
 */
#include "ui/ui_behaviours.h"

#include <memory>

#include "engine/resources.h"
#include "ui/on_esc.h"
#include "ui/rota_my_self.h"
#include "ui/rotate_by_self.h"
#include "ui/scroll_tip_txt.h"
#include "ui/test_box.h"
#include "ui/ui_handle.h"

namespace {
template <class T>
void Register(const char* type) {
    // The lambda needs no capture, since T is fixed when each instance is compiled.
    engine::ComponentRegistry::Register(type, [] { return std::make_unique<T>(); });
}
} // namespace

void RegisterUiBehaviours() {
    Register<OnEsc>("OnEsc");
    Register<RotaMySelf>("RotaMySelf");
    Register<RotateBySelf>("RotateBySelf");
    Register<ScrollTipTxt>("ScrollTipTxt");
    Register<UIHandle>("UIHandle");
    Register<TestBox>("TestBox");
}
