/*
 * Ties the names of the UI component types to factories in ComponentRegistry; a component can be
 * made by its name only after RegisterUiComponents() has run.
 */
#include <memory>

#include "engine/builtin_components.h"
#include "engine/resources.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// T needs a default constructor, because the factory takes no arguments and leaves the settings to
// be filled in later.
template <class T>
void Add(const char* name) {
    ComponentRegistry::Register(name, [] { return std::make_unique<T>(); });
}

} // namespace

void RegisterUiComponents() {
    Add<Canvas>("Canvas");
    Add<Image>("Image");
    Add<RawImage>("RawImage");
    Add<Text>("Text");
    Add<Button>("Button");
    Add<Animator>("Animator");
    Add<InputField>("InputField");
    Add<Slider>("Slider");
}

} // namespace engine
