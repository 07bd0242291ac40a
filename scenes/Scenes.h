#pragma once

#include "platform/engine/Engine.h"

// Builders of the scenes, one source file each.
namespace scenes {

void buildPrincipal2(engine::Engine& engine);
void buildPrincipal(engine::Engine& engine);
void buildIndiceLivro(engine::Engine& engine);
void buildIndiceLivroDigital(engine::Engine& engine);
void buildRelaxamento(engine::Engine& engine);
void buildCheckUp(engine::Engine& engine);
void buildVacinas2(engine::Engine& engine);
void buildBatimentos(engine::Engine& engine);
void buildAguaCafe(engine::Engine& engine);
void buildIMC(engine::Engine& engine);
void buildConfig(engine::Engine& engine);
void buildAIBuscaPorVoz(engine::Engine& engine);
void buildAIPreAtendimento(engine::Engine& engine);
void buildLivros(engine::Engine& engine);

}  // namespace scenes
