/*
 * Paces a breathing exercise by growing and shrinking an image between scale 1 and 2, with a text
 * and a sound cue at each turn. One button starts and stops a repeating timer, and each tick of
 * controlaScale moves the image one step. The direction and the count of ticks held at the top
 * live in fields, since each tick must carry on from the last.
 */
#include "health/GerenciaRelaxamento.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace {

constexpr float kTamanhoMaximo = 2.0f;
constexpr std::int32_t kPassosEmRepouso = 2;
constexpr float kLimiteCrescimentoLento = 1.5f;
constexpr float kLimiteEncolhimentoLento = 1.2f;
constexpr float kPassoRapido = 0.03f;
constexpr float kPassoCrescimentoLento = 0.02f;
constexpr float kPassoEncolhimentoLento = 0.015f;

}  // namespace

// Registered here rather than at construction so that copies of the object get their own.
void GerenciaRelaxamento::awake() {
  // The name must match the one given to invoke and cancelInvoke, which find the method by this
  // text.
  registerTimedMethod("controlaScale", [this] { controlaScale(); });
}

void GerenciaRelaxamento::update() {
  const auto& input = engine().input();
  if (input.platform() == engine::RuntimePlatform::Android && input.backKeyDown()) btVoltar();
}

void GerenciaRelaxamento::dump(engine::Json& out) const {
  out = {{"iniciado", iniciado},
         {"crescente", crescente},
         {"contaBaixa", contaBaixa},
         {"taxaCrescimento", taxaCrescimento}};
}

void GerenciaRelaxamento::iniciarRelaxamento() {
  // The same button does both jobs, and iniciado tells which. Stopping cancels the timer before
  // the image returns to scale 1, its resting size.
  if (!iniciado) {
    invoke("controlaScale", kPrimeiroPasso, kIntervalo);
    if (txBt) txBt->setText("PARAR");
    iniciado = true;
    if (txIndicador) txIndicador->setText("Inspirar");
    tocaDica(audioInspira);
    return;
  }
  cancelInvoke("controlaScale");
  if (txBt) txBt->setText("INICIAR");
  if (txIndicador) txIndicador->setText("Pronto");
  iniciado = false;
  if (relaxImg) relaxImg->setLocalScale({1, 1, 1});
}

void GerenciaRelaxamento::controlaScale() {
  if (!relaxImg) return;
  const float s = relaxImg->localScale().x;
  // The top is held for two ticks: contaBaixa is 0, then 1, and both return. On the third it is 2,
  // so the direction flips and that same tick already takes the first step down, from 2 to 1.97.
  if (s >= kTamanhoMaximo) {
    relaxImg->setLocalScale({kTamanhoMaximo, kTamanhoMaximo, 1});
    const std::int32_t antes = contaBaixa++;
    if (antes < kPassosEmRepouso) return;
    crescente = false;
    if (txIndicador) txIndicador->setText("Expirar");
    tocaDica(audioExpira);
  }
  contaBaixa = 0;
  if (crescente) {
    // Growth slows near the top: 0.03 a tick below 1.5, then 0.02.
    taxaCrescimento = s >= kLimiteCrescimentoLento ? kPassoCrescimentoLento : kPassoRapido;
    defineEscala(relaxImg->localScale().x + taxaCrescimento,
                 relaxImg->localScale().y + taxaCrescimento);
    return;
  }
  // Shrinking slows near the bottom: 0.03 a tick above 1.2, then 0.015.
  taxaCrescimento = s <= kLimiteEncolhimentoLento ? kPassoEncolhimentoLento : kPassoRapido;
  defineEscala(relaxImg->localScale().x - taxaCrescimento,
               relaxImg->localScale().y - taxaCrescimento);
  // Reads the scale after the step, not s. From 1.01 the step gives 0.995, so this tick turns to
  // growth and the next one grows, with no hold as at the top.
  if (relaxImg->localScale().x > 1.0f) return;
  crescente = true;
  if (txIndicador) txIndicador->setText("Inspirar");
  tocaDica(audioInspira);
}

void GerenciaRelaxamento::btVoltar() {
  engine().loadScene("principal");
}

// Both cues share one source, so the clip is set before each play.
void GerenciaRelaxamento::tocaDica(const engine::AudioClipPtr& clip) {
  if (!audioSource) return;
  audioSource->clip = clip;
  audioSource->play();
}

// Keeps z as it is. The caller must have checked relaxImg, as controlaScale does on entry.
void GerenciaRelaxamento::defineEscala(float x, float y) {
  relaxImg->setLocalScale({x, y, relaxImg->localScale().z});
}
