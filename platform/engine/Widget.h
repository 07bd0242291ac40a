#pragma once

namespace engine {

class Button;
class Card;
class Chart;
class Dropdown;
class InputField;
class Label;
class RawImage;
class RectTransform;
class SceneObject;
class ScrollView;
class Slider;

// An object of a screen canvas as a widget: its first component of each kind that the layout,
// the renderer and the widget input act on (null where it has none, enabled or not). The one
// list of those kinds; the layout finds them where it places the object (Layout::drawOrder()).
struct Widget {
  SceneObject* object = nullptr;
  RectTransform* rect = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  InputField* field = nullptr;
  Dropdown* dropdown = nullptr;
  Label* label = nullptr;
  RawImage* image = nullptr;
  Chart* chart = nullptr;
  Card* card = nullptr;
  ScrollView* scroll = nullptr;

  static Widget of(const SceneObject& object);
  // Sized by the theme's control height when nothing else sizes it.
  bool control() const { return button || field || dropdown; }
  // Takes a press now: an interactable button, an enabled slider, field or drop-down.
  bool interactive() const;
};

}  // namespace engine
