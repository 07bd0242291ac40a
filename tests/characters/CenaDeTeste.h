#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"

// An engine with the packaged assets, a camera at the origin looking along +z, a page held
// upright before it, and every log line kept: the stage on which the character tests build
// their small scenes under the page's target.
class CenaDeTeste : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  CenaDeTeste() : log(engine.log()) {
    engine.resources().setRoot(std::string(SAUDE_SOURCE_DIR) + "/assets");
    engine.createObject("Camera").addComponent<engine::Camera>();
    alvo = &engine.createObject("ImageTarget");
    // Content stands in front of its page, on the camera's side: the page is some way off.
    alvo->setLocalPosition({0, 0, 8});
  }

  engine::AudioClipPtr clip(const std::string& path) {
    auto loaded = engine::loadAudioClip(engine.resources(), path);
    EXPECT_TRUE(loaded) << path;
    return loaded ? *loaded : nullptr;
  }

  // What the tracking handler does when the page is found.
  static void mostraPagina(engine::SceneObject& raiz) {
    for (auto* r : raiz.getComponentsInChildren<engine::Renderer>(true))
      r->setEnabled(true);
    for (auto* c : raiz.getComponentsInChildren<engine::Collider>(true))
      c->setEnabled(true);
    for (auto* c : raiz.getComponentsInChildren<engine::Canvas>(true))
      c->setEnabled(true);
  }

  // The screen point of the middle of the object's collider.
  engine::Vector2 pontoNaTela(const engine::SceneObject& objeto) {
    auto* collider = objeto.getComponent<engine::Collider>();
    const engine::Vector3 p =
        collider ? engine::worldPoint(objeto, collider->center) : engine::worldPosition(objeto);
    auto ponto = engine::mainCamera(engine)->worldToScreen(p);
    EXPECT_TRUE(ponto) << objeto.name();
    return ponto.value_or(engine::Vector2{});
  }

  // A tap on the object: down in the next frame, up in the frame after.
  void toca(const engine::SceneObject& objeto) {
    engine::Vector2 ponto = pontoNaTela(objeto);
    engine.input().queue({engine::Input::EventKind::PointerDown, ponto});
    engine.input().queue({engine::Input::EventKind::PointerUp, ponto});
    engine.runFrames(2, kFrame);
  }

  void rodaAte(const std::function<bool()>& pronto, double limite) {
    double fim = engine.clock().now() + limite;
    while (!pronto() && engine.clock().now() < fim)
      engine.frame(kFrame);
    ASSERT_TRUE(pronto()) << "not reached within " << limite << " s";
  }

  static std::string nomeDoClip(const engine::AudioSource& fonte) {
    return fonte.clip ? fonte.clip->name : "";
  }

  int linhas(engine::LogLevel nivel, const std::string& texto) const {
    return log.count(nivel, texto);
  }

  engine::Engine engine;
  engine::MemoryLog log;
  engine::SceneObject* alvo = nullptr;
};
