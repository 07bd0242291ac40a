#include <cstdlib>

#include "core/AppSettings.h"
#include "core/ManagerLinks.h"
#include "online/CapturaVoz.h"
#include "online/GerenciadorPreAtendimento.h"
#include "online/RotuloDoTopico.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/LayoutElement.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

// Where the screen moves the topic list's root (as a y position) once a list arrives, negated.
constexpr float kAlturaDaRaiz = 1000;

engine::AudioClipPtr clique(engine::Engine& engine) {
  auto clip = engine.resources().audioClip("Sons/Click");
  if (!clip) {
    engine.log().error(clip.error().message);
    return nullptr;
  }
  return *clip;
}

// One entry of the topic list: the title label, which receives the topic's title, then the
// button, whose first label receives the topic id that the hub reads. Both are kept out of
// sight at scale 0; the button reads the title on a label of its own. The template stays in the
// list at scale 0, hidden, so that it is neither a blank row nor a button that asks for an empty
// topic; its copies are shown at scale 1.
engine::SceneObject& modeloDaLista(engine::SceneObject& parent, ManagerLinks& hub) {
  auto& modelo = scene_kit::panel(parent, "ObjListaBt", false);
  modelo.setLocalScale({0, 0, 0});
  modelo.addComponent<RotuloDoTopico>();
  scene_kit::column(modelo);
  auto& titulo = scene_kit::label(modelo, "Titulo", "").object();
  titulo.addComponent<engine::LayoutElement>().setIgnoreLayout(true);
  titulo.setLocalScale({0, 0, 0});
  auto& botao = scene_kit::button(modelo, "Bt", "", "ManagerLinks.btPreAtendimento(0)", [&hub] {
                  hub.btPreAtendimento(0);
                }).object();
  botao.find("Text")->setLocalScale({0, 0, 0});
  auto& rotulo = scene_kit::label(botao, "Rotulo", "");
  rotulo.alignX = engine::Label::Align::Centre;
  rotulo.object().getComponent<engine::RectTransform>()->stretch();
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
  // The screen moves the list's root to y -1000 as a list arrives; the content sits 1000 above
  // the root, so that the move brings it into the card, under its instruction.
  auto& raiz = scene_kit::panel(lista, "ObjRootPosic");
  auto& conteudo = scene_kit::panel(raiz, "ObjParent");
  conteudo.setLocalPosition({0, kAlturaDaRaiz, 0});
  auto& modelo = modeloDaLista(conteudo, hub);

  auto& painel = scene_kit::popup(canvas, "PainelVozGoogle", false);
  auto& resultado = scene_kit::label(painel, "ResultsField", "");
  auto& circulo = scene_kit::panel(painel, "Circulo");
  auto& campo = scene_kit::inputField(painel, "ifield", "O que você disse");
  scene_kit::button(painel, "btBuscar", "Buscar", "CapturaVoz.EnviaTexto()",
                    [&voz] { voz.EnviaTexto(); });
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
