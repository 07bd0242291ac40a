#include "scenes/MenuContent.h"

#include <array>
#include <string>

#include "core/AppSettings.h"
#include "core/IndiceAux.h"
#include "health/TipoDeMedida.h"
#include "online/FirebaseNotificationController.h"
#include "scenes/SceneKit.h"

namespace menu_content {

namespace {

using engine::SceneObject;
using scene_kit::button;
using scene_kit::card;
using scene_kit::label;
using scene_kit::panel;

struct Livro {
  int numero;
  const char* titulo;
};

constexpr std::array<Livro, 8> kLivros = {{{0, "Bíblia da Saúde"},
                                           {1, "Guia Médico Saúde Digital"},
                                           {2, "Saúde Bucal 1"},
                                           {3, "Saúde Bucal 2"},
                                           {4, "Manual de Primeiros Socorros"},
                                           {5, "Saúde Bucal Capa Dura"},
                                           {6, "Guia Médico Saúde Digital (edição digital)"},
                                           {7, "Guia Completo de Medicina Digital"}}};

void ferramentas(engine::SceneObject& menu, ManagerLinks& hub) {
  SceneObject& col = card(menu, "Ferramentas");
  for (const TipoDeMedida* especie : TipoDeMedida::emOrdem()) {
    const bool diario = especie->tela == TipoDeMedida::Tela::Diario;
    const int valor = especie->posicao;
    button(col, especie->botao, especie->rotulo,
           std::string(diario ? "ManagerLinks.btBatimentos(" : "ManagerLinks.btAguaCafe(") +
               std::to_string(valor) + ")",
           [&hub, diario, valor] { diario ? hub.btBatimentos(valor) : hub.btAguaCafe(valor); });
  }
  button(col, "btIMC", "Calculadora de IMC", "ManagerLinks.btIMC()", [&hub] { hub.btIMC(); });
  button(col, "btRelaxamento", "Respiração e relaxamento", "ManagerLinks.btRelaxamento()",
         [&hub] { hub.btRelaxamento(); });
  button(col, "btCheckUp", "Guia de check-up", "ManagerLinks.btCheckUp()",
         [&hub] { hub.btCheckUp(); });
  button(col, "btVacinas", "Guia de vacinação", "ManagerLinks.btVacinas()",
         [&hub] { hub.btVacinas(); });
  button(col, "btInteligenciaArtificial", "Pré-atendimento por voz",
         "ManagerLinks.btInteligenciaArtificial()", [&hub] { hub.btInteligenciaArtificial(); });
  button(col, "btConfig", "Configurações", "ManagerLinks.btConfig()", [&hub] { hub.btConfig(); });
}

void livros(engine::SceneObject& menu, ManagerLinks& hub) {
  SceneObject& col = card(menu, "Livros");
  label(col, "Titulo", "Sumário dos livros", 18);
  for (const auto& livro : kLivros) {
    button(col, "btLivro" + std::to_string(livro.numero), livro.titulo,
           "ManagerLinks.IndiceLivro(" + std::to_string(livro.numero) + ")",
           [&hub, n = livro.numero] { hub.IndiceLivro(n); });
  }
}

void links(engine::SceneObject& menu, ManagerLinks& hub) {
  SceneObject& col = card(menu, "Links");
  button(col, "btLeiaMais", "Leia mais sobre o livro", "ManagerLinks.btLeiaMais()",
         [&hub] { hub.btLeiaMais(); });
  button(col, "btLoja", "Loja on-line", "ManagerLinks.btLoja()", [&hub] { hub.btLoja(); });
  SceneObject& covid = panel(col, "objCovid");
  button(covid, "btCovid", "Cartilha Covid-19", "ManagerLinks.btCovid()",
         [&hub] { hub.btCovid(); });
  hub.objCovid = &covid;
}

void teleconsulta(engine::SceneObject& menu, ManagerLinks& hub) {
  SceneObject& entry = card(menu, "objTeleConsulta", false);
  label(entry, "Titulo", "Teleconsulta", 18);
  button(entry, "btTeleconsulta", "Abrir o aplicativo de teleconsulta",
         "ManagerLinks.Teleconsulta()", [&hub] { hub.Teleconsulta(); });
  button(entry, "btPortalTeleconsulta", "Portal de teleconsulta na web",
         "ManagerLinks.AnalisaTeleconsulta()", [&hub] { hub.AnalisaTeleconsulta(); });
  hub.objTeleConsulta = &entry;
}

void paineis(engine::SceneObject& menu, ManagerLinks& hub) {
  button(menu, "btRealidadeAumentada", "Realidade aumentada", "ManagerLinks.btClosePainelRA()",
         [&hub] { hub.btClosePainelRA(); });
  SceneObject& ra = scene_kit::popup(menu, "painelRA", false);
  label(ra, "Texto",
        "Aponte a câmera para a capa de um livro da coleção para ver o conteúdo em realidade "
        "aumentada.");
  scene_kit::primary(button(ra, "btAbrirCamera", "Abrir a câmera", "ManagerLinks.LivrosRA()",
                            [&hub] { hub.LivrosRA(); }));
  button(ra, "btFecharRA", "Fechar", "ManagerLinks.btClosePainelRA()",
         [&hub] { hub.btClosePainelRA(); });
  hub.painelRA = &ra;

  button(menu, "btLembrete", "Lembretes", "ManagerLinks.AbrePainelLembrete()",
         [&hub] { hub.AbrePainelLembrete(); });
  SceneObject& lembrete = scene_kit::popup(menu, "painelLembrete", false);
  label(lembrete, "Texto",
        "Lembre-se: beba água ao longo do dia, meça sua pressão regularmente e mantenha suas "
        "vacinas em dia.");
  auto& relay = lembrete.createChild("notificacao")
                    .addComponent<FirebaseNotificationController>(
                        menu.engine().settings().get(app_settings::kNotificationRelayUrl));
  button(lembrete, "btNotificacao", "Lembrar-me mais tarde por notificação",
         "FirebaseNotificationController.OnButtonSendDelayedMessage()",
         [&relay] { relay.OnButtonSendDelayedMessage(); });
  relay.aviso = &label(lembrete, "avisoNotificacao", "");
  button(lembrete, "btFecharLembrete", "Fechar", "ManagerLinks.FechaPainelLembrete()",
         [&hub] { hub.FechaPainelLembrete(); });
  hub.painelLembrete = &lembrete;

  SceneObject& carregando = scene_kit::popup(menu, "painelCarregando");
  label(carregando, "Texto", "Carregando...");
  hub.painelCarregando = &carregando;
}

}  // namespace

void build(engine::SceneObject& canvas, ManagerLinks& hub) {
  SceneObject& menu = panel(canvas, "BannerMenu");
  scene_kit::column(menu).setPaddingBottom(100);
  hub.BannerMenu = &menu;
  ferramentas(menu, hub);
  livros(menu, hub);
  button(menu, "btIndice", "Sumário do livro escolhido",
         "ManagerLinks.IndiceLivro(IndiceAux.Livros)",
         [&hub] { hub.IndiceLivro(IndiceAux::Livros); });
  hub.btIndice = &menu.child(menu.childCount() - 1);
  links(menu, hub);
  teleconsulta(menu, hub);
  paineis(menu, hub);
}

}  // namespace menu_content
