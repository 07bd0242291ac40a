/*
 * Builds the 3D content that appears over printed book pages: a quiz, a safety guide, an HPV model
 * viewer and a talking character. Each builder creates its root hidden, attaches the components,
 * fills their fields and then disables whatever draws or takes presses. Showing the content
 * therefore takes two steps, activating the object and enabling those parts again. Buttons are
 * found by object name, so the names are keys and not mere labels. The builders hand back pointers
 * or references to objects that the scene keeps.
 */
#include "scenes/LivrosConteudo.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ar/ManagerLinkQuiz.h"
#include "characters/ControllerBtnFala.h"
#include "characters/FalaSpcetro.h"
#include "characters/ManagerCustomBts.h"
#include "characters/ManagerDoencas.h"
#include "characters/ManagerQuiz.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SkinnedMesh.h"
#include "scenes/SceneKit.h"

namespace livros_conteudo {

namespace {

using engine::SceneObject;
using engine::Vector3;

// Where a standing figure's feet are put: in front of the page by half its depth, so that the
// whole figure is between the page and the camera.
constexpr float kZFigura = -0.5f;
// A 3D button lies on the page: its back face a little in front of it.
constexpr float kZBotao = -0.06f;

// A missing clip is logged and becomes null instead of stopping the build, so any clip field
// filled from here may be null and its users must allow for that.
engine::AudioClipPtr som(engine::Engine& engine, const std::string& path) {
  auto clip = engine.resources().audioClip(path);
  if (!clip) {
    engine.log().warning("scene audio missing: " + clip.error().message);
    return nullptr;
  }
  return *clip;
}

// Every call makes a new material, so changing one leaves the others alone. Objects share a
// material only where the same pointer is passed on.
engine::MaterialPtr material(std::string nome, engine::TexturePtr textura = nullptr) {
  return std::make_shared<engine::Material>(engine::Material{std::move(nome), std::move(textura)});
}

// A child created hidden before anything is attached to it, so that its components wake
// only once the fields are set and the object is shown.
SceneObject& oculto(SceneObject& parent, std::string nome, Vector3 posicao = {}) {
  // The position is relative to the parent, not to the page, which matters where groups are
  // nested.
  SceneObject& objeto = parent.createChild(std::move(nome));
  objeto.setActive(false);
  objeto.setLocalPosition(posicao);
  return objeto;
}

// Makes a part that is active at once and leaves the renderer's mesh unset, which draws a box; a
// caller that wants a model sets the mesh afterwards.
SceneObject& peca(SceneObject& parent, std::string nome, Vector3 posicao, Vector3 escala,
                  engine::MaterialPtr mat) {
  SceneObject& objeto = parent.createChild(std::move(nome));
  objeto.setLocalPosition(posicao);
  objeto.setLocalScale(escala);
  objeto.addComponent<engine::Renderer>().material = std::move(mat);
  return objeto;
}

// Drawn with a packaged model instead of a box.
void modelo3d(SceneObject& objeto, engine::MaterialPtr mat, std::string modelo) {
  auto& renderer = objeto.addComponent<engine::Renderer>();
  renderer.material = std::move(mat);
  renderer.mesh = std::move(modelo);
}

// Shared look of the two voice markers, the one for the quizzes and the one for the safety guide.
void ondasDeVoz(SceneObject& voz) {
  modelo3d(voz, material("Ondas de voz"), "Modelos/OndasDeVoz");
}

// A 3D button: its object's name is the key that the picking components look up; the
// material's name is the caption printed on it.
SceneObject& botao3d(SceneObject& parent, std::string nome, std::string legenda, Vector3 posicao,
                     Vector3 escala = {0.9f, 0.5f, 0.1f}, engine::MaterialPtr mat = nullptr) {
  // When a material is passed in, the caption is not used; the material's own name stands in its
  // place.
  SceneObject& objeto =
      peca(parent, std::move(nome), posicao, escala, mat ? mat : material(std::move(legenda)));
  // The collider is what a press hits. Without it the button would be drawn but could not be
  // picked.
  objeto.addComponent<engine::Collider>();
  return objeto;
}

// The click gets a source on a child of its own. A source holds one clip, so sharing the speaker's
// would replace the speech.
engine::AudioSource& clique(SceneObject& parent) {
  SceneObject& objeto = parent.createChild("_audioSource");
  auto& fonte = objeto.addComponent<engine::AudioSource>();
  fonte.clip = som(parent.engine(), "Sons/Click");
  return fonte;
}

// The body of a speaking avatar on its own object: the mesh whose blend shapes move, what
// draws it, what presses hit, and the source it speaks with.
engine::AudioSource& corpo(SceneObject& objeto, const std::string& aparencia, Vector3 centro,
                           Vector3 tamanho) {
  // Attaches the parts in one go and returns the audio source, which the callers store in their
  // manager. The collider's centre is measured from the object's origin, where the feet are, so it
  // has to be raised to cover the body.
  objeto.addComponent<engine::SkinnedMesh>();
  auto& desenho = objeto.addComponent<engine::Renderer>();
  desenho.material = material(aparencia);
  desenho.mesh = "Modelos/Avatar";
  auto& colisor = objeto.addComponent<engine::Collider>();
  colisor.center = centro;
  colisor.size = tamanho;
  return objeto.addComponent<engine::AudioSource>();
}

// Chains the states in the order given, each pair holding a state and the time before it moves on
// to the next. The last state's time is never read, which is why the lists end in 0: {"Entrada",
// 1}, {"Waving", 3}, {"IDLE", 0} goes to Waving after 1 and to IDLE after 3 more.
engine::Animator& animacao(SceneObject& objeto,
                           const std::vector<std::pair<std::string, double>>& sequencia) {
  auto& anim = objeto.addComponent<engine::Animator>();
  // The states are all added before any transition, so both ends of a transition exist when it is
  // made.
  for (const auto& [estado, duracao] : sequencia)
    anim.addState(estado);
  // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
  // list. A single state gets no transition.
  for (std::size_t i = 0; i + 1 < sequencia.size(); ++i)
    anim.addTransition(sequencia[i].first, sequencia[i + 1].first, sequencia[i].second);
  return anim;
}

// Content over a printed page is not drawn and cannot be pressed until the page is found.
void escondeComoPagina(SceneObject& raiz) {
  // The argument true takes in inactive children, which is needed since the roots and most groups
  // are still hidden at this point. Parts added after this call would be left enabled, so it has
  // to come last in a builder.
  for (auto* renderer : raiz.getComponentsInChildren<engine::Renderer>(true))
    renderer->setEnabled(false);
  for (auto* colisor : raiz.getComponentsInChildren<engine::Collider>(true))
    colisor->setEnabled(false);
  for (auto* canvas : raiz.getComponentsInChildren<engine::Canvas>(true))
    canvas->setEnabled(false);
}

// Finds the object name that ManagerLinkQuiz lists for this folder. A folder that is not in its
// table gets "quiz" followed by the folder name.
std::string nomeDoQuiz(const std::string& pasta) {
  for (const ManagerLinkQuiz::Quiz& quiz : ManagerLinkQuiz::quizzes()) {
    if (quiz.pasta == pasta) return std::string(quiz.campoNome);
  }
  return "quiz" + pasta;
}

}  // namespace

// Builds one page's quiz from its folder name, which selects both the object's name and the clips
// under "Quiz/". The root is the avatar itself, with its feet at the origin, and the answer
// buttons hang from it.
Quiz buildQuiz(SceneObject& alvo, const std::string& pasta) {
  engine::Engine& engine = alvo.engine();
  // The avatar stands on the upper part of the page, the buttons lie on its lower part.
  const Vector3 pes{0, -1.35f, kZFigura};
  SceneObject& objeto = oculto(alvo, nomeDoQuiz(pasta), pes);
  animacao(objeto, {{"Entrada", 1}, {"Waving", 3}, {"IDLE", 0}});
  auto& fonte = corpo(objeto, "Avatar do quiz", {0, 1.3f, 0}, {1.2f, 2, 0.5f});
  auto& quiz = objeto.addComponent<ManagerQuiz>();
  // The fields are set while the object is still hidden, so the manager finds them filled when it
  // wakes.
  quiz.quiz = pasta;
  quiz.audioSource = &fonte;
  quiz.audioClip = som(engine, "Quiz/" + pasta + "/Intro1");
  quiz.audioClip2 = som(engine, "Quiz/" + pasta + "/Intro2");
  quiz._audioSource = &clique(objeto);

  // Placed in the page's units from the avatar's feet.
  SceneObject& grupo = oculto(objeto, "gruopBts", {-pes.x, -pes.y, kZBotao - pes.z});
  // The group's offset undoes the avatar's position: 1.35 up cancels the feet at -1.35, and 0.44
  // in depth leaves -0.06 from the page. The numbers below are thus page positions. The keys are
  // 0.85 wide with centres about 0.95 apart, which leaves a gap of roughly 0.1.
  const Vector3 tecla{0.85f, 0.5f, 0.1f};
  botao3d(grupo, "btSim", "Sim", {-1.42f, -1.75f, 0}, tecla);
  botao3d(grupo, "btNao", "Não", {-0.47f, -1.75f, 0}, tecla);
  botao3d(grupo, "btVoltar", "Voltar", {0.47f, -1.75f, 0}, tecla);
  botao3d(grupo, "btReset", "Recomeçar", {1.42f, -1.75f, 0}, tecla);
  SceneObject& pergunta =
      botao3d(grupo, "btPergunta", "Repetir a pergunta", {0, -2.35f, 0}, {1.8f, 0.45f, 0.1f});
  // The width is read back from the button's own scale, 1.8, so this must come after the button
  // has been created with it.
  pergunta.addComponent<ControllerBtnFala>().minSize = pergunta.localScale().x;
  quiz.gruopBts = &grupo;

  escondeComoPagina(objeto);
  return {&objeto, &quiz};
}

// Makes the voice marker in the parent's own coordinates. It is hidden in both ways, like the page
// content, so it must be activated and enabled to appear.
SceneObject& buildVozQuiz(SceneObject& parent) {
  // Shared by every quiz page, so it follows none: high on the right of the view.
  SceneObject& voz = oculto(parent, "voz", {1.4f, 2.3f, 10});
  ondasDeVoz(voz);
  escondeComoPagina(voz);
  return voz;
}

// Builds the safety guide: an avatar that speaks and four groups of topic buttons, one for the
// opening and three for subtopics. The manager sits on the avatar, while the groups are its
// siblings under the root.
Guia buildGuiaSeguranca(SceneObject& alvo) {
  engine::Engine& engine = alvo.engine();
  SceneObject& guia = oculto(alvo, "portifolioQZ", {0, 0, kZBotao});
  // The guide stands on the upper half of the page; its topics lie on the lower half.
  SceneObject& avatar = guia.createChild("avatar");
  // The root already lies at the buttons' depth of -0.06, so that is taken off here: -0.44 inside
  // the root puts the avatar at -0.5 from the page.
  avatar.setLocalPosition({0, 0.35f, kZFigura - kZBotao});
  auto& anim = animacao(avatar, {{"Entrada", 1}, {"Waving", 3}, {"IDLE", 0}});
  auto& fonte = corpo(avatar, "Avatar do guia", {0, 1.1f, 0}, {1, 2.1f, 0.9f});
  auto& manager = avatar.addComponent<ManagerCustomBts>();
  manager.anim = &anim;
  manager.audioSource = &fonte;
  manager.audioClip = som(engine, "Seguranca/Intro");
  manager._audioSource = &clique(guia);
  // Pairs the address of each clip field with its resource name, so ac_EPI is loaded from
  // "Seguranca/ac_EPI". The declared count must match the rows: a larger one would add null
  // addresses, which the loop below would write through.
  const std::array<std::pair<engine::AudioClipPtr*, const char*>, 13> clips{{
      {&manager.ac_AcidenteTrabalho, "ac_AcidenteTrabalho"},
      {&manager.ac_TransportePublico, "ac_TransportePublico"},
      {&manager.ac_TransportePrivado, "ac_TransportePrivado"},
      {&manager.ac_SegurancaLoja, "ac_SegurancaLoja"},
      {&manager.ac_CheckList, "ac_CheckList"},
      {&manager.ac_EPI, "ac_EPI"},
      {&manager.ac_ASO, "ac_ASO"},
      {&manager.ac_PCMSO, "ac_PCMSO"},
      {&manager.ac_PPRA, "ac_PPRA"},
      {&manager.ac_BIOIntro, "ac_BIOIntro"},
      {&manager.ac_BCausas, "ac_BCausas"},
      {&manager.ac_BCuidados, "ac_BCuidados"},
      {&manager.ac_BAcidentes, "ac_BAcidentes"},
  }};
  for (const auto& [campo, recurso] : clips)
    *campo = som(engine, std::string("Seguranca/") + recurso);

  // Two columns of topics; the groups take turns on the same places.
  const std::array<Vector3, 6> lugar{{{-1, -0.1f, 0},
                                      {1, -0.1f, 0},
                                      {-1, -0.75f, 0},
                                      {1, -0.75f, 0},
                                      {-1, -1.4f, 0},
                                      {1, -1.4f, 0}}};
  // One row below the last topics, at -2.1 against -1.4, so the back button is in the same place
  // in every subgroup and never covers a topic.
  const Vector3 voltar{0, -2.1f, 0};
  // The groups start hidden because they use the same places; two shown together would overlap and
  // presses would be ambiguous.
  SceneObject& intro = oculto(guia, "gruopBtsIntro");
  botao3d(intro, "btAcidenteT", "Acidente de trabalho", lugar[0]);
  botao3d(intro, "btSegurancaTransporte", "Segurança no transporte", lugar[1]);
  botao3d(intro, "btSegurancaNaLoja", "Segurança na loja", lugar[2]);
  botao3d(intro, "btSiglas", "Siglas", lugar[3]);
  botao3d(intro, "btChecklist", "Checklist", lugar[4]);
  botao3d(intro, "btBioseguranca", "Biossegurança", lugar[5]);
  // "btVoltar" has the same name in this group and in the next two, so a lookup by name alone
  // cannot tell which group was left.
  SceneObject& transportes = oculto(guia, "gruopBtsTransportes");
  botao3d(transportes, "btTPublico", "Transporte público", lugar[0]);
  botao3d(transportes, "btTPrivado", "Transporte privado", lugar[1]);
  botao3d(transportes, "btVoltar", "Voltar", voltar);
  SceneObject& siglas = oculto(guia, "gruopBtsSiglas");
  botao3d(siglas, "btEPI", "EPI", lugar[0]);
  botao3d(siglas, "btASO", "ASO", lugar[1]);
  botao3d(siglas, "btPCMSO", "PCMSO", lugar[2]);
  botao3d(siglas, "btPPRA", "PPRA", lugar[3]);
  botao3d(siglas, "btVoltar", "Voltar", voltar);
  // A group may use fewer places than there are: this one takes the first three and leaves the
  // rest of the lower half empty.
  SceneObject& bio = oculto(guia, "gruopBtsBioseguranca");
  botao3d(bio, "btCausas", "Causas", lugar[0]);
  botao3d(bio, "btCuidados", "Cuidados", lugar[1]);
  botao3d(bio, "btAcidentes", "Acidentes", lugar[2]);
  botao3d(bio, "btVoltar", "Voltar", voltar);
  manager.gruopBtsIntro = &intro;
  manager.gruopBtsTransportes = &transportes;
  manager.gruopBtsSiglas = &siglas;
  manager.gruopBtsBioseguranca = &bio;

  // A child of the page and not of the guide, so showing or hiding the guide does not touch it.
  // For the same reason it needs its own call to escondeComoPagina below.
  SceneObject& voz = oculto(alvo, "voz", {1.3f, 2.2f, -0.3f});
  ondasDeVoz(voz);
  escondeComoPagina(guia);
  escondeComoPagina(voz);
  return {&guia, &voz, &manager};
}

// Builds the viewer for one numbered HPV page: a panel whose material changes with the topic, and
// two models that take its place. numero goes into the object and resource names, so pages built
// with different numbers do not clash.
ModeloHpv buildModeloHpv(SceneObject& alvo, SceneObject& sliderParent, int numero) {
  engine::Engine& engine = alvo.engine();
  const std::string nome = "HPV" + std::to_string(numero);
  // The topic's name completes both the material's name and its texture's path: number 1 with
  // "Sobre" gives "HPV1_Sobre" and "Doencas/HPV1_Sobre".
  auto pagina = [&](const std::string& qual) {
    const std::string recurso = "Doencas/" + nome + "_" + qual;
    return material(nome + "_" + qual, scene_kit::texture(engine, recurso));
  };
  SceneObject& modelo = oculto(alvo, nome, {0, 0, kZBotao});
  auto& viewer = modelo.addComponent<ManagerDoencas>();
  // These must be loaded before the panel is made, as the panel starts with mtSobre.
  viewer.mtSobre = pagina("Sobre");
  viewer.mtSintomas = pagina("Sintomas");
  viewer.mtTratamento = pagina("Tratamento");
  viewer.mtRA = pagina("RA");
  // The panel covers the page's upper half, the buttons lie below it.
  viewer.painel = &peca(modelo, "painel", {0, 1.2f, 0}, {3.8f, 2.85f, 0.05f}, viewer.mtSobre);
  // The panel reaches down to about -0.23 (1.2 less half of 2.85) and these buttons reach up to
  // -0.35, so the two do not touch.
  botao3d(modelo, "btSobre", "Sobre", {-1.25f, -0.6f, 0});
  botao3d(modelo, "btSintomas", "Sintomas", {0, -0.6f, 0});
  botao3d(modelo, "btTratamentos", "Tratamentos", {1.25f, -0.6f, 0});
  // Created active, unlike btSimRA2, so the first offer shows with the viewer and the second
  // waits. Each is a holder around its button, and it is the holder that the viewer gets.
  SceneObject& sim1 = modelo.createChild("btSimRA1");
  botao3d(sim1, "btSim", "Sim, ver na página", {-0.9f, -1.3f, 0}, {1.6f, 0.5f, 0.1f});
  SceneObject& sim2 = oculto(modelo, "btSimRA2");
  botao3d(sim2, "btSim2", "Sim, ver os modelos", {0.9f, -1.3f, 0}, {1.6f, 0.5f, 0.1f});
  viewer.btSimRA1 = &sim1;
  viewer.btSimRA2 = &sim2;

  // Hidden apart from the model, so the hint about the slider can be shown separately. Its Canvas
  // is also among the parts that escondeComoPagina disables.
  SceneObject& canvas = oculto(modelo, "canvas", {0, -2.0f, 0});
  canvas.addComponent<engine::Canvas>();
  scene_kit::label(canvas, "Texto", "Deslize o controle para ver o tamanho das verrugas.");
  viewer.canvas = &canvas;
  // The models stand where the panel was: it is hidden when they are shown.
  SceneObject& hpv = oculto(modelo, "hpv", {-0.9f, 0.2f, kZFigura});
  // This scale also applies to the warts, which are a child of the virus. Their own scale stays 1,
  // so they can be resized without changing the virus.
  hpv.setLocalScale({1.4f, 1.4f, 1.4f});
  modelo3d(hpv, material("Vírus HPV"), "Modelos/Virus");
  SceneObject& verrugas = peca(hpv, "hpvVerrugas" + std::to_string(numero), {0, 0.3f, 0}, {1, 1, 1},
                               material("Verrugas"));
  // Replaces the default box, since peca sets a material but no mesh.
  verrugas.getComponent<engine::Renderer>()->mesh = "Modelos/Verrugas";
  viewer.hpv = &hpv;
  SceneObject& penis = oculto(modelo, "penis", {0.9f, 0.2f, kZFigura});
  penis.setLocalScale({1.6f, 1.6f, 1.6f});
  modelo3d(penis, material("Modelo anatômico"), "Modelos/ModeloAnatomico");
  viewer.penis = &penis;

  // The slider belongs to sliderParent and not to the model, so hiding the page content does not
  // reach it. Nothing here ties it to the warts; both are returned so that the caller has them.
  auto& slider =
      scene_kit::slider(sliderParent, "mainSlider" + std::to_string(numero), 0.2f, 2, 1, false);
  escondeComoPagina(modelo);
  return {&modelo, &viewer, &verrugas, &slider};
}

// Builds the talking character with its voice, faces, game buttons and story screen, and returns
// its FalaSpcetro component. The buttons and the screen are children of the character, so they
// move with it.
FalaSpcetro& buildPersonagem(SceneObject& alvo) {
  engine::Engine& engine = alvo.engine();
  SceneObject& personagem = oculto(alvo, "personagem", {0, -0.8f, kZFigura});
  // Left alone, the chain reaches IDLE after 20.5 (1 + 7 + 8.5 + 2 + 2). The times belong to this
  // order, so inserting a state shifts everything after it.
  auto& anim = animacao(personagem, {{"Entrada", 1},
                                     {"Waving", 7},
                                     {"Fimloop1", 8.5},
                                     {"Historia", 2},
                                     {"Game", 2},
                                     {"IDLE", 0}});
  // No transition leads into Dance, so it plays only when started by name; after 6 it falls back
  // to IDLE.
  anim.addState("Dance");
  anim.addTransition("Dance", "IDLE", 6);
  auto& fonte = personagem.addComponent<engine::AudioSource>();
  auto& fala = personagem.addComponent<FalaSpcetro>();
  fala.anim = &anim;
  fala.audioSource = &fonte;
  fala.audio = som(engine, "Personagem/Saudacao");
  fala.audioSaberMais = som(engine, "Personagem/SaberMais");
  fala.audioHistoria = som(engine, "Personagem/Historia");
  // The files are numbered from 1 and the list from 0, so "Pergunta1" is at index 0. A clip that
  // fails to load is still added, as null, which keeps the later questions at their right places.
  for (int i = 1; i <= FalaSpcetro::kPerguntas; ++i)
    fala.audioPergutas.push_back(som(engine, "Personagem/Pergunta" + std::to_string(i)));
  fala.audioErrado = som(engine, "Personagem/Errado");
  fala.audioParabens = som(engine, "Personagem/Parabens");

  // Goes through pairs of a member pointer and a texture name, so a new face is added in rostos()
  // and needs no change here.
  for (const auto& [campo, nome] : FalaSpcetro::rostos())
    fala.*campo = scene_kit::texture(engine, "Personagem/Faces/" + std::string(nome));
  // Comes after the loop above because it starts from the idle face, which has to be loaded by
  // then. The same material goes to the renderer, so changing the texture through this field
  // changes the face on screen.
  fala.textura = material("Rosto do personagem", fala.idle);
  modelo3d(personagem, fala.textura, "Modelos/Personagem");
  // Covers heights 0.4 to 2.0 above the feet. The story and game buttons end at -0.15, so a press
  // on them does not land on the body.
  auto& colisor = personagem.addComponent<engine::Collider>();
  colisor.center = {0, 1.2f, 0};
  colisor.size = {1.2f, 1.6f, 0.5f};

  fala.btHistoria = &botao3d(personagem, "btHistoria", "Ver a história", {-1, -0.4f, 0});
  // botao3d makes an active object, so this one has to be hidden by hand, whereas btGame is hidden
  // through its holder, btJogo.
  fala.btHistoria->setActive(false);
  SceneObject& jogo = oculto(personagem, "btJogo");
  botao3d(jogo, "btGame", "Jogar", {1, -0.4f, 0});
  fala.btJogo = &jogo;

  SceneObject& grupo = oculto(personagem, "gruopBts");
  // The component keeps these materials and the buttons below are drawn with the same ones, so it
  // can change what an answer shows without looking the button up. That is also why the captions
  // passed below are empty.
  fala.texturaBtA = material("Resposta A");
  fala.texturaBtB = material("Resposta B");
  fala.texturaBtC = material("Resposta C");
  const Vector3 escalaResposta{0.55f, 0.55f, 0.1f};
  botao3d(grupo, "btAResp", "", {-0.7f, -1.3f, 0}, escalaResposta, fala.texturaBtA);
  botao3d(grupo, "btBResp", "", {0, -1.3f, 0}, escalaResposta, fala.texturaBtB);
  botao3d(grupo, "btCResp", "", {0.7f, -1.3f, 0}, escalaResposta, fala.texturaBtC);
  fala.gruopBts = &grupo;

  // The story is told on a phone's upright screen, 9:16.
  fala.objVideo = &oculto(personagem, "objVideo", {0, 2.65f, 0.2f});
  // The depth of 0.05 keeps it a thin slab; it is drawn as a plain box because no mesh is given.
  fala.objVideo->setLocalScale({0.9f, 1.6f, 0.05f});
  fala.objVideo->addComponent<engine::Renderer>().material = material("Vídeo da história");
  // The speech balloon starts hidden, up and to the right of the character, and is stored so that
  // the component can show it.
  fala.flu = &oculto(personagem, "flu", {1.1f, 2.2f, 0});
  modelo3d(*fala.flu, material("Balão de fala"), "Modelos/BalaoDeFala");

  // Stays hidden, and so silent, until its page is found.
  escondeComoPagina(personagem);
  // The component belongs to the character's object, so the reference is good for as long as that
  // object exists.
  return fala;
}

}  // namespace livros_conteudo
