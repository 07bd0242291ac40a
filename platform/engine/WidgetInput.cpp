#include "platform/engine/WidgetInput.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Layout.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Theme.h"

namespace engine {

namespace {

// Canvas units the pointer must travel before a press inside a scroll view becomes a drag.
constexpr float kDragThreshold = 24;

Rect visibleRect(const Widget& widget) {
  return widget.rect->screenRect().intersect(widget.rect->clipRect());
}

void dropLastCharacter(std::string& text) {
  while (!text.empty()) {
    bool continuation = (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80;
    text.pop_back();
    if (!continuation) return;
  }
}

}  // namespace

bool WidgetInput::alive(const SceneObject* object) const {
  return object && engine_.layout().placed(object);
}

WidgetInput::Hit WidgetInput::hitTest(Vector2 point) const {
  const auto& order = engine_.layout().drawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Widget& widget = *it;
    if (widget.interactive() && visibleRect(widget).contains(point)) return {widget.object, false};
    // A popup is modal: what is behind it takes no press, wherever the press is.
    if (isOverlay(*widget.object)) return {nullptr, true};
  }
  return {};
}

SceneObject* WidgetInput::widgetAt(Vector2 point) const {
  engine_.layout().update();
  return hitTest(point).widget;
}

SceneObject* WidgetInput::pressed() const {
  return !dragging_ && alive(pressed_) ? pressed_ : nullptr;
}

ScrollView* WidgetInput::scrollViewAt(Vector2 point) const {
  const auto& order = engine_.layout().drawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Widget& widget = *it;
    ScrollView* scroll = widget.scroll;
    if (scroll && scroll->enabled() && visibleRect(widget).contains(point)) return scroll;
    if (isOverlay(*widget.object)) return nullptr;
  }
  return nullptr;
}

Dropdown* WidgetInput::openDropdown() const {
  for (const Widget& widget : engine_.layout().drawOrder()) {
    if (widget.dropdown && widget.dropdown->expanded()) return widget.dropdown;
  }
  return nullptr;
}

void WidgetInput::step() {
  tookPress_ = false;
  Input& input = engine_.input();
  if (!input.pointerDown() && !input.pointerUp() && !input.pointerMoved() && input.wheel() == 0 &&
      input.keys().empty()) {
    return;
  }
  engine_.layout().update();
  Vector2 point = input.pointerPosition();
  if (input.pointerDown()) {
    down(point);
  } else {
    if (input.pointerMoved()) move(point);
    if (input.pointerUp()) up(point);
  }
  if (input.wheel() != 0) {
    if (ScrollView* scroll = scrollViewAt(point))
      scroll->scrollBy(-input.wheel() * scroll->wheelStep);
  }
  if (input.pointerDown()) keyboardFocus_ = nullptr;
  if (keyboardKeys()) return;
  type();
}

SceneObject* WidgetInput::keyboardFocus() const {
  return alive(keyboardFocus_) && engine_.selected() == keyboardFocus_ ? keyboardFocus_ : nullptr;
}

// Tab, Shift+Tab, and Enter or Space on a focused button or drop-down; true when the keys were
// all of that kind, so that none is typed.
bool WidgetInput::keyboardKeys() {
  bool handled = false;
  for (const auto& key : engine_.input().keys()) {
    using Kind = Input::EventKind;
    if (key.kind == Kind::FocusNext || key.kind == Kind::FocusPrevious) {
      moveFocus(key.kind == Kind::FocusNext);
      handled = true;
      continue;
    }
    SceneObject* focused = engine_.selected();
    const bool pressable =
        alive(focused) && (focused->getComponent<Button>() || focused->getComponent<Dropdown>());
    if ((key.kind == Kind::Enter || key.kind == Kind::Space) && pressable) {
      // Last: the click may load another scene or destroy this button.
      release(*focused);
      return true;
    }
  }
  return handled;
}

void WidgetInput::moveFocus(bool forward) {
  std::vector<SceneObject*> controls;
  for (const Widget& widget : engine_.layout().drawOrder()) {
    // Behind a popup nothing is reached: only what is drawn after it counts.
    if (isOverlay(*widget.object)) controls.clear();
    const Rect shown = visibleRect(widget);
    if (widget.interactive() && shown.width > 0 && shown.height > 0)
      controls.push_back(widget.object);
  }
  if (controls.empty()) return;
  auto at = std::find(controls.begin(), controls.end(), engine_.selected());
  std::size_t index = 0;
  if (at == controls.end()) {
    index = forward ? 0 : controls.size() - 1;
  } else {
    const auto here = static_cast<std::size_t>(at - controls.begin());
    index = forward ? (here + 1) % controls.size() : (here + controls.size() - 1) % controls.size();
  }
  keyboardFocus_ = controls[index];
  engine_.setSelected(keyboardFocus_);
}

