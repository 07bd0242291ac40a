#include "core/ManagerLinks.h"
#include "health/CalculoIMC.h"
#include "platform/engine/Engine.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

// The field's text label carries the component field's name, so scripts type into "peso".
engine::Label& campo(engine::SceneObject& parent, const char* objeto, const char* nome,
                     const char* legenda) {
  auto& field = scene_kit::inputField(parent, objeto, legenda);
  field.textLabel->setName(nome);
  return *field.textLabel->getComponent<engine::Label>();
}

}  // namespace

void buildIMC(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& hub = canvas.addComponent<ManagerLinks>();
  auto& calculo = canvas.addComponent<CalculoIMC>();

  scene_kit::label(canvas, "Titulo", "Calculadora de IMC", 22);
  calculo.peso = &campo(canvas, "CampoPeso", "peso", "Peso (kg)");
  calculo.altura = &campo(canvas, "CampoAltura", "altura", "Altura (cm)");
  calculo.Gender =
      &scene_kit::dropdown(canvas, "Gender", {"Feminino", "Masculino", "Prefiro não informar"});
  scene_kit::button(canvas, "btCalcular", "Calcular", "CalculoIMC.CalculaIMC()",
                    [&calculo] { calculo.CalculaIMC(); });
  calculo.resultado = &scene_kit::label(canvas, "resultado", "", 18);

  auto& medidor = scene_kit::rawImage(canvas, "Medidor", "IMC/Medidor");
  auto& seta = scene_kit::rawImage(medidor.object(), "setaTransform", "IMC/Seta");
  calculo.setaTransform = &seta.object();

  scene_kit::button(canvas, "btVoltar", "Voltar", "ManagerLinks.Home()", [&hub] { hub.Home(); });
}

}  // namespace scenes
