#include <array>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ar/DicaCamera.h"
#include "ar/ManagerCustons.h"
#include "ar/ManagerHPV.h"
#include "ar/ManagerLinkQuiz.h"
#include "ar/SlidersDosModelos.h"
#include "ar/TrackableHandleCuston.h"
#include "ar/TrackableHandleVideo.h"
#include "characters/FalaBlendshapes.h"
#include "characters/FalaSpcetro.h"
#include "characters/ManagerQuiz.h"
#include "core/AppSettings.h"
#include "core/FullScreenVideo.h"
#include "core/LegendaFala.h"
#include "core/ManagerLinks.h"
#include "core/TapHandler.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ContentSizeFitter.h"
#include "platform/engine/HorizontalLayout.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SkinnedMesh.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/tracking/CameraFeed.h"
#include "platform/tracking/CameraFocus.h"
#include "platform/tracking/ImageTarget.h"
#include "platform/tracking/VideoController.h"
#include "scenes/LivrosConteudo.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kLarguraFechar = 180;
// The printed width of a page missing from the target list: a book's cover.
constexpr float kLarguraComum = 0.148f;
// Until its first pose a page stands where a page held before the camera would: this many
// times its width away, about as wide as the view.
constexpr float kDistanciaPorLargura = 2.5f;

// Each target's printed width in metres, from the recogniser's list of targets.
using Larguras = std::map<std::string, float, std::less<>>;

Larguras larguras(engine::Engine& engine) {
  Larguras out;
  auto arquivo = engine.resources().locate("Alvos/targets", {".json"});
  if (!arquivo) return out;
  auto texto = engine::readWholeFile(*arquivo);
  if (!texto) return out;
  auto lista = nlohmann::json::parse(*texto, nullptr, false);
  if (lista.is_discarded() || !lista.contains("targets")) return out;
  for (const auto& alvo : lista["targets"]) {
    if (alvo.contains("name") && alvo.contains("width") && alvo["width"].is_number())
      out[alvo["name"].get<std::string>()] = alvo["width"].get<float>();
  }
  return out;
}

// The units of the content under a page (livros_conteudo::kLarguraDePagina to its width) and
// its place before its first pose.
void lugarDaPagina(SceneObject& objeto, float largura) {
  const float escala = largura / livros_conteudo::kLarguraDePagina;
  objeto.setLocalScale({escala, escala, escala});
  objeto.setLocalPosition({0, 0, largura * kDistanciaPorLargura});
}

float larguraDe(const Larguras& lista, std::string_view nome) {
  auto it = lista.find(nome);
  return it == lista.end() ? kLarguraComum : it->second;
}

engine::MaterialPtr material(std::string nome) {
  return std::make_shared<engine::Material>(engine::Material{std::move(nome), nullptr});
}

// Drawn with a material, but not until its page is found.
engine::Renderer& desenho(SceneObject& objeto, std::string nome) {
  auto& renderer = objeto.addComponent<engine::Renderer>();
  renderer.material = material(std::move(nome));
  renderer.setEnabled(false);
  return renderer;
}

// Hidden before anything is attached, so that its components wake when it is first shown.
SceneObject& oculto(SceneObject& parent, std::string nome, Vector3 posicao) {
  SceneObject& objeto = parent.createChild(std::move(nome));
  objeto.setActive(false);
  objeto.setLocalPosition(posicao);
  return objeto;
}

// A printed image and the handler that shows its content.
template <class Handler>
Handler& alvo(engine::Engine& engine, const Larguras& lista, std::string_view nome,
              SceneObject*& objeto) {
  objeto = &engine.createObject(std::string(nome));
  lugarDaPagina(*objeto, larguraDe(lista, nome));
  objeto->addComponent<tracking::ImageTarget>().targetName = std::string(nome);
  return objeto->addComponent<Handler>();
}

engine::AudioClipPtr fala(engine::Engine& engine, std::string_view nome) {
  auto clip = engine.resources().audioClip("Falas/" + std::string(nome));
  if (!clip) {
    engine.log().error(clip.error().message);
    return nullptr;
  }
  return *clip;
}

