#include <string>

#include "scenes/MenuContent.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

void buildPrincipal(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& hub = canvas.addComponent<ManagerLinks>();
  scene_kit::title(canvas, "Titulo", "Saúde da Família — Ferramentas");
  for (int i = 0; i < 5; ++i) {
    hub.Banners.push_back(scene_kit::texture(engine, "Banners/Banner" + std::to_string(i)));
  }
  auto& banner = scene_kit::rawImage(canvas, "BannerObj", "");
  hub.BannerObj = &banner.object();
  menu_content::build(canvas, hub);
  auto& voltar = scene_kit::button(canvas, "btVoltar", "Voltar", "ManagerLinks.Home()",
                                   [&hub] { hub.Home(); });
  scene_kit::bottomBar({&voltar.object()});
}

}  // namespace scenes