void WidgetInput::down(Vector2 point) {
  tookPress_ = true;
  pressed_ = slider_ = scroller_ = nullptr;
  option_.reset();
  dragging_ = false;
  velocity_ = 0;
  start_ = last_ = point;
  if (Dropdown* open = openDropdown()) {
    auto rects = engine_.layout().dropdownOptionRects(*open);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      if (rects[i].contains(point)) option_ = static_cast<int>(i);
    }
    choosing_ = &open->object();
    if (!option_) open->setExpanded(false);
    return;
  }
  Hit hit = hitTest(point);
  tookPress_ = hit.widget || hit.blocked;
  if (ScrollView* scroll = scrollViewAt(point)) {
    scroll->stop();
    scroller_ = &scroll->object();
  }
  if (hit.widget && hit.widget->getComponent<Slider>()) {
    slider_ = hit.widget;
    engine_.setSelected(slider_);
    slideTo(*slider_, point);
    return;
  }
  pressed_ = hit.widget;
}

void WidgetInput::move(Vector2 point) {
  if (alive(slider_)) {
    slideTo(*slider_, point);
  } else if (alive(scroller_)) {
    float scale = scroller_->getComponent<RectTransform>()->pixelScale().y;
    if (!dragging_ && std::hypot(point.x - start_.x, point.y - start_.y) > kDragThreshold * scale) {
      dragging_ = true;
      pressed_ = nullptr;
    }
    if (dragging_) {
      float delta = (last_.y - point.y) / scale;
      scroller_->getComponent<ScrollView>()->scrollBy(delta);
      auto dt = static_cast<float>(engine_.clock().deltaTime());
      if (dt > 0) velocity_ = 0.5f * velocity_ + 0.5f * delta / dt;
    }
  }
  last_ = point;
}

void WidgetInput::up(Vector2 point) {
  SceneObject* target = pressed_;
  SceneObject* choosing = choosing_;
  pressed_ = nullptr;
  choosing_ = nullptr;
  if (alive(slider_)) slideTo(*slider_, point);
  slider_ = nullptr;
  if (dragging_ && alive(scroller_)) scroller_->getComponent<ScrollView>()->fling(velocity_);
  scroller_ = nullptr;
  dragging_ = false;
  if (alive(choosing) && option_) {
    auto* dropdown = choosing->getComponent<Dropdown>();
    auto rects = engine_.layout().dropdownOptionRects(*dropdown);
    if (static_cast<std::size_t>(*option_) < rects.size() && rects[*option_].contains(point)) {
      dropdown->setExpanded(false);
      dropdown->setValue(*option_);
    }
    option_.reset();
    return;
  }
  if (alive(target) && hitTest(point).widget == target) release(*target);
}

void WidgetInput::release(SceneObject& widget) {
  engine_.setSelected(&widget);
  if (auto* dropdown = widget.getComponent<Dropdown>()) {
    dropdown->setExpanded(!dropdown->expanded());
    return;
  }
  // Last: the click may load another scene or destroy this button.
  if (auto* button = widget.getComponent<Button>()) button->click();
}

void WidgetInput::slideTo(SceneObject& object, Vector2 point) {
  auto* slider = object.getComponent<Slider>();
  Rect track = Theme::sliderTrack(object.getComponent<RectTransform>()->screenRect());
  float t = track.width > 0 ? std::clamp((point.x - track.x) / track.width, 0.0f, 1.0f) : 0.0f;
  slider->setValue(slider->minValue() + t * (slider->maxValue() - slider->minValue()));
}

void WidgetInput::type() {
  const auto& keys = engine_.input().keys();
  SceneObject* focused = engine_.selected();
  if (keys.empty() || !alive(focused)) return;
  if (auto* slider = focused->getComponent<Slider>()) {
    for (const auto& key : keys) {
      if (key.kind == Input::EventKind::StepDown)
        slider->setValue(slider->value() - slider->keyStep());
      if (key.kind == Input::EventKind::StepUp)
        slider->setValue(slider->value() + slider->keyStep());
    }
    return;
  }
  auto* field = focused->getComponent<InputField>();
  if (!field) return;
  std::string text = field->text();
  for (const auto& key : keys) {
    if (key.kind == Input::EventKind::Text) text += key.text;
    if (key.kind == Input::EventKind::Backspace) dropLastCharacter(text);
    if (key.kind == Input::EventKind::Enter) {
      engine_.setSelected(nullptr);
      break;
    }
  }
  field->setText(std::move(text));
}

}  // namespace engine