// The doctor avatar of a cover: it enters, waves (and speaks) after a second, then idles.
void grupoCapa(engine::Engine& engine, const Larguras& lista, ManagerLinks& hub,
               const ManagerLinks::Capa& capa) {
  SceneObject* objeto = nullptr;
  alvo<TrackableHandleCuston>(engine, lista, capa.alvo, objeto).mglinks = &hub;
  const std::string sufixo(capa.grupo);

  // On the cover, feet low in its middle, head below its top on a portrait cover and on a
  // landscape banner alike; in front of the page by half his depth.
  SceneObject& avatar = oculto(*objeto, "drsaude" + sufixo, {0, -1.35f, -0.6f});
  avatar.setLocalScale({1.2f, 1.2f, 1.2f});
  auto& anim = avatar.addComponent<engine::Animator>();
  anim.addState("Entrada");
  anim.addState("Waving");
  anim.addState("Idle");
  anim.addTransition("Entrada", "Waving", 1);
  anim.addTransition("Waving", "Idle", 3);
  avatar.addComponent<engine::SkinnedMesh>();
  desenho(avatar, "Doutor Saúde").mesh = "Modelos/Avatar";

  // The cover itself is the doctor's background: the object stays for the dispatcher, but draws
  // nothing over the page.
  SceneObject& fundo = oculto(*objeto, "fundo" + sufixo, {0, 0, 0});

  SceneObject& voz = oculto(*objeto, "voz" + sufixo, {1.3f, 1.1f, -0.3f});
  auto& fonte = voz.addComponent<engine::AudioSource>();
  desenho(voz, "Ondas de voz").mesh = "Modelos/OndasDeVoz";

  auto& labios = avatar.addComponent<FalaBlendshapes>();
  labios.anim = &anim;
  labios.audioSource = &fonte;
  labios.audio = fala(engine, capa.fala);

  hub.*capa.avatar = &avatar;
  hub.*capa.fundo = &fundo;
  hub.*capa.voz = &voz;
  hub.*capa.falaBlendshapes = &labios;
}

SceneObject& conteudo(engine::Engine& engine) {
  auto& camera = engine.createObject("ARCamera");
  camera.addComponent<engine::Camera>();
  // Every tap on the camera view focuses the camera once.
  camera.addComponent<TapHandler>();
  camera.addComponent<tracking::CameraFocus>();
  auto& feed = camera.addComponent<tracking::CameraFeed>();
  feed.horizontalFieldOfView =
      static_cast<float>(app_settings::cameraFieldOfView(engine.settings())
                             .value_or(app_settings::kDefaultCameraFieldOfView));
  // What follows no page is laid out in a page's units, as if a cover were held in view.
  SceneObject& raiz = engine.createObject("Conteudo");
  lugarDaPagina(raiz, kLarguraComum);
  return raiz;
}

void quizzes(engine::Engine& engine, const Larguras& lista, SceneObject& raiz,
             SceneObject& canvas) {
  auto& links = raiz.addComponent<ManagerLinkQuiz>();
  // One panel for every quiz, written by the quiz whose page is in view.
  SceneObject& painel = scene_kit::card(canvas, "painelPergunta", false);
  auto& texto = scene_kit::label(painel, "txPergunta", "", 18);
  for (const ManagerLinkQuiz::Quiz& quiz : ManagerLinkQuiz::quizzes()) {
    SceneObject* objeto = nullptr;
    alvo<TrackableHandleCuston>(engine, lista, quiz.alvo, objeto).mglinksQuiz = &links;
    auto feito = livros_conteudo::buildQuiz(*objeto, std::string(quiz.pasta));
    feito.quiz->painelPergunta = &painel;
    feito.quiz->txPergunta = &texto;
    links.*quiz.campo = feito.objeto;
  }
  // Shared by every quiz page: it is shown and hidden by the dispatcher alone.
  SceneObject& voz = livros_conteudo::buildVozQuiz(raiz);
  for (auto* renderer : voz.getComponentsInChildren<engine::Renderer>(true))
    renderer->setEnabled(true);
  links.voz = &voz;
}

