#include "scenes/SceneKit.h"

#include <algorithm>

#include "platform/engine/CanvasScaler.h"
#include "platform/engine/Card.h"
#include "platform/engine/ContentSizeFitter.h"
#include "platform/engine/HorizontalLayout.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/ScrollView.h"

namespace scene_kit {

namespace {

const engine::Theme& theme(const SceneObject& object) {
  return object.engine().theme();
}

engine::RectTransform& rect(SceneObject& object) {
  return *object.getComponent<engine::RectTransform>();
}

engine::LayoutElement& element(SceneObject& object) {
  if (auto* found = object.getComponent<engine::LayoutElement>()) return *found;
  return object.addComponent<engine::LayoutElement>();
}

SceneObject& widget(SceneObject& parent, std::string name) {
  SceneObject& object = parent.createChild(std::move(name));
  object.addComponent<engine::RectTransform>();
  return object;
}

SceneObject& root(engine::Engine& engine, std::string name) {
  SceneObject& object = engine.createObject(std::move(name));
  auto& r = object.addComponent<engine::RectTransform>();
  r.setSize({static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())});
  object.addComponent<engine::CanvasScaler>();
  return object;
}

SceneObject& overlay(SceneObject& parent, std::string name, bool active) {
  SceneObject& object = widget(parent, std::move(name));
  element(object).setOverlay(true);
  object.addComponent<engine::Card>();
  column(object).setPadding(static_cast<int>(theme(object).margin));
  object.setActive(active);
  return object;
}

// A label that fills its parent, less the theme's inset at the sides.
engine::Label& fillingLabel(SceneObject& parent, std::string name, std::string text) {
  auto& l = label(parent, std::move(name), std::move(text));
  rect(l.object()).stretch({theme(parent).textInset, 0, theme(parent).textInset, 0});
  return l;
}

// Widgets side by side along the bottom of their parent, this far above its bottom edge, each
// with its share of the width.
void rowAtBottom(std::initializer_list<SceneObject*> widgets, std::vector<float> shares,
                 float inset) {
  shares.resize(widgets.size(), 1);
  float total = 0;
  for (float share : shares)
    total += share;
  float start = 0;
  std::size_t index = 0;
  for (SceneObject* object : widgets) {
    const engine::Theme& t = theme(*object);
    element(*object).setIgnoreLayout(true);
    auto& r = rect(*object);
    r.anchorBottom(t.controlHeight, inset);
    const float from = start / total;
    start += shares[index];
    r.setAnchors({from, r.anchorMin().y}, {start / total, r.anchorMax().y});
    // The margin at the screen's edges, half the spacing on each side between neighbours.
    const float left = index == 0 ? t.margin : t.spacing / 2;
    const float right = index + 1 == widgets.size() ? t.margin : t.spacing / 2;
    r.setSize({-(left + right), r.size().y});
    r.setAnchoredPosition({(left - right) / 2, r.anchoredPosition().y});
    ++index;
  }
}

}  // namespace

SceneObject& canvas(engine::Engine& engine, std::string name) {
  SceneObject& object = root(engine, std::move(name));
  column(object).setPadding(static_cast<int>(engine.theme().margin));
  object.addComponent<engine::ScrollView>();
  return object;
}

SceneObject& cameraCanvas(engine::Engine& engine, std::string name) {
  SceneObject& object = root(engine, std::move(name));
  column(object).setPadding(static_cast<int>(engine.theme().margin));
  return object;
}

engine::Label& title(SceneObject& canvas, std::string name, std::string text) {
  const engine::Theme& t = theme(canvas);
  auto& l = label(canvas, std::move(name), std::move(text), 22);
  l.alignX = engine::Label::Align::Centre;
  element(l.object()).setIgnoreLayout(true);
  auto& r = rect(l.object());
  r.anchorTop(t.barHeight);
  r.setSize({-2 * t.margin, r.size().y});
  if (auto* scroll = canvas.getComponent<engine::ScrollView>()) {
    scroll->setBarTop(t.barHeight);
    column(canvas).setPaddingTop(static_cast<int>(t.barHeight + t.margin));
  }
  return l;
}

SceneObject& panel(SceneObject& parent, std::string name, bool active) {
  SceneObject& object = widget(parent, std::move(name));
  column(object);
  object.setActive(active);
  return object;
}

SceneObject& card(SceneObject& parent, std::string name, bool active) {
  SceneObject& object = panel(parent, std::move(name), active);
  onCard(object);
  return object;
}

SceneObject& row(SceneObject& parent, std::string name, bool active) {
  SceneObject& object = widget(parent, std::move(name));
  object.addComponent<engine::HorizontalLayout>().setSpacing(theme(object).spacing);
  object.setActive(active);
  return object;
}

SceneObject& popup(SceneObject& parent, std::string name, bool active) {
  SceneObject& object = overlay(parent, std::move(name), active);
  auto& r = rect(object);
  r.setAnchorMin({0, 0.5f});
  r.setAnchorMax({1, 0.5f});
  r.setSize({-2 * theme(object).margin, 0});
  object.addComponent<engine::ContentSizeFitter>();
  return object;
}

