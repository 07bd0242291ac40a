#include "characters/ControllerBtnFala.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

void ControllerBtnFala::awake() {
  registerTimedMethod("controlaScale", [this] { controlaScale(); });
  invoke("controlaScale", kPrimeiraVez, kIntervalo);
}

void ControllerBtnFala::controlaScale() {
  engine::Vector3 escala = object().localScale();
  while (escala.x > minSize) {
    // Far from zero a step may be below the float's resolution; stop rather than spin.
    if (escala.x - kPasso == escala.x) break;
    escala.x -= kPasso;
    escala.y -= kPasso;
    escala.z -= kPasso;
    engine().log().info("Decrementa");
  }
  object().setLocalScale(escala);
}

void ControllerBtnFala::dump(engine::Json& out) const {
  out = {{"minSize", minSize}};
}
