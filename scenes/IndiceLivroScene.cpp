#include <string>

#include "core/ManagerLinks.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

// One index list object: hidden until the hub's btlista opens it; its entries are built
// inside "Conteudo" by the book index screen.
engine::SceneObject& lista(engine::SceneObject& canvas, ManagerLinks& hub, const std::string& name,
                           const std::string& titulo) {
  auto& object = scene_kit::panel(canvas, name, false);
  scene_kit::label(object, "Titulo", titulo, 20);
  scene_kit::button(object, "btfechar", "Fechar sumário", "ManagerLinks.btfechar()",
                    [&hub] { hub.btfechar(); });
  scene_kit::panel(object, "Conteudo");
  return object;
}

void botoes(engine::SceneObject& canvas, ManagerLinks& hub, const std::string& titulo) {
  auto& bts = scene_kit::panel(canvas, "canvasBts");
  scene_kit::label(bts, "Titulo", titulo, 22);
  scene_kit::button(bts, "btlista", "Ver sumário", "ManagerLinks.btlista()",
                    [&hub] { hub.btlista(); });
  scene_kit::button(bts, "btSetaGuiaMedico", "Abrir o guia", "ManagerLinks.btSetaGuiaMedico()",
                    [&hub] { hub.btSetaGuiaMedico(); });
  scene_kit::button(bts, "btvoltar", "Voltar à câmera", "ManagerLinks.btvoltar()",
                    [&hub] { hub.btvoltar(); });
  scene_kit::button(bts, "btHome", "Menu principal", "ManagerLinks.Home()", [&hub] { hub.Home(); });
  hub.canvasBts = &bts;
}

ManagerLinks& hubDoIndice(engine::Engine& engine, engine::SceneObject*& canvasOut) {
  auto& canvas = scene_kit::canvas(engine, "Canvas");
  canvasOut = &canvas;
  return canvas.addComponent<ManagerLinks>();
}

}  // namespace

void buildIndiceLivro(engine::Engine& engine) {
  engine::SceneObject* canvas = nullptr;
  auto& hub = hubDoIndice(engine, canvas);
  botoes(*canvas, hub, "Sumário do livro");
  hub.indiceBiblia = &lista(*canvas, hub, "indiceBiblia", "Bíblia da Saúde");
  hub.indiceGuiaMedicoSaudeDigital =
      &lista(*canvas, hub, "indiceGuiaMedicoSaudeDigital", "Guia Médico Saúde Digital");
  hub.indiceBucal1 = &lista(*canvas, hub, "indiceBucal1", "Saúde Bucal 1");
  hub.indiceBucal2 = &lista(*canvas, hub, "indiceBucal2", "Saúde Bucal 2");
  hub.indiceBocalCapaDura = &lista(*canvas, hub, "indiceBocalCapaDura", "Saúde Bucal Capa Dura");
}

void buildIndiceLivroDigital(engine::Engine& engine) {
  engine::SceneObject* canvas = nullptr;
  auto& hub = hubDoIndice(engine, canvas);
  botoes(*canvas, hub, "Sumário do livro digital");
  hub.indiceGuiaMedicoSaudeDigital =
      &lista(*canvas, hub, "indiceGuiaMedicoSaudeDigital", "Guia Médico Saúde Digital");
  hub.indiceGuiaMedicinaDigital =
      &lista(*canvas, hub, "indiceGuiaMedicinaDigital", "Guia Completo de Medicina Digital");
}

}  // namespace scenes
