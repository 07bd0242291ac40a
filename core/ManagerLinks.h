#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Texture.h"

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

  // The index list object of a book, or nullptr for a book without one.
  engine::SceneObject* listaDoLivro(int livro) const;
  // Whether the menu's index button is shown for a book.
  static bool livroTemIndice(int livro);
  // The bottom padding of the menu column for a screen ratio, or the scene's own value.
  static int paddingParaRazao(double razao, int atual);

 private:
  void ativaCanvasLista(bool ativa);
  void aplicaTeclaVoltar();
  void abreLink(const char* settingKey);
  void abreLojaTeleconsulta();
};
