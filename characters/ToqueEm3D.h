#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Picking.h"

// How the talking characters answer touches on their 3D buttons: RayCast2D, called from the
// per-frame step, checks the object under a pointer that went down by its name; a press on the
// character's own collider checks its tag. T says what a name does:
//
//   class ManagerQuiz : public ToqueEm3D<ManagerQuiz> {
//    public:
//     void verificaCollider(const std::string& tag);   // "btSim", "btNao", ...
//   };
template <class T>
class ToqueEm3D : public engine::ComponentOf<T> {
 public:
  std::string tagObj = "Nulo";

  void onPointerDown() override { tocado(); }
  void RayCast2D() {
    if (engine::SceneObject* hit = engine::pickUnderPointer(this->engine()))
      static_cast<T*>(this)->verificaCollider(hit->name());
  }

 private:
  void tocado() {
    this->engine().log().warning("Mouse Down");
    static_cast<T*>(this)->verificaCollider(tagObj);
  }
};
