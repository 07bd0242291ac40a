#include "scenes/SceneKit.h"

namespace scene_kit {

SceneObject& canvas(engine::Engine& engine, std::string name) {
  SceneObject& root = engine.createObject(std::move(name));
  auto& rect = root.addComponent<engine::RectTransform>();
  rect.size = {static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
  return root;
}

SceneObject& panel(SceneObject& parent, std::string name, bool active) {
  SceneObject& object = parent.createChild(std::move(name));
  object.addComponent<engine::RectTransform>();
  object.setActive(active);
  return object;
}

engine::Label& label(SceneObject& parent, std::string name, std::string text, int fontSize) {
  SceneObject& object = parent.createChild(std::move(name));
  auto& l = object.addComponent<engine::Label>(std::move(text));
  l.fontSize = fontSize;
  return l;
}

engine::Button& button(SceneObject& parent, std::string name, std::string caption,
                       std::string binding, std::function<void()> call) {
  SceneObject& object = parent.createChild(std::move(name));
  object.addComponent<engine::RectTransform>();
  auto& b = object.addComponent<engine::Button>();
  if (call) b.addBinding(std::move(binding), std::move(call));
  label(object, "Text", std::move(caption));
  return b;
}

engine::Label& caption(engine::Button& button, std::string name) {
  SceneObject& text = *button.object().find("Text");
  text.setName(std::move(name));
  return *text.getComponent<engine::Label>();
}

engine::Slider& slider(SceneObject& parent, std::string name, float min, float max, float value,
                       bool wholeNumbers) {
  SceneObject& object = parent.createChild(std::move(name));
  auto& s = object.addComponent<engine::Slider>();
  s.setWholeNumbers(wholeNumbers);
  s.setRange(min, max);
  s.setValue(value);
  return s;
}

engine::InputField& inputField(SceneObject& parent, std::string name, std::string placeholder) {
  SceneObject& object = parent.createChild(std::move(name));
  auto& field = object.addComponent<engine::InputField>();
  field.placeholder = &label(object, "Placeholder", std::move(placeholder)).object();
  field.textLabel = &label(object, "Text", "").object();
  field.addValueChangedHandler([text = field.textLabel](const std::string& value) {
    text->getComponent<engine::Label>()->text = value;
  });
  return field;
}

engine::Dropdown& dropdown(SceneObject& parent, std::string name,
                           std::vector<std::string> options) {
  SceneObject& object = parent.createChild(std::move(name));
  auto& d = object.addComponent<engine::Dropdown>();
  d.options = std::move(options);
  return d;
}

engine::RawImage& rawImage(SceneObject& parent, std::string name, std::string texturePath) {
  SceneObject& object = parent.createChild(std::move(name));
  auto& image = object.addComponent<engine::RawImage>();
  if (!texturePath.empty()) image.texture = texture(parent.engine(), texturePath);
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
