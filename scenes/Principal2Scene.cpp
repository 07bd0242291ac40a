#include "scenes/MenuContent.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

// The root menu. Its banner is the scene's own; only "principal" draws one at random.
void buildPrincipal2(engine::Engine& engine) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  auto& hub = canvas.addComponent<ManagerLinks>();
  scene_kit::title(canvas, "Titulo", "Saúde da Família — Menu principal");
  auto& banner = scene_kit::rawImage(canvas, "BannerObj", "Banners/Banner0");
  hub.BannerObj = &banner.object();
  menu_content::build(canvas, hub);
}

}  // namespace scenes
