#pragma once

#include <cstdint>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/SceneObject.h"

// The breathing exercise: once started, a timed step every 0.1 s (the first 1 s after the
// start) grows the image to full size (breathe in), rests there, shrinks it (breathe out) and
// grows it again, with the instruction label and a sound cue at each change. The same button
// starts and stops it.
class GerenciaRelaxamento : public engine::ComponentOf<GerenciaRelaxamento> {
 public:
  static constexpr std::string_view kTypeName = "GerenciaRelaxamento";
  static constexpr double kPrimeiroPasso = 1.0;
  static constexpr double kIntervalo = 0.1;

  engine::SceneObject* relaxImg = nullptr;
  engine::Label* txBt = nullptr;
  engine::Label* txIndicador = nullptr;
  engine::AudioSource* audioSource = nullptr;
  engine::AudioClipPtr audioInspira;
  engine::AudioClipPtr audioExpira;
  bool iniciado = false;
  bool crescente = true;
  std::int32_t contaBaixa = 0;
  float taxaCrescimento = 0;

  void awake() override;
  void update() override;
  void dump(engine::Json& out) const override;

  void iniciarRelaxamento();
  void controlaScale();
  void btVoltar();

 private:
  void tocaDica(const engine::AudioClipPtr& clip);
  void defineEscala(float x, float y);
};
