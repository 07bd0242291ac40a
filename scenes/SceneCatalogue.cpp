#include "scenes/SceneCatalogue.h"

#include "scenes/Scenes.h"

namespace scenes {

void registerScenes(engine::Engine& engine) {
  for (std::string_view name : kSceneNames)
    engine.declareScene(std::string(name));
  engine.registerScene("principal_2", buildPrincipal2);
  engine.registerScene("principal", buildPrincipal);
  engine.registerScene("indiceLivro", buildIndiceLivro);
  engine.registerScene("indiceLivroDigital", buildIndiceLivroDigital);
  engine.registerScene("Relaxamento", buildRelaxamento);
  engine.registerScene("CheckUp", buildCheckUp);
  engine.registerScene("Vacinas2", buildVacinas2);
  engine.registerScene("Batimentos", buildBatimentos);
  engine.registerScene("AguaCafe", buildAguaCafe);
  engine.registerScene("IMC", buildIMC);
  engine.registerScene("Config", buildConfig);
  engine.registerScene("AI_BuscaPorVoz", buildAIBuscaPorVoz);
  engine.registerScene("AI_PreAtendimento", buildAIPreAtendimento);
  engine.registerScene("livros", buildLivros);
}

}  // namespace scenes
