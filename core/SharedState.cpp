#include "core/SharedState.h"

#include <nlohmann/json.hpp>

#include "core/IndiceAux.h"
#include "health/CalculoIMC.h"
#include "health/GerenciadorAguaCafe.h"
#include "health/GerenciadorMedidas.h"

std::int32_t IndiceAux::Livros = 0;

namespace shared_state {

void reset() {
  GerenciadorAguaCafe::tipoParamscene = 0;
  GerenciadorMedidas::tipoParamscene = 0;
  GerenciadorAguaCafe::idPreatendimento = "_";
  GerenciadorAguaCafe::idPreatendimentoDt = "_";
  IndiceAux::Livros = 0;
  CalculoIMC::alturaInformada = 0;
}

engine::Json toJson() {
  return {{"GerenciadorAguaCafe.tipoParamscene", GerenciadorAguaCafe::tipoParamscene},
          {"GerenciadorMedidas.tipoParamscene", GerenciadorMedidas::tipoParamscene},
          {"GerenciadorAguaCafe.idPreatendimento", GerenciadorAguaCafe::idPreatendimento},
          {"GerenciadorAguaCafe.idPreatendimentoDt", GerenciadorAguaCafe::idPreatendimentoDt},
          {"IndiceAux.Livros", IndiceAux::Livros}};
}

}  // namespace shared_state