void modelosHpv(engine::Engine& engine, const Larguras& lista, SceneObject& raiz,
                SceneObject& paineis) {
  auto& hpv = raiz.addComponent<ManagerHPV>();
  // The sliders side by side under their title, below the models, so that they stay in view.
  SceneObject& sliders = scene_kit::row(paineis, "Sliders");
  scene_kit::onCard(sliders);
  auto& mostra = paineis.addComponent<SlidersDosModelos>();
  mostra.painel = &sliders;
  auto& titulo = scene_kit::label(sliders, "Titulo", "Tamanho das verrugas");
  const engine::Theme& tema = engine.theme();
  const float linha = 60;
  titulo.object().addComponent<engine::LayoutElement>().setIgnoreLayout(true);
  auto& retangulo = *titulo.object().getComponent<engine::RectTransform>();
  retangulo.anchorTop(linha, tema.textInset);
  retangulo.setSize({-2 * tema.textInset, retangulo.size().y});
  sliders.getComponent<engine::HorizontalLayout>()->setPaddingTop(
      static_cast<int>(tema.textInset + linha));
  constexpr std::array<std::string_view, 3> kAlvos{"HPV1", "HPV2", "295_2"};
  for (int numero = 1; numero <= 3; ++numero) {
    SceneObject* objeto = nullptr;
    alvo<TrackableHandleCuston>(engine, lista, kAlvos[numero - 1], objeto).mglinksDoencas = &hpv;
    auto modelo = livros_conteudo::buildModeloHpv(*objeto, sliders, numero);
    modelo.slider->addValueChangedHandler([&hpv](float) { hpv.sliderHpv(); });
    SceneObject* ManagerHPV::*modelos[] = {&ManagerHPV::HPV1, &ManagerHPV::HPV2, &ManagerHPV::HPV3};
    ManagerDoencas* ManagerHPV::*viewers[] = {&ManagerHPV::mHpv1, &ManagerHPV::mHpv2,
                                              &ManagerHPV::mHpv3};
    SceneObject* ManagerHPV::*verrugas[] = {&ManagerHPV::hpvVerrugas1, &ManagerHPV::hpvVerrugas2,
                                            &ManagerHPV::hpvVerrugas3};
    engine::Slider* ManagerHPV::*controles[] = {&ManagerHPV::mainSlider1, &ManagerHPV::mainSlider2,
                                                &ManagerHPV::mainSlider3};
    hpv.*modelos[numero - 1] = modelo.modelo;
    hpv.*viewers[numero - 1] = modelo.viewer;
    hpv.*verrugas[numero - 1] = modelo.verrugas;
    hpv.*controles[numero - 1] = modelo.slider;
    mostra.modelos.push_back(modelo.verrugas);
  }
}

void portifolio(engine::Engine& engine, const Larguras& lista, SceneObject& raiz) {
  auto& custons = raiz.addComponent<ManagerCustons>();
  SceneObject* objeto = nullptr;
  alvo<TrackableHandleCuston>(engine, lista, "PortifolioQZ", objeto).mglinksCustons = &custons;
  auto guia = livros_conteudo::buildGuiaSeguranca(*objeto);
  custons.portifolioQZ = guia.portifolioQZ;
  custons.voz = guia.voz;
  custons._managerCustom = guia.manager;
}

std::string arquivoDeRecurso(engine::Engine& engine, const std::string& path) {
  return (engine.resources().root() / path).string();
}

// The character with the story video on the page; the full-screen panel plays the same one.
FalaSpcetro& personagem(engine::Engine& engine, const Larguras& lista) {
  SceneObject* objeto = nullptr;
  auto& pagina = alvo<TrackableHandleVideo>(engine, lista, "PersonagemLivro", objeto);
  FalaSpcetro& fala = livros_conteudo::buildPersonagem(*objeto);
  pagina.personagem = &fala.object();
  fala.objVideo->addComponent<tracking::VideoController>().url = "Personagem/Historia";
  auto& video = fala.objVideo->addComponent<engine::VideoPlayer>();
  video.setUrl(arquivoDeRecurso(engine, "Personagem/Historia.mp4"));
  // Shown with the character's narration by "btHistoria", it plays as it appears.
  video.playOnEnable = true;
  return fala;
}

// A picture area across the sheet, as tall as given; a picture keeps its shape inside.
SceneObject& areaDeImagem(SceneObject& parent, std::string nome, float altura) {
  SceneObject& objeto = scene_kit::panel(parent, std::move(nome));
  objeto.addComponent<engine::LayoutElement>().setPreferredHeight(altura);
  return objeto;
}

void videoEmTelaCheia(SceneObject& canvas, FalaSpcetro& personagem) {
  // Spans the canvas, so that its button can sit in the bar of the ways back.
  SceneObject& tela = scene_kit::panel(canvas, "videoTelaCheia");
  tela.getComponent<engine::RectTransform>()->stretch();
  tela.addComponent<engine::LayoutElement>().setIgnoreLayout(true);
  auto& controle = tela.addComponent<FullScreenVideo>();
  controle.urlVideo = personagem.objVideo->getComponent<engine::VideoPlayer>();
  SceneObject& painel = scene_kit::sheet(tela, "painelVideoCamera", false);
  // The story is upright (9:16): it takes most of the sheet, the small loading ring the rest.
  SceneObject& player = areaDeImagem(painel, "videoPlayer", 1240);
  controle.videoPlayer = &player.addComponent<engine::VideoPlayer>();
  // The story's file holds pictures only; its narration is the character's recording.
  auto& narracao = player.addComponent<engine::AudioSource>();
  narracao.clip = personagem.audioHistoria;
  controle.narracao = &narracao;
  auto& carregando =
      areaDeImagem(painel, "videoPlayerLoad", 160).addComponent<engine::VideoPlayer>();
  carregando.setUrl(arquivoDeRecurso(canvas.engine(), "Personagem/Carregando.gif"));
  controle.videoPlayerLoad = &carregando;
  scene_kit::button(painel, "btFecharVideo", "Fechar vídeo", "FullScreenVideo.DesabilitaPainel()",
                    [&controle] { controle.DesabilitaPainel(); });
  scene_kit::button(tela, "btVideoTelaCheia", "Ver a história em tela cheia",
                    "FullScreenVideo.HabilitaPainel()", [&controle] { controle.HabilitaPainel(); });
  controle.painelVideoCamera = &painel;
}

