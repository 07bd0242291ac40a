#include <string>

#include "health/GerenciaRelaxamento.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/LayoutElement.h"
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

constexpr float kCirculo = 300;
constexpr float kAcima = 60;

// Out of the page's column, placed by anchors and an offset up from them.
void fora(engine::SceneObject& objeto, engine::Vector2 tamanho, engine::Vector2 de,
          engine::Vector2 ate, float acima) {
  objeto.addComponent<engine::LayoutElement>().setIgnoreLayout(true);
  auto& r = *objeto.getComponent<engine::RectTransform>();
  r.setAnchorMin(de);
  r.setAnchorMax(ate);
  r.setSize(tamanho);
  r.setAnchoredPosition({0, acima});
}

}  // namespace

// The breathing screen handles the back key itself, so it holds no hub.
void buildRelaxamento(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& relax = canvas.addComponent<GerenciaRelaxamento>();
  scene_kit::title(canvas, "Titulo", "Respiração e relaxamento");
  scene_kit::label(canvas, "Orientacao",
                   "Sente-se com as costas apoiadas e solte os ombros. Inspire pelo nariz "
                   "enquanto o círculo cresce, segure um instante e solte o ar pela boca "
                   "enquanto ele diminui.");
  relax.relaxImg = &scene_kit::rawImage(canvas, "relaxImg", "Relaxamento/Circulo").object();
  // The circle grows to twice its size and back: it and the word under it keep their places
  // in the middle of the screen, clear of the text above.
  fora(*relax.relaxImg, {kCirculo, kCirculo}, {0.5f, 0.5f}, {0.5f, 0.5f}, kAcima);
  relax.txIndicador = &scene_kit::label(canvas, "txIndicador", "Pronto", 28);
  relax.txIndicador->alignX = engine::Label::Align::Centre;
  fora(relax.txIndicador->object(), {-2 * engine.theme().margin, 140}, {0, 0.5f}, {1, 0.5f},
       kAcima - kCirculo - 140);
  auto& iniciar = scene_kit::primary(scene_kit::button(canvas, "btIniciar", "INICIAR",
                                                       "GerenciaRelaxamento.iniciarRelaxamento()",
                                                       [&relax] { relax.iniciarRelaxamento(); }));
  relax.txBt = &scene_kit::caption(iniciar, "txBt");
  auto& voltar = scene_kit::button(canvas, "btVoltar", "Voltar", "GerenciaRelaxamento.btVoltar()",
                                   [&relax] { relax.btVoltar(); });
  scene_kit::bottomBar({&iniciar.object(), &voltar.object()});
  relax.audioSource = &canvas.createChild("audioSource").addComponent<engine::AudioSource>();
  relax.audioInspira = dica(engine, "Relaxamento/Inspira");
  relax.audioExpira = dica(engine, "Relaxamento/Expira");
}

}  // namespace scenes
