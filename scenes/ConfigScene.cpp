/*
 * Builds the settings screen: deleting the stored data, the export panel, the captions switch, two
 * information buttons and the way back. Presses go to a Configuracao component on the canvas,
 * except the captions switch, which has its own AjustesAcessibilidade component. Two popups, one
 * asking for confirmation and one giving a message, are created hidden and handed to Configuracao
 * through its fields.
 */
#include <string>

#include "core/AjustesAcessibilidade.h"
#include "core/Configuracao.h"
#include "platform/engine/Engine.h"
#include "scenes/PaineisMedidas.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

void buildConfig(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& config = canvas.addComponent<Configuracao>();

  scene_kit::title(canvas, "Titulo", "Configurações");
  // This button calls btApagaDadosApp, while the confirmation popup's own button calls btConfirma;
  // the request and its confirmation are two separate methods.
  scene_kit::button(canvas, "btApagaDadosApp", "Apagar todos os dados",
                    "Configuracao.btApagaDadosApp()", [&config] { config.btApagaDadosApp(); });
  painelExportacao(canvas);
  auto& ajustes = canvas.addComponent<AjustesAcessibilidade>();
  // The button starts with the captions-on text. Its label is stored in txLegendas below, which
  // gives the component the means to change the wording later.
  auto& legendas =
      scene_kit::button(canvas, "btLegendas", std::string(AjustesAcessibilidade::kLegendasLigadas),
                        "AjustesAcessibilidade.btLegendas()", [&ajustes] { ajustes.btLegendas(); });
  ajustes.txLegendas = &scene_kit::caption(legendas, "txLegendas");
  scene_kit::button(canvas, "btQuendal", "Site do desenvolvedor", "Configuracao.btQuendal()",
                    [&config] { config.btQuendal(); });
  scene_kit::button(canvas, "btTermos", "Termos de uso", "Configuracao.btTermos()",
                    [&config] { config.btTermos(); });
  auto& voltar = scene_kit::button(canvas, "btVoltar", "Voltar", "Configuracao.btVoltar()",
                                   [&config] { config.btVoltar(); });
  scene_kit::bottomBar({&voltar.object()});

  // The fields for the popups are filled at the end of their blocks, after the buttons are wired;
  // the lambdas go through config, so that order does no harm.
  auto& confirma = scene_kit::popup(canvas, "popupconfirma", false);
  scene_kit::label(confirma, "Texto",
                   "Apagar todas as medidas guardadas (pressão, batimentos, glicose, peso, água e "
                   "café) e as exportações? Isto não pode ser desfeito.");
  scene_kit::button(confirma, "btConfirma", "Apagar", "Configuracao.btConfirma()",
                    [&config] { config.btConfirma(); });
  scene_kit::button(confirma, "btCancelarConfirmacao", "Cancelar",
                    "Configuracao.btCancelarConfirmacao()",
                    [&config] { config.btCancelarConfirmacao(); });
  config.popupconfirma = &confirma;

  auto& mensagem = scene_kit::popup(canvas, "popupmsg", false);
  config.textoMensagem =
      &scene_kit::label(mensagem, "textoMensagem", std::string(Configuracao::kMensagemApagado));
  // OK on the message and Cancel on the question call the same method, so btCancelarConfirmacao
  // has to suit both popups, and any change to it is felt in both.
  scene_kit::button(mensagem, "btOk", "OK", "Configuracao.btCancelarConfirmacao()",
                    [&config] { config.btCancelarConfirmacao(); });
  config.popupmsg = &mensagem;
}

}  // namespace scenes
