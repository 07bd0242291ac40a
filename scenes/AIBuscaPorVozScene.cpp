#include <cstdlib>

#include "core/AppSettings.h"
#include "core/ManagerLinks.h"
#include "online/CapturaVoz.h"
#include "online/GerenciadorPreAtendimento.h"
#include "platform/engine/AudioSource.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

engine::AudioClipPtr clique(engine::Engine& engine) {
  auto clip = engine.resources().audioClip("Sons/Click");
  if (!clip) {
    engine.log().error(clip.error().message);
    return nullptr;
  }
  return *clip;
}

// One entry of the topic list: the title, then the button whose label holds the topic id. The
// template stays in the list at scale 0, hidden, so that it is neither a blank row nor a button
// that asks for an empty topic; its copies are shown at scale 1.
engine::SceneObject& modeloDaLista(engine::SceneObject& parent, ManagerLinks& hub) {
  auto& modelo = scene_kit::panel(parent, "ObjListaBt", false);
  modelo.setLocalScale({0, 0, 0});
  scene_kit::label(modelo, "Titulo", "");
  scene_kit::button(modelo, "Bt", "", "ManagerLinks.btPreAtendimento(0)",
                    [&hub] { hub.btPreAtendimento(0); });
  return modelo;
}

}  // namespace

void buildAIBuscaPorVoz(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& hub = canvas.addComponent<ManagerLinks>();
  scene_kit::title(canvas, "Titulo", "Pré-atendimento por voz");
  auto& voz = canvas.createChild("CapturaVoz").addComponent<CapturaVoz>();
  auto& pre =
      canvas.createChild("GerenciadorPreAtendimento").addComponent<GerenciadorPreAtendimento>();

  auto& audio = canvas.createChild("audio").addComponent<engine::AudioSource>();
  auto& efeito = canvas.createChild("audioSourceEffect").addComponent<engine::AudioSource>();
  auto click = clique(engine);

  auto& ok = scene_kit::panel(canvas, "Obj_OK");
  scene_kit::label(ok, "Instrucao", "Toque em \"Falar\" e diga o que está sentindo.");
  auto& falar = scene_kit::primary(scene_kit::button(canvas, "btAudioVoz", "Falar",
                                                     "CapturaVoz.MostraPainelGoogle()",
                                                     [&voz] { voz.MostraPainelGoogle(); }));
  falar.addBinding("CapturaVoz.StartRecording()", [&voz] { voz.StartRecording(); });

  auto& lista = scene_kit::card(canvas, "ObjList", false);
  scene_kit::label(lista, "Instrucao", "Escolha o assunto:");
  auto& raiz = scene_kit::panel(lista, "ObjRootPosic");
  auto& conteudo = scene_kit::panel(raiz, "ObjParent");
  auto& modelo = modeloDaLista(conteudo, hub);

  auto& painel = scene_kit::popup(canvas, "PainelVozGoogle", false);
  auto& resultado = scene_kit::label(painel, "ResultsField", "");
  auto& circulo = scene_kit::panel(painel, "Circulo");
  auto& campo = scene_kit::inputField(painel, "ifield", "O que você disse");
  scene_kit::button(painel, "btFechar", "Fechar", "CapturaVoz.ClosePainelGoogle()",
                    [&voz] { voz.ClosePainelGoogle(); });

  voz._serviceUrl = engine.settings().get(app_settings::kSpeechServiceUrl);
  voz._recognizeModel = engine.settings().get(app_settings::kSpeechModel);
  if (const char* chave = std::getenv("SAUDE_SPEECH_APIKEY")) voz._iamApikey = chave;
  voz.ResultsField = &resultado;
  voz.ifield = &campo;
  voz.Circulo = &circulo;
  voz.PainelVozGoogle = &painel;
  voz.audio = &audio;
  voz.audioClick = click;
  voz.btAudioVoz = &falar;

  // The result label is the search text: cancelling empties it, so a cancel never searches.
  pre.codigo = &resultado;
  pre.audio = &audio;
  pre.audioSourceEffect = &efeito;
  pre.audioClick = click;
  pre.audioTinyButtonClick = click;
  pre.Obj_OK = &ok;
  pre.ObjList = &lista;
  pre.ObjListaBt = &modelo;
  pre.ObjParent = &conteudo;
  pre.ObjRootPosic = &raiz;
  pre.ObjRootGoogleSearch = &painel;

  auto& voltar = scene_kit::button(canvas, "btVoltar", "Voltar", "ManagerLinks.Home()",
                                   [&hub] { hub.Home(); });
  scene_kit::bottomBar({&voltar.object()});
}

}  // namespace scenes
