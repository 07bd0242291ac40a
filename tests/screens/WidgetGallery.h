/*
 * Builds a canvas with one column of widgets for the drawing tests. The constructor prepares the
 * engine, the fonts and the text measurer but leaves the canvas empty; fill then adds the widgets
 * in the order they stand in the column. The helpers build on one another: button calls label, and
 * both call widget, which gives the object its rectangle. Object names matter, because tests look
 * widgets up by paths such as Canvas/peso.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/Chart.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/LayoutGroup.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Slider.h"
#include "platform/engine/VerticalLayout.h"
#include "platform/render/FontSet.h"
#include "platform/render/ShaperTextMeasurer.h"
#include "platform/render/TextShaper.h"

// Every kind of widget in its states, laid out by the engine and drawn by the renderer.
struct Gallery {
  using SceneObject = engine::SceneObject;

  engine::Engine engine;
  // The shaper is built on the fonts and the measurer on the shaper, so the three are declared in
  // that order: destruction runs backwards and releases each user before what it uses.
  std::unique_ptr<render::FontSet> fonts;
  std::unique_ptr<render::TextShaper> shaper;
  std::unique_ptr<render::ShaperTextMeasurer> measurer;
  SceneObject* canvas = nullptr;

  Gallery() {
    engine.resources().setRoot(SAUDE_SOURCE_DIR "/assets");
    engine.setScreenSize(540, 960);
    fonts = std::move(*render::FontSet::open(SAUDE_SOURCE_DIR "/assets/fonts", "NotoSans"));
    shaper = std::make_unique<render::TextShaper>(*fonts);
    measurer = std::make_unique<render::ShaperTextMeasurer>(*shaper);
    // Provided before the first label is made, so text is measured with the shaper over these
    // fonts from the start.
    engine.provide<engine::TextMeasurer>(*measurer);
    canvas = &engine.createObject("Canvas");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::CanvasScaler>();
    auto& column = canvas->addComponent<engine::VerticalLayout>();
    column.setPadding(48);
    column.setSpacing(24);
  }
  SceneObject& widget(SceneObject& parent, const std::string& name, float height = -1) {
    SceneObject& object = parent.createChild(name);
    object.addComponent<engine::RectTransform>();
    // The default of -1 adds no LayoutElement, and the height is then left to the widget itself.
    // The picture and the chart pass 300 and 320.
    if (height > 0) object.addComponent<engine::LayoutElement>().setPreferredHeight(height);
    return object;
  }
  engine::Label& label(SceneObject& parent, const std::string& name, const std::string& text,
                       int fontSize = 14) {
    SceneObject& object = widget(parent, name);
    // A label directly under the canvas gets its place from the column. One inside another widget
    // has no column to place it, so it is stretched over its parent, with insets that keep the
    // text off the edges.
    if (&parent != canvas) object.getComponent<engine::RectTransform>()->stretch({32, 0, 32, 0});
    auto& l = object.addComponent<engine::Label>(text);
    l.setFontSize(fontSize);
    l.color = engine.theme().text;
    return l;
  }
  engine::Button& button(const std::string& name, const std::string& caption) {
    SceneObject& object = widget(*canvas, name);
    auto& b = object.addComponent<engine::Button>();
    label(object, "Text", caption).alignX = engine::Label::Align::Centre;
    return b;
  }
  // A title, two buttons, a slider, two fields, a drop-down, a picture, a chart, a long text.
  void fill() {
    label(*canvas, "Titulo", "<b>Saúde</b> em <i>dia</i>: <color=#B00020>atenção</color>", 20)
        .setRichText(true);
    button("normal", "Calcular o IMC");
    button("desligado", "Indisponível").interactable = false;
    auto& slider = widget(*canvas, "peso").addComponent<engine::Slider>();
    slider.setRange(30, 200);
    // With the range 30 to 200 this puts the handle about a quarter of the way along: (72 - 30) /
    // 170 is 0.247. The range is set first, so the value is within it when it arrives.
    slider.setValue(72);
    SceneObject& vazio = widget(*canvas, "vazio");
    auto& empty = vazio.addComponent<engine::InputField>();
    label(vazio, "Placeholder", "Altura em cm");
    engine::Label* typed = &label(vazio, "Text", "");
    empty.textLabel = &typed->object();
    // The field's text reaches the label through this handler. It captures a copy of the pointer,
    // because the handler outlives fill, while the label itself lives on in its scene object.
    empty.addValueChangedHandler([typed](const std::string& text) { typed->setText(text); });
    SceneObject& cheio = widget(*canvas, "cheio");
    auto& filled = cheio.addComponent<engine::InputField>();
    label(cheio, "Placeholder", "Nome");
    filled.textLabel = &label(cheio, "Text", "José Conceição").object();
    // This field has no handler, so label and field are given the same text separately; changing
    // one of them here means changing the other.
    filled.setText("José Conceição");
    auto& gender = widget(*canvas, "genero").addComponent<engine::Dropdown>();
    gender.options = {"Feminino", "Masculino"};
    widget(*canvas, "banner", 300)
        .addComponent<engine::RawImage>()
        .setTexture(*engine.resources().loadTexture("Banners/Banner0"));
    auto& chart = widget(*canvas, "grafico", 320).addComponent<engine::Chart>();
    // The third of the five values is NAN, which puts a point without a value in the middle of the
    // series. The point labels still number five, so the values after it keep their dates.
    chart.series = {{"Peso", engine.theme().primary, {72.5f, 72.1f, NAN, 71.4f, 71.0f}}};
    chart.pointLabels = {"01/03", "02/03", "03/03", "04/03", "05/03"};
    // The cast drops the fraction instead of rounding: 72.5 is written as 72.
    chart.fitValueAxis(false, [](float v) { return std::to_string(static_cast<int>(v)); });
    label(*canvas, "Longo",
          "Um texto longo quebra dentro do seu retângulo, palavra por palavra, sem sair dele.");
  }
};
