#include "platform/engine/Widget.h"

#include "platform/engine/Button.h"
#include "platform/engine/Card.h"
#include "platform/engine/Chart.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Label.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Slider.h"

namespace engine {

namespace {

// Keeps the first component of the kind, as SceneObject::getComponent does.
template <class T>
void keepFirst(T*& slot, Component& component) {
  if (!slot) slot = dynamic_cast<T*>(&component);
}

bool enabled(const Component* component) {
  return component && component->enabled();
}

}  // namespace

Widget Widget::of(const SceneObject& object) {
  // As getComponent does, a const object hands out its parts to change.
  Widget w{.object = const_cast<SceneObject*>(&object)};
  for (const auto& owned : object.components()) {
    Component& c = *owned;
    keepFirst(w.rect, c);
    keepFirst(w.button, c);
    keepFirst(w.slider, c);
    keepFirst(w.field, c);
    keepFirst(w.dropdown, c);
    keepFirst(w.label, c);
    keepFirst(w.image, c);
    keepFirst(w.chart, c);
    keepFirst(w.card, c);
    keepFirst(w.scroll, c);
  }
  return w;
}

bool Widget::interactive() const {
  if (button) return button->enabled() && button->interactable;
  return enabled(slider) || enabled(field) || enabled(dropdown);
}

}  // namespace engine
