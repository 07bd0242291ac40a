/*
 * Builds a question screen answered with yes or no, where one GerenciadorPreAtendimento serves the
 * buttons and a recognised poster alike. The function only creates components and wires them: the
 * buttons' lambdas and the poster's handler refer to components made earlier, which must live as
 * long as they do.
 */
#include "ar/TrackableHandleCustonCloud.h"
#include "core/ManagerLinks.h"
#include "online/GerenciadorPreAtendimento.h"
#include "platform/engine/AudioSource.h"
#include "platform/tracking/ImageTarget.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

void buildAIPreAtendimento(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& hub = canvas.addComponent<ManagerLinks>();
  scene_kit::title(canvas, "Titulo", "Pré-atendimento");
  scene_kit::label(canvas, "Instrucao", "Ouça a pergunta e responda com Sim ou Não.");
  auto& pre =
      canvas.createChild("GerenciadorPreAtendimento").addComponent<GerenciadorPreAtendimento>();
  pre.audio = &canvas.createChild("audio").addComponent<engine::AudioSource>();
  pre.audioSourceEffect =
      &canvas.createChild("audioSourceEffect").addComponent<engine::AudioSource>();
  // One clip serves both click fields. If it cannot be loaded, the error is logged, the fields
  // keep their defaults and the rest of the screen is still built.
  if (auto click = engine.resources().audioClip("Sons/Click")) {
    pre.audioClick = *click;
    pre.audioTinyButtonClick = *click;
  } else {
    engine.log().error(click.error().message);
  }

  auto& respostas = scene_kit::row(canvas, "Respostas");
  scene_kit::button(respostas, "btSim", "Sim", "GerenciadorPreAtendimento.BtSim()",
                    [&pre] { pre.BtSim(); });
  scene_kit::button(respostas, "btNao", "Não", "GerenciadorPreAtendimento.BtNao()",
                    [&pre] { pre.BtNao(); });
  scene_kit::button(canvas, "btPergunta", "Ouvir de novo", "GerenciadorPreAtendimento.Pergunta()",
                    [&pre] { pre.Pergunta(); });
  scene_kit::button(canvas, "btRecomecar", "Recomeçar", "GerenciadorPreAtendimento.Recomecar()",
                    [&pre] { pre.Recomecar(); });
  auto& voltar = scene_kit::button(canvas, "btVoltar", "Voltar", "ManagerLinks.Home()",
                                   [&hub] { hub.Home(); });
  scene_kit::bottomBar({&voltar.object()});

  // A campaign poster recognised in the cloud opens its own topic (1: fever) at once.
  auto& cartaz = engine.createObject("CartazFebre");
  // The target sits on an object of its own, outside the canvas, and reaches the screen through
  // the pointers set below.
  cartaz.addComponent<tracking::ImageTarget>().targetName = "CartazFebre";
  auto& nuvem = cartaz.addComponent<TrackableHandleCustonCloud>();
  nuvem.idPreatendimento = "1";
  // This is the same component that the buttons call, so a poster and the buttons act on one
  // state.
  nuvem.gerenciadorPreAtendimento = &pre;
  nuvem.gobjPreAtendimento = &canvas;
  auto& clique = scene_kit::card(canvas, "PainelClick", false);
  scene_kit::label(clique, "Texto", "Cartaz reconhecido: ouça a pergunta sobre febre.");
  nuvem.PainelClick = &clique;
}

}  // namespace scenes
