#include "core/ManagerLinks.h"

#include "characters/FalaBlendshapes.h"
#include "core/AppSettings.h"
#include "core/IndiceAux.h"
#include "health/GerenciadorAguaCafe.h"
#include "health/GerenciadorMedidas.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/VerticalLayout.h"

namespace {

bool cenaDeIndice(const std::string& scene) {
  return scene == "indiceLivro" || scene == "indiceLivroDigital";
}

void setActiveIfSet(engine::SceneObject* object, bool active) {
  if (object) object->setActive(active);
}

// Two covers are also announced in the log when reported.
constexpr ManagerLinks::Capa kCapas[] = {
    {"Capalivro", "", "DrSaude", &ManagerLinks::drsaude, &ManagerLinks::fundo, &ManagerLinks::voz,
     &ManagerLinks::falaBlendshapes, false},
    {"CapaTLV2021", "Guia2021", "Guia2021", &ManagerLinks::drsaudeGuia2021,
     &ManagerLinks::fundoGuia2021, &ManagerLinks::vozGuia2021,
     &ManagerLinks::falaBlendshapesGuia2021, false},
    {"capalivro2024", "Guia2024", "Guia2024", &ManagerLinks::drsaudeGuia2024,
     &ManagerLinks::fundoGuia2024, &ManagerLinks::vozGuia2024,
     &ManagerLinks::falaBlendshapesGuia2024, false},
    {"CapaGuiaCompletoMedicinaDigital", "Guia", "Guia", &ManagerLinks::drsaudeGuia,
     &ManagerLinks::fundoGuia, &ManagerLinks::vozGuia, &ManagerLinks::falaBlendshapesGuia, false},
    {"capa_tratado", "Tratado", "Tratado", &ManagerLinks::drsaudeTratado,
     &ManagerLinks::fundoTratado, &ManagerLinks::vozTratado, &ManagerLinks::falaBlendshapesTratado,
     false},
    {"SlidesMedicina1", "Banner", "Banner", &ManagerLinks::drsaudeBanner,
     &ManagerLinks::fundoBanner, &ManagerLinks::vozBanner, &ManagerLinks::falaBlendshapesBanner,
     false},
    {"BannerOdonto", "BannerOdonto", "BannerOdonto", &ManagerLinks::drsaudeBannerOdonto,
     &ManagerLinks::fundoBannerOdonto, &ManagerLinks::vozBannerOdonto,
     &ManagerLinks::falaBlendshapesBannerOdonto, false},
    {"CAPA_SAUDE_BUCAL_1", "Odonto", "Odonto", &ManagerLinks::drsaudeOdonto,
     &ManagerLinks::fundoOdonto, &ManagerLinks::vozOdonto, &ManagerLinks::falaBlendshapesOdonto,
     false},
    {"CAPA_SAUDE_BOCAL_2", "Odonto2", "Odonto2", &ManagerLinks::drsaudeOdonto2,
     &ManagerLinks::fundoOdonto2, &ManagerLinks::vozOdonto2, &ManagerLinks::falaBlendshapesOdonto2,
     true},
    {"CapaDura_Odonto", "OdontoCapaDura", "OdontoCapaDura", &ManagerLinks::drsaudeOdontoCapaDura,
     &ManagerLinks::fundoOdontoCapaDura, &ManagerLinks::vozOdontoCapaDura,
     &ManagerLinks::falaBlendshapesOdontoCapaDura, true},
    {"Prospect_odonto", "OdontoProspecto", "OdontoFolheto", &ManagerLinks::drsaudeOdontoProspecto,
     &ManagerLinks::fundoOdontoProspecto, &ManagerLinks::vozOdontoProspecto,
     &ManagerLinks::falaBlendshapesOdontoProspecto, false},
    {"SIPAT", "Sipat", "Sipat", &ManagerLinks::drsaudeSipat, &ManagerLinks::fundoSipat,
     &ManagerLinks::vozSipat, &ManagerLinks::falaBlendshapesSipat, false},
    {"PreventivaAzul", "SipatPasta", "SipatPasta", &ManagerLinks::drsaudeSipatPasta,
     &ManagerLinks::fundoSipatPasta, &ManagerLinks::vozSipatPasta,
     &ManagerLinks::falaBlendshapesSipatPasta, false},
    {"Revista", "Revista", "Revista", &ManagerLinks::drsaudeRevista, &ManagerLinks::fundoRevista,
     &ManagerLinks::vozRevista, &ManagerLinks::falaBlendshapesRevista, false},
};

}  // namespace

