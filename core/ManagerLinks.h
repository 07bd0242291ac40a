#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Texture.h"

class FalaBlendshapes;

// The navigation hub of every scene whose buttons lead elsewhere: prepares the menu when the
// screen opens, leads to each tool and to the books, keeps the choices the next screen needs
// in the shared values, opens web links, starts the teleconsultation app, and applies the back
// key of its scene. References that a scene leaves unset are skipped.
class ManagerLinks : public engine::ComponentOf<ManagerLinks> {
 public:
  static constexpr std::string_view kTypeName = "ManagerLinks";

  engine::SceneObject* indiceBiblia = nullptr;
  engine::SceneObject* indiceGuiaMedicoSaudeDigital = nullptr;
  engine::SceneObject* indiceBucal1 = nullptr;
  engine::SceneObject* indiceBucal2 = nullptr;
  engine::SceneObject* indiceBocalCapaDura = nullptr;
  engine::SceneObject* indiceGuiaMedicinaDigital = nullptr;
  engine::SceneObject* objTeleConsulta = nullptr;
  engine::SceneObject* objCovid = nullptr;
  engine::SceneObject* BannerMenu = nullptr;
  engine::SceneObject* painelLembrete = nullptr;
  std::vector<engine::TexturePtr> Banners;
  engine::SceneObject* BannerObj = nullptr;
  engine::RawImage* Banner_RawImage = nullptr;
  engine::SceneObject* btIndice = nullptr;
  engine::SceneObject* painelRA = nullptr;
  engine::SceneObject* painelCarregando = nullptr;
  engine::SceneObject* canvasBts = nullptr;

  // The fourteen cover groups that recebeTrackerFound switches, one per printed cover or
  // banner: avatar, background, voice, and the avatar's lip sync (optional). The table of
  // covers below names them.
  engine::SceneObject* drsaude = nullptr;
  engine::SceneObject* fundo = nullptr;
  engine::SceneObject* voz = nullptr;
  FalaBlendshapes* falaBlendshapes = nullptr;
  engine::SceneObject* drsaudeGuia2021 = nullptr;
  engine::SceneObject* fundoGuia2021 = nullptr;
  engine::SceneObject* vozGuia2021 = nullptr;
  FalaBlendshapes* falaBlendshapesGuia2021 = nullptr;
  engine::SceneObject* drsaudeGuia2024 = nullptr;
  engine::SceneObject* fundoGuia2024 = nullptr;
  engine::SceneObject* vozGuia2024 = nullptr;
  FalaBlendshapes* falaBlendshapesGuia2024 = nullptr;
  engine::SceneObject* drsaudeGuia = nullptr;
  engine::SceneObject* fundoGuia = nullptr;
  engine::SceneObject* vozGuia = nullptr;
  FalaBlendshapes* falaBlendshapesGuia = nullptr;
  engine::SceneObject* drsaudeTratado = nullptr;
  engine::SceneObject* fundoTratado = nullptr;
  engine::SceneObject* vozTratado = nullptr;
  FalaBlendshapes* falaBlendshapesTratado = nullptr;
  engine::SceneObject* drsaudeBanner = nullptr;
  engine::SceneObject* fundoBanner = nullptr;
  engine::SceneObject* vozBanner = nullptr;
  FalaBlendshapes* falaBlendshapesBanner = nullptr;
  engine::SceneObject* drsaudeBannerOdonto = nullptr;
  engine::SceneObject* fundoBannerOdonto = nullptr;
  engine::SceneObject* vozBannerOdonto = nullptr;
  FalaBlendshapes* falaBlendshapesBannerOdonto = nullptr;
  engine::SceneObject* drsaudeOdonto = nullptr;
  engine::SceneObject* fundoOdonto = nullptr;
  engine::SceneObject* vozOdonto = nullptr;
  FalaBlendshapes* falaBlendshapesOdonto = nullptr;
  engine::SceneObject* drsaudeOdonto2 = nullptr;
  engine::SceneObject* fundoOdonto2 = nullptr;
  engine::SceneObject* vozOdonto2 = nullptr;
  FalaBlendshapes* falaBlendshapesOdonto2 = nullptr;
  engine::SceneObject* drsaudeOdontoCapaDura = nullptr;
  engine::SceneObject* fundoOdontoCapaDura = nullptr;
  engine::SceneObject* vozOdontoCapaDura = nullptr;
  FalaBlendshapes* falaBlendshapesOdontoCapaDura = nullptr;
  engine::SceneObject* drsaudeOdontoProspecto = nullptr;
  engine::SceneObject* fundoOdontoProspecto = nullptr;
  engine::SceneObject* vozOdontoProspecto = nullptr;
  FalaBlendshapes* falaBlendshapesOdontoProspecto = nullptr;
  engine::SceneObject* drsaudeSipat = nullptr;
  engine::SceneObject* fundoSipat = nullptr;
  engine::SceneObject* vozSipat = nullptr;
  FalaBlendshapes* falaBlendshapesSipat = nullptr;
  engine::SceneObject* drsaudeSipatPasta = nullptr;
  engine::SceneObject* fundoSipatPasta = nullptr;
  engine::SceneObject* vozSipatPasta = nullptr;
  FalaBlendshapes* falaBlendshapesSipatPasta = nullptr;
  engine::SceneObject* drsaudeRevista = nullptr;
  engine::SceneObject* fundoRevista = nullptr;
  engine::SceneObject* vozRevista = nullptr;
  FalaBlendshapes* falaBlendshapesRevista = nullptr;

  // One printed cover or banner: its image target, the suffix of its group's objects and
  // fields ("drsaude" + grupo), its greeting under Falas/, and its group.
  struct Capa {
    std::string_view alvo;
    std::string_view grupo;
    std::string_view fala;
    engine::SceneObject* ManagerLinks::*avatar;
    engine::SceneObject* ManagerLinks::*fundo;
    engine::SceneObject* ManagerLinks::*voz;
    FalaBlendshapes* ManagerLinks::*falaBlendshapes;
    bool avisa;  // also announced in the log when reported
  };
  static std::span<const Capa> capas();

  void start() override;
  void update() override;

  void Home();
  void LivrosRA();
  void btvoltar();
  void IndiceLivro(int livro);
  void btlista();
  void btSetaGuiaMedico();
  void btfechar();
  void btBatimentos(int valor);
  void btAguaCafe(int valor);
  void btRelaxamento();
  void btIMC();
  void btCheckUp();
  void btVacinas();
  void btConfig();
  void btInteligenciaArtificial();
  void btPreAtendimento(int ignorado);
  void btClosePainelRA();
  void AbrePainelLembrete();
  void FechaPainelLembrete();
  void btLeiaMais();
  void btLoja();
  void btCovid();
  void AnalisaTeleconsulta();
  void Teleconsulta();
  // A cover's image was found (ativa) or lost: shows or hides its group and re-arms its speech.
  void recebeTrackerFound(const std::string& name, bool ativa);

  // The index list object of a book, or nullptr for a book without one.
  engine::SceneObject* listaDoLivro(int livro) const;
  // Whether the menu's index button is shown for a book.
  static bool livroTemIndice(int livro);
  // The bottom padding of the menu column for a screen ratio, or the scene's own value.
  static int paddingParaRazao(double razao, int atual);
  // The app store's details page of the teleconsultation app, from the settings.
  static std::string paginaDaLoja(const engine::Settings& settings);

 private:
  void ativaCanvasLista(bool ativa);
  void aplicaTeclaVoltar();
  void abreLink(const char* settingKey);
  void abreLojaTeleconsulta();
};
