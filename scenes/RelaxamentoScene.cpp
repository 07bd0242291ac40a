#include <string>

#include "health/GerenciaRelaxamento.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

engine::AudioClipPtr dica(engine::Engine& engine, const std::string& path) {
  auto clip = engine.resources().audioClip(path);
  if (!clip) {
    engine.log().warning("scene sound missing: " + clip.error().message);
    return nullptr;
  }
  return *clip;
}

}  // namespace

// The breathing screen handles the back key itself, so it holds no hub.
void buildRelaxamento(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& relax = canvas.addComponent<GerenciaRelaxamento>();
  scene_kit::label(canvas, "Titulo", "Respiração e relaxamento", 22);
  scene_kit::label(canvas, "Orientacao",
                   "Sente-se com as costas apoiadas e solte os ombros. Inspire pelo nariz "
                   "enquanto o círculo cresce, segure um instante e solte o ar pela boca "
                   "enquanto ele diminui.");
  relax.relaxImg = &scene_kit::rawImage(canvas, "relaxImg", "Relaxamento/Circulo").object();
  relax.txIndicador = &scene_kit::label(canvas, "txIndicador", "Pronto", 28);
  auto& iniciar =
      scene_kit::button(canvas, "btIniciar", "INICIAR", "GerenciaRelaxamento.iniciarRelaxamento()",
                        [&relax] { relax.iniciarRelaxamento(); });
  relax.txBt = &scene_kit::caption(iniciar, "txBt");
  scene_kit::button(canvas, "btVoltar", "Voltar", "GerenciaRelaxamento.btVoltar()",
                    [&relax] { relax.btVoltar(); });
  relax.audioSource = &canvas.createChild("audioSource").addComponent<engine::AudioSource>();
  relax.audioInspira = dica(engine, "Relaxamento/Inspira");
  relax.audioExpira = dica(engine, "Relaxamento/Expira");
}

}  // namespace scenes
