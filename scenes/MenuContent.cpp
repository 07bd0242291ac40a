#include "scenes/MenuContent.h"

#include <array>
#include <string>

#include "core/AppSettings.h"
#include "core/IndiceAux.h"
#include "health/TipoDeMedida.h"
#include "online/FirebaseNotificationController.h"
#include "platform/engine/LayoutElement.h"
#include "scenes/SceneKit.h"

namespace menu_content {

namespace {

using engine::SceneObject;
using scene_kit::button;
using scene_kit::card;
using scene_kit::label;
using scene_kit::panel;

constexpr float kIcone = 68;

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

// A card of the menu, headed by its group's icon and title.
SceneObject& grupo(SceneObject& menu, std::string nome, const char* titulo) {
  SceneObject& col = card(menu, nome);
  SceneObject& cabecalho = scene_kit::row(col, "Cabecalho");
  auto& icone = scene_kit::rawImage(cabecalho, "Icone", "Menu/" + nome);
  auto& tamanho = icone.object().addComponent<engine::LayoutElement>();
  tamanho.setPreferredWidth(kIcone);
  tamanho.setPreferredHeight(kIcone);
  tamanho.setFlexibleWidth(0);
  auto& texto = label(cabecalho, "Titulo", titulo, 18);
  auto& resto = texto.object().addComponent<engine::LayoutElement>();
  resto.setPreferredWidth(0);
  resto.setFlexibleWidth(1);
  return col;
}

// The book camera comes first: it is what the printed books send a person to the app for.
void camera(SceneObject& menu, ManagerLinks& hub) {
  SceneObject& col = grupo(menu, "Camera", "Câmera do livro");
  label(col, "Texto", "Veja o conteúdo dos livros em realidade aumentada.");
  scene_kit::primary(button(col, "btRealidadeAumentada", "Realidade aumentada",
                            "ManagerLinks.btClosePainelRA()", [&hub] { hub.btClosePainelRA(); }));
}

void medidas(SceneObject& menu, ManagerLinks& hub) {
  SceneObject& col = grupo(menu, "Medidas", "Diário de saúde");
  for (const TipoDeMedida* especie : TipoDeMedida::emOrdem()) {
    const bool diario = especie->tela == TipoDeMedida::Tela::Diario;
    const int valor = especie->posicao;
    button(col, especie->botao, especie->rotulo,
           std::string(diario ? "ManagerLinks.btBatimentos(" : "ManagerLinks.btAguaCafe(") +
               std::to_string(valor) + ")",
           [&hub, diario, valor] { diario ? hub.btBatimentos(valor) : hub.btAguaCafe(valor); });
  }
}

void ferramentas(SceneObject& menu, ManagerLinks& hub) {
  SceneObject& col = grupo(menu, "Ferramentas", "Ferramentas e guias");
  button(col, "btIMC", "Calculadora de IMC", "ManagerLinks.btIMC()", [&hub] { hub.btIMC(); });
  button(col, "btRelaxamento", "Respiração e relaxamento", "ManagerLinks.btRelaxamento()",
         [&hub] { hub.btRelaxamento(); });
  button(col, "btCheckUp", "Guia de check-up", "ManagerLinks.btCheckUp()",
         [&hub] { hub.btCheckUp(); });
  button(col, "btVacinas", "Guia de vacinação", "ManagerLinks.btVacinas()",
         [&hub] { hub.btVacinas(); });
}

void atendimento(SceneObject& menu, ManagerLinks& hub) {
  SceneObject& col = grupo(menu, "Atendimento", "Atendimento");
  button(col, "btInteligenciaArtificial", "Pré-atendimento por voz",
         "ManagerLinks.btInteligenciaArtificial()", [&hub] { hub.btInteligenciaArtificial(); });
}

void livros(SceneObject& menu, ManagerLinks& hub) {
  SceneObject& col = grupo(menu, "Livros", "Sumário dos livros");
  for (const auto& livro : kLivros) {
    button(col, "btLivro" + std::to_string(livro.numero), livro.titulo,
           "ManagerLinks.IndiceLivro(" + std::to_string(livro.numero) + ")",
           [&hub, n = livro.numero] { hub.IndiceLivro(n); });
  }
}

void links(SceneObject& menu, ManagerLinks& hub) {
  SceneObject& col = grupo(menu, "Links", "Na internet");
  button(col, "btLeiaMais", "Leia mais sobre o livro", "ManagerLinks.btLeiaMais()",
         [&hub] { hub.btLeiaMais(); });
  button(col, "btLoja", "Loja on-line", "ManagerLinks.btLoja()", [&hub] { hub.btLoja(); });
  SceneObject& covid = panel(col, "objCovid");
  button(covid, "btCovid", "Cartilha Covid-19", "ManagerLinks.btCovid()",
         [&hub] { hub.btCovid(); });
  hub.objCovid = &covid;
}

void teleconsulta(SceneObject& menu, ManagerLinks& hub) {
  SceneObject& entry = card(menu, "objTeleConsulta", false);
  label(entry, "Titulo", "Teleconsulta", 18);
  button(entry, "btTeleconsulta", "Abrir o aplicativo de teleconsulta",
         "ManagerLinks.Teleconsulta()", [&hub] { hub.Teleconsulta(); });
  button(entry, "btPortalTeleconsulta", "Portal de teleconsulta na web",
         "ManagerLinks.AnalisaTeleconsulta()", [&hub] { hub.AnalisaTeleconsulta(); });
  hub.objTeleConsulta = &entry;
}

void mais(SceneObject& menu, ManagerLinks& hub) {
  SceneObject& col = grupo(menu, "Mais", "Mais");
  button(col, "btLembrete", "Lembretes", "ManagerLinks.AbrePainelLembrete()",
         [&hub] { hub.AbrePainelLembrete(); });
  button(col, "btConfig", "Configurações", "ManagerLinks.btConfig()", [&hub] { hub.btConfig(); });
}

// The popups open over the menu from the buttons of its cards.
void paineis(SceneObject& menu, ManagerLinks& hub) {
  SceneObject& ra = scene_kit::popup(menu, "painelRA", false);
  label(ra, "Texto",
        "Aponte a câmera para a capa de um livro da coleção para ver o conteúdo em realidade "
        "aumentada.");
  scene_kit::primary(button(ra, "btAbrirCamera", "Abrir a câmera", "ManagerLinks.LivrosRA()",
                            [&hub] { hub.LivrosRA(); }));
  button(ra, "btFecharRA", "Fechar", "ManagerLinks.btClosePainelRA()",
         [&hub] { hub.btClosePainelRA(); });
  hub.painelRA = &ra;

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
  camera(menu, hub);
  medidas(menu, hub);
  ferramentas(menu, hub);
  atendimento(menu, hub);
  teleconsulta(menu, hub);
  livros(menu, hub);
  button(menu, "btIndice", "Sumário do livro escolhido",
         "ManagerLinks.IndiceLivro(IndiceAux.Livros)",
         [&hub] { hub.IndiceLivro(IndiceAux::Livros); });
  hub.btIndice = &menu.child(menu.childCount() - 1);
  links(menu, hub);
  mais(menu, hub);
  paineis(menu, hub);
}

}  // namespace menu_content