// Above the bar of the ways back, out of the way of the models and the voice marker of a found
// page: the hint, and the sliders of a wart page.
SceneObject& rodape(SceneObject& canvas) {
  const engine::Theme& tema = canvas.engine().theme();
  SceneObject& objeto = scene_kit::panel(canvas, "Rodape");
  objeto.addComponent<engine::LayoutElement>().setIgnoreLayout(true);
  objeto.addComponent<engine::ContentSizeFitter>();
  auto& retangulo = *objeto.getComponent<engine::RectTransform>();
  retangulo.anchorBottom(0, tema.barHeight);
  retangulo.setSize({-2 * tema.margin, retangulo.size().y});
  return objeto;
}

// The words of whoever speaks, along the top where the camera's picture is least covered.
void legendaDaFala(SceneObject& canvas) {
  auto& legenda = canvas.addComponent<LegendaFala>();
  legenda.painelLegenda = &scene_kit::card(canvas, "painelLegenda", false);
  legenda.txLegenda = &scene_kit::label(*legenda.painelLegenda, "txLegenda", "", 18);
}

ManagerLinks& interfaceDaCamera(engine::Engine& engine, SceneObject*& canvasOut) {
  auto& canvas = scene_kit::cameraCanvas(engine, "Canvas");
  canvasOut = &canvas;
  auto& hub = canvas.addComponent<ManagerLinks>();
  scene_kit::button(canvas, "btVoltar", "Voltar", "ManagerLinks.Home()", [&hub] { hub.Home(); });
  // At the top of the view, above the page and its content, with the coaching and the quiz's
  // question below it.
  rodape(canvas);
  SceneObject& painel = scene_kit::row(canvas, "painelRA");
  scene_kit::onCard(painel);
  auto& instrucoes = scene_kit::label(
      painel, "Instrucoes",
      "Aponte a câmera para a capa de um livro, uma página de quiz ou um banner.", 14);
  // The text takes what the button leaves, however long it is.
  auto& resto = instrucoes.object().addComponent<engine::LayoutElement>();
  resto.setPreferredWidth(0);
  resto.setFlexibleWidth(1);
  auto& fechar =
      scene_kit::button(painel, "btClosePainelRA", "Fechar", "ManagerLinks.btClosePainelRA()",
                        [&hub] { hub.btClosePainelRA(); });
  auto& largura = fechar.object().addComponent<engine::LayoutElement>();
  largura.setPreferredWidth(kLarguraFechar);
  largura.setFlexibleWidth(0);
  scene_kit::button(canvas, "btAjuda", "Ajuda", "ManagerLinks.btClosePainelRA()",
                    [&hub] { hub.btClosePainelRA(); });
  hub.painelRA = &painel;
  // Coaching while the camera finds no page: hidden until the recogniser has a reason to show.
  auto& dica = canvas.addComponent<DicaCamera>();
  dica.painelDica = &scene_kit::card(canvas, "painelDica", false);
  dica.txDica = &scene_kit::label(*dica.painelDica, "txDica", "", 16);
  return hub;
}

}  // namespace

void buildLivros(engine::Engine& engine) {
  SceneObject& raiz = conteudo(engine);
  SceneObject* canvas = nullptr;
  ManagerLinks& hub = interfaceDaCamera(engine, canvas);
  const Larguras lista = larguras(engine);
  for (const ManagerLinks::Capa& capa : ManagerLinks::capas())
    grupoCapa(engine, lista, hub, capa);
  quizzes(engine, lista, raiz, *canvas);
  modelosHpv(engine, lista, raiz, *canvas->find("Rodape"));
  portifolio(engine, lista, raiz);
  videoEmTelaCheia(*canvas, personagem(engine, lista));
  legendaDaFala(*canvas);
  // The long caption gets half the bar.
  scene_kit::bottomBar({canvas->find("btVoltar"), canvas->find("btAjuda"),
                        canvas->find("videoTelaCheia/btVideoTelaCheia")},
                       {1, 1, 2});
}

}  // namespace scenes
