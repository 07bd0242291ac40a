#pragma once

#include <functional>
#include <initializer_list>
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
// screen: panels, labels, buttons with their bindings, sliders, fields. Every widget gets a
// rectangle transform; where it goes comes from the layout groups and the theme
// (engine.theme()), never from pixel positions in the scene files.
//
// A screen is a canvas whose children stack, in the order they are made, in a column inside
// the theme's margins that scrolls when it is longer than the screen; panels stack their own
// children the same way. A title stays in a bar along the top, the ways back in a bar along the
// bottom; popups cover the screen over everything else.
namespace scene_kit {

using engine::SceneObject;

// A root object covering the screen, in units of the 1080x1920 reference: a scrolling column.
SceneObject& canvas(engine::Engine& engine, std::string name);
// A canvas over the camera's picture: its panels stack along the top and nothing scrolls, so
// that the middle of the 3D scene behind it stays open to touches.
SceneObject& cameraCanvas(engine::Engine& engine, std::string name);
// The screen's title, in the bar along the top of the canvas.
engine::Label& title(SceneObject& canvas, std::string name, std::string text);
// A column of widgets.
SceneObject& panel(SceneObject& parent, std::string name, bool active = true);
// A column of widgets on a card.
SceneObject& card(SceneObject& parent, std::string name, bool active = true);
// A row of widgets that share its width.
SceneObject& row(SceneObject& parent, std::string name, bool active = true);
// A card in the middle of the screen, as high as its content, over a dimmed screen; nothing
// behind it takes a press while it is shown.
SceneObject& popup(SceneObject& parent, std::string name, bool active = true);
// Like a popup, but the whole screen, and its column scrolls.
SceneObject& sheet(SceneObject& parent, std::string name, bool active = true);
// Takes the widgets out of their parent's column and puts them side by side in the bar along
// the bottom of the parent's rectangle (the ways back), which the parent's content leaves clear;
// with shares, each widget takes that share of the bar's width (by default all alike).
void bottomBar(std::initializer_list<SceneObject*> widgets,
               std::initializer_list<float> shares = {});
// Puts a column or a row of widgets on a card.
void onCard(SceneObject& panel);
// Takes a panel out of a camera canvas's column and puts it on a card just above the bottom
// bar, as high as its content.
void bottomCard(SceneObject& panel);
// A widget of this size in canvas units, centred in its column (for pictures); without a
// height, as high as its picture at that width.
void fixedSize(SceneObject& widget, float width, float height = -1);
// The column layout of a canvas or a panel.
engine::VerticalLayout& column(SceneObject& object);

engine::Label& label(SceneObject& parent, std::string name, std::string text, int fontSize = 14);
// A button object with a child "Text" label showing caption, and one binding.
engine::Button& button(SceneObject& parent, std::string name, std::string caption,
                       std::string binding, std::function<void()> call);
// Makes the button its screen's main action.
engine::Button& primary(engine::Button& button);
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