std::span<const ManagerLinks::Capa> ManagerLinks::capas() {
  return kCapas;
}

bool ManagerLinks::livroTemIndice(int livro) {
  return (livro >= 0 && livro <= 3) || (livro >= 5 && livro <= 7);
}

int ManagerLinks::paddingParaRazao(double razao, int atual) {
  int padding = atual;
  if (razao >= 0.4) padding = 0;
  if (razao >= 0.5) padding = -200;
  if (razao >= 0.6) padding = -300;
  return padding;
}

engine::SceneObject* ManagerLinks::listaDoLivro(int livro) const {
  switch (livro) {
    case 0:
      return indiceBiblia;
    case 1:
    case 6:
      return indiceGuiaMedicoSaudeDigital;
    case 2:
      return indiceBucal1;
    case 3:
      return indiceBucal2;
    case 5:
      return indiceBocalCapaDura;
    case 7:
      return indiceGuiaMedicinaDigital;
    default:
      return nullptr;
  }
}

void ManagerLinks::start() {
  setActiveIfSet(btIndice, livroTemIndice(IndiceAux::Livros));
  if (engine().activeSceneName() == "principal" && BannerObj) {
    int index = engine().random().range(0, 5);
    Banner_RawImage = BannerObj->getComponent<engine::RawImage>();
    if (Banner_RawImage && index < static_cast<int>(Banners.size())) {
      Banner_RawImage->setTexture(Banners[index]);
    }
  }
  if (objTeleConsulta && objCovid) objTeleConsulta->setActive(true);
  if (BannerMenu) {
    if (auto* layout = BannerMenu->getComponent<engine::VerticalLayout>()) {
      double razao = static_cast<double>(engine().screenWidth()) / engine().screenHeight();
      layout->setPaddingBottom(paddingParaRazao(razao, layout->paddingBottom()));
    }
  }
  setActiveIfSet(painelCarregando, false);
}

void ManagerLinks::update() {
  aplicaTeclaVoltar();
}

void ManagerLinks::aplicaTeclaVoltar() {
  const auto& input = engine().input();
  if (input.platform() != engine::RuntimePlatform::Android || !input.backKeyDown()) return;
  const std::string& scene = engine().activeSceneName();
  if (scene == "principal_2") {
    if (auto* android = engine().service<android::AndroidSystem>()) android->quit();
    return;
  }
  if (cenaDeIndice(scene)) {
    if (!canvasBts || canvasBts->activeSelf()) {
      LivrosRA();
    } else {
      btfechar();
    }
    return;
  }
  Home();
}

void ManagerLinks::Home() {
  GerenciadorAguaCafe::idPreatendimento = "_";
  GerenciadorAguaCafe::idPreatendimentoDt = "null";
  engine().loadScene("principal_2");
}

void ManagerLinks::LivrosRA() {
  engine().loadScene("livros");
}

void ManagerLinks::btvoltar() {
  engine().loadScene("livros");
}

void ManagerLinks::IndiceLivro(int livro) {
  IndiceAux::Livros = livro;
  setActiveIfSet(painelCarregando, true);
  engine().loadScene(livro == 6 || livro == 7 ? "indiceLivroDigital" : "indiceLivro");
}

void ManagerLinks::ativaCanvasLista(bool ativa) {
  setActiveIfSet(listaDoLivro(IndiceAux::Livros), ativa);
}

void ManagerLinks::btlista() {
  ativaCanvasLista(true);
  setActiveIfSet(canvasBts, false);
}

void ManagerLinks::btSetaGuiaMedico() {
  btlista();
}

void ManagerLinks::btfechar() {
  ativaCanvasLista(false);
  setActiveIfSet(canvasBts, true);
}

void ManagerLinks::btBatimentos(int valor) {
  GerenciadorMedidas::tipoParamscene = valor;
  engine().loadScene("Batimentos");
}

void ManagerLinks::btAguaCafe(int valor) {
  GerenciadorAguaCafe::tipoParamscene = valor;
  engine().loadScene("AguaCafe");
}

