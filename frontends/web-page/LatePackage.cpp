/*
 * Remembers which scene was open while the package was missing and, at the first poll that finds
 * the file, loads that scene again if it is still the active one.
 */
#include "frontends/web-page/LatePackage.h"

#include <algorithm>
#include <system_error>

LatePackage::LatePackage(engine::Engine& engine, std::filesystem::path arrived,
                         std::vector<std::string> scenes)
    : engine_(engine), arrived_(std::move(arrived)), scenes_(std::move(scenes)) {}

bool LatePackage::needs(const std::string& scene) const {
  return std::find(scenes_.begin(), scenes_.end(), scene) != scenes_.end();
}

void LatePackage::poll() {
  if (here_) return;
  const std::string& active = engine_.activeSceneName();
  // With an error code exists() does not throw; a failed lookup counts as not arrived.
  std::error_code error;
  if (!std::filesystem::exists(arrived_, error)) {
    // Worked out anew at each poll, so a scene left before the file arrives is forgotten.
    builtWithout_ = needs(active) ? active : std::string();
    return;
  }
  here_ = true;
  if (builtWithout_.empty() || builtWithout_ != active) return;
  engine_.log().info("page: " + active + " opened again with the assets that arrived after it");
  engine_.loadScene(active);
}
