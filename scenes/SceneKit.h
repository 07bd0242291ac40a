#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Label.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Slider.h"
#include "platform/engine/VerticalLayout.h"

// Small builders for scene content, so that each scene file reads as a description of its
// screen: panels, labels, buttons with their bindings, sliders, fields.
namespace scene_kit {

using engine::SceneObject;

// A root object with a rectangle of the screen's size.
SceneObject& canvas(engine::Engine& engine, std::string name);
SceneObject& panel(SceneObject& parent, std::string name, bool active = true);
engine::Label& label(SceneObject& parent, std::string name, std::string text, int fontSize = 14);
// A button object with a child "Text" label showing caption, and one binding.
engine::Button& button(SceneObject& parent, std::string name, std::string caption,
                       std::string binding, std::function<void()> call);
// The caption label of a button, renamed for the component field that changes it.
engine::Label& caption(engine::Button& button, std::string name);
engine::Slider& slider(SceneObject& parent, std::string name, float min, float max, float value,
                       bool wholeNumbers);
// An input field with a child "Text" label that draws its text.
engine::InputField& inputField(SceneObject& parent, std::string name, std::string placeholder);
engine::Dropdown& dropdown(SceneObject& parent, std::string name, std::vector<std::string> options);
engine::RawImage& rawImage(SceneObject& parent, std::string name, std::string texturePath);
// A texture from the packaged resources; a missing one is logged and left empty.
engine::TexturePtr texture(engine::Engine& engine, const std::string& path);

}  // namespace scene_kit
