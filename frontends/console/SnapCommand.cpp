#include "frontends/console/SnapCommand.h"

#include <memory>
#include <string>

#include "app/App.h"
#include "frontends/console/Console.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/SceneRenderer.h"

namespace {

using engine::Error;
using engine::Result;

struct Snapshots {
  std::unique_ptr<render::OffscreenSurface> surface;
  std::unique_ptr<render::SceneRenderer> renderer;
};

Result<void> snap(App& app, Snapshots& snapshots, std::string_view file) {
  if (file.size() < 5 || file.substr(file.size() - 4) != ".png") {
    return Error{"snap: expected FILE.png"};
  }
  engine::Engine& engine = app.engine();
  if (!snapshots.renderer) {
    auto surface = render::OffscreenSurface::create(engine.screenWidth(), engine.screenHeight());
    if (!surface) return Error{"snap: " + surface.error().message};
    snapshots.surface = std::move(*surface);
    snapshots.surface->bind();
    auto renderer = render::SceneRenderer::create(engine);
    if (!renderer) return Error{"snap: " + renderer.error().message};
    snapshots.renderer = std::move(*renderer);
  }
  if (snapshots.surface->width() != engine.screenWidth() ||
      snapshots.surface->height() != engine.screenHeight()) {
    snapshots.surface->resize(engine.screenWidth(), engine.screenHeight());
  }
  snapshots.renderer->draw(*snapshots.surface);
  auto written = snapshots.surface->read().writePng(std::string(file));
  if (!written) return Error{"snap: " + written.error().message};
  return {};
}

}  // namespace

void addSnapCommand(Console& console, App& app) {
  auto snapshots = std::make_shared<Snapshots>();
  console.addCommand(
      "snap", [&app, snapshots](std::string_view file) { return snap(app, *snapshots, file); });
}
