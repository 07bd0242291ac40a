#pragma once

#include <array>
#include <string_view>

#include "platform/engine/Engine.h"

namespace scenes {

// Every scene of the app, by the name it is loaded by.
inline constexpr std::array<std::string_view, 14> kSceneNames = {
    "principal_2",    "principal",          "livros",
    "indiceLivro",    "indiceLivroDigital", "Batimentos",
    "AguaCafe",       "Relaxamento",        "IMC",
    "CheckUp",        "Vacinas2",           "Config",
    "AI_BuscaPorVoz", "AI_PreAtendimento"};

// Declares every scene and registers the builder of each one that exists.
void registerScenes(engine::Engine& engine);

}  // namespace scenes