SceneObject& sheet(SceneObject& parent, std::string name, bool active) {
  SceneObject& object = overlay(parent, std::move(name), active);
  rect(object).stretch();
  object.addComponent<engine::ScrollView>();
  return object;
}

void bottomBar(std::initializer_list<SceneObject*> widgets, std::initializer_list<float> shares) {
  if (widgets.size() == 0) return;
  SceneObject& first = **widgets.begin();
  const engine::Theme& t = theme(first);
  rowAtBottom(widgets, shares, (t.barHeight - t.controlHeight) / 2);
  SceneObject& parent = *first.parent();
  if (auto* scroll = parent.getComponent<engine::ScrollView>()) {
    scroll->setBarBottom(t.barHeight);
    column(parent).setPaddingBottom(static_cast<int>(t.barHeight + t.margin));
  }
}

void bottomCard(SceneObject& panel) {
  const engine::Theme& t = theme(panel);
  onCard(panel);
  element(panel).setIgnoreLayout(true);
  panel.addComponent<engine::ContentSizeFitter>();
  auto& r = rect(panel);
  r.anchorBottom(0, t.barHeight);
  r.setSize({-2 * t.margin, r.size().y});
}

void onCard(SceneObject& panel) {
  panel.addComponent<engine::Card>();
  const int inset = static_cast<int>(theme(panel).textInset);
  if (auto* row = panel.getComponent<engine::HorizontalLayout>()) {
    row->setPadding(inset);
    return;
  }
  column(panel).setPadding(inset);
}

void fixedSize(SceneObject& widget, float width, float height) {
  auto& e = element(widget);
  e.setPreferredWidth(width);
  e.setPreferredHeight(height);
  e.setFlexibleWidth(0);
  rect(widget).setSize({width, std::max(height, 0.0f)});
  column(*widget.parent()).setAlignX(engine::LayoutGroup::Align::Centre);
}

engine::VerticalLayout& column(SceneObject& object) {
  if (auto* found = object.getComponent<engine::VerticalLayout>()) return *found;
  auto& layout = object.addComponent<engine::VerticalLayout>();
  layout.setSpacing(theme(object).spacing);
  return layout;
}

engine::Label& label(SceneObject& parent, std::string name, std::string text, int fontSize) {
  SceneObject& object = widget(parent, std::move(name));
  auto& l = object.addComponent<engine::Label>(std::move(text));
  l.setFontSize(fontSize);
  return l;
}

engine::Button& button(SceneObject& parent, std::string name, std::string caption,
                       std::string binding, std::function<void()> call) {
  SceneObject& object = widget(parent, std::move(name));
  auto& b = object.addComponent<engine::Button>();
  if (call) b.addBinding(std::move(binding), std::move(call));
  fillingLabel(object, "Text", std::move(caption)).alignX = engine::Label::Align::Centre;
  return b;
}

engine::Button& primary(engine::Button& button) {
  button.primary = true;
  return button;
}

engine::Label& caption(engine::Button& button, std::string name) {
  SceneObject& text = *button.object().find("Text");
  text.setName(std::move(name));
  return *text.getComponent<engine::Label>();
}

engine::Slider& slider(SceneObject& parent, std::string name, float min, float max, float value,
                       bool wholeNumbers) {
  SceneObject& object = widget(parent, std::move(name));
  auto& s = object.addComponent<engine::Slider>();
  s.setWholeNumbers(wholeNumbers);
  s.setRange(min, max);
  s.setValue(value);
  return s;
}

engine::InputField& inputField(SceneObject& parent, std::string name, std::string placeholder) {
  SceneObject& object = widget(parent, std::move(name));
  auto& field = object.addComponent<engine::InputField>();
  field.placeholder = &fillingLabel(object, "Placeholder", std::move(placeholder)).object();
  field.textLabel = &fillingLabel(object, "Text", "").object();
  field.addValueChangedHandler([text = field.textLabel](const std::string& value) {
    text->getComponent<engine::Label>()->setText(value);
  });
  return field;
}

engine::Dropdown& dropdown(SceneObject& parent, std::string name,
                           std::vector<std::string> options) {
  SceneObject& object = widget(parent, std::move(name));
  auto& d = object.addComponent<engine::Dropdown>();
  d.options = std::move(options);
  return d;
}

engine::RawImage& rawImage(SceneObject& parent, std::string name, std::string texturePath) {
  SceneObject& object = widget(parent, std::move(name));
  auto& image = object.addComponent<engine::RawImage>();
  if (!texturePath.empty()) image.setTexture(texture(parent.engine(), texturePath));
  return image;
}

engine::TexturePtr texture(engine::Engine& engine, const std::string& path) {
  auto loaded = engine.resources().loadTexture(path);
  if (!loaded) {
    engine.log().warning("scene texture missing: " + loaded.error().message);
    return nullptr;
  }
  return *loaded;
}

}  // namespace scene_kit
