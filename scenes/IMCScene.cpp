#include "core/ManagerLinks.h"
#include "health/CalculoIMC.h"
#include "platform/engine/Engine.h"
#include "scenes/BotaoOuvir.h"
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

// The gauge's picture: 512 x 280, the needle's 220 x 24, turning about the middle of the
// gauge's foot.
constexpr float kLarguraMedidor = 720;
constexpr float kEscala = kLarguraMedidor / 512;

void ponteiro(engine::RectTransform& seta) {
  seta.setAnchors({0.5f, 18.0f / 280}, {0.5f, 18.0f / 280});
  seta.setPivot({0, 0.5f});
  seta.setSize({220 * kEscala, 24 * kEscala});
}

}  // namespace

void buildIMC(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& hub = canvas.addComponent<ManagerLinks>();
  auto& calculo = canvas.addComponent<CalculoIMC>();

  scene_kit::title(canvas, "Titulo", "Calculadora de IMC");
  calculo.peso = &campo(canvas, "CampoPeso", "peso", "Peso (kg)");
  calculo.altura = &campo(canvas, "CampoAltura", "altura", "Altura (cm)");
  // Said before the user types: "72,5" or "1,70" is refused, as the calculation takes whole
  // numbers only.
  scene_kit::label(canvas, "DicaCampos",
                   "Use números inteiros: o peso em quilos (ex.: 72) e a altura em centímetros "
                   "(ex.: 170).");
  calculo.Gender =
      &scene_kit::dropdown(canvas, "Gender", {"Feminino", "Masculino", "Prefiro não informar"});
  scene_kit::primary(scene_kit::button(canvas, "btCalcular", "Calcular", "CalculoIMC.CalculaIMC()",
                                       [&calculo] { calculo.CalculaIMC(); }));
  calculo.resultado = &scene_kit::label(canvas, "resultado", "", 18);
  scene_kit::botaoOuvir(canvas, "btOuvirResultado", {calculo.resultado});

  auto& medidor = scene_kit::rawImage(canvas, "Medidor", "IMC/Medidor");
  scene_kit::fixedSize(medidor.object(), kLarguraMedidor);
  auto& seta = scene_kit::rawImage(medidor.object(), "setaTransform", "IMC/Seta");
  ponteiro(*seta.object().getComponent<engine::RectTransform>());
  calculo.setaTransform = &seta.object();

  auto& voltar = scene_kit::button(canvas, "btVoltar", "Voltar", "ManagerLinks.Home()",
                                   [&hub] { hub.Home(); });
  scene_kit::bottomBar({&voltar.object()});
}

}  // namespace scenes