void ManagerLinks::btRelaxamento() {
  engine().loadScene("Relaxamento");
}
void ManagerLinks::btIMC() {
  engine().loadScene("IMC");
}
void ManagerLinks::btCheckUp() {
  engine().loadScene("CheckUp");
}
void ManagerLinks::btVacinas() {
  engine().loadScene("Vacinas2");
}
void ManagerLinks::btConfig() {
  engine().loadScene("Config");
}

void ManagerLinks::btInteligenciaArtificial() {
  GerenciadorAguaCafe::idPreatendimento = "_";
  GerenciadorAguaCafe::idPreatendimentoDt = "null";
  engine().loadScene("AI_BuscaPorVoz");
}

void ManagerLinks::btPreAtendimento(int) {
  engine::SceneObject* selecionado = engine().selected();
  auto* label = selecionado ? selecionado->getComponentInChildren<engine::Label>() : nullptr;
  if (!label) {
    engine().log().error("btPreAtendimento: the pressed element has no text label");
    return;
  }
  GerenciadorAguaCafe::idPreatendimento = label->text();
  engine().log().warning("name: " + label->text());
  engine().loadScene("AI_PreAtendimento");
}

void ManagerLinks::btClosePainelRA() {
  if (painelRA) painelRA->setActive(!painelRA->activeSelf());
}

void ManagerLinks::AbrePainelLembrete() {
  setActiveIfSet(painelLembrete, true);
}
void ManagerLinks::FechaPainelLembrete() {
  setActiveIfSet(painelLembrete, false);
}

void ManagerLinks::abreLink(const char* settingKey) {
  auto* android = engine().service<android::AndroidSystem>();
  if (android) android->openUrl(engine().settings().get(settingKey));
}

void ManagerLinks::btLeiaMais() {
  abreLink(app_settings::kLinkLeiaMais);
}
void ManagerLinks::btLoja() {
  abreLink(app_settings::kLinkLoja);
}
void ManagerLinks::btCovid() {
  abreLink(app_settings::kLinkCovid);
}
void ManagerLinks::AnalisaTeleconsulta() {
  abreLink(app_settings::kLinkTeleconsultaPortal);
}

std::string ManagerLinks::paginaDaLoja(const engine::Settings& settings) {
  return "https://" + settings.get(app_settings::kStoreHost) +
         "/store/apps/details?id=" + settings.get(app_settings::kTeleconsultaPackage) + "&hl=pt_BR";
}

void ManagerLinks::abreLojaTeleconsulta() {
  auto* android = engine().service<android::AndroidSystem>();
  if (!android) return;
  android->openUrl(paginaDaLoja(engine().settings()));
}

void ManagerLinks::Teleconsulta() {
  engine().log().info("Iphone");
  auto* android = engine().service<android::AndroidSystem>();
  if (!android) return;
  const std::string package = engine().settings().get(app_settings::kTeleconsultaPackage);
  std::vector<android::JavaHandle> handles;
  bool started = false;
  android::JavaHandle player = android->playerClass();
  if (player) handles.push_back(player);
  auto activity = player ? player->getStatic("currentActivity")
                         : engine::Result<android::JavaHandle>(engine::Error{"no player class"});
  if (activity && *activity) {
    handles.push_back(*activity);
    auto manager = (*activity)->call("getPackageManager", {});
    if (manager && *manager) {
      handles.push_back(*manager);
      auto intent = (*manager)->call("getLaunchIntentForPackage", {package});
      if (intent && *intent) {
        handles.push_back(*intent);
        started = (*activity)->call("startActivity", {*intent}).ok();
      }
    }
  }
  if (!started) abreLojaTeleconsulta();
  for (auto& handle : handles)
    handle->dispose();
}

void ManagerLinks::recebeTrackerFound(const std::string& name, bool ativa) {
  for (const Capa& grupo : kCapas) {
    if (name != grupo.alvo) continue;
    if (grupo.avisa) engine().log().warning(name);
    setActiveIfSet(this->*grupo.avatar, ativa);
    setActiveIfSet(this->*grupo.fundo, ativa);
    setActiveIfSet(this->*grupo.voz, ativa);
    if (FalaBlendshapes* fala = this->*grupo.falaBlendshapes) fala->startAudio = !ativa;
  }
}
