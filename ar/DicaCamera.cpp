#include "ar/DicaCamera.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace {

std::string_view nome(tracking::ScanProblem problem) {
  switch (problem) {
    case tracking::ScanProblem::TooDark:
      return "escuro";
    case tracking::ScanProblem::Blurred:
      return "borrado";
    case tracking::ScanProblem::TooFar:
      return "longe";
    case tracking::ScanProblem::Glare:
      return "reflexo";
    case tracking::ScanProblem::None:
      break;
  }
  return "nenhum";
}

}  // namespace

std::string_view DicaCamera::texto(tracking::ScanProblem problem) {
  switch (problem) {
    case tracking::ScanProblem::TooDark:
      return "Está escuro demais: acenda uma luz ou vá para perto de uma janela.";
    case tracking::ScanProblem::Blurred:
      return "A imagem está borrada: segure o celular firme e toque na tela para focar.";
    case tracking::ScanProblem::TooFar:
      return "A página está longe ou pequena demais: aproxime a câmera até ela encher a tela.";
    case tracking::ScanProblem::Glare:
      return "Há reflexo na página: incline-a um pouco ou afaste-a da luz direta.";
    case tracking::ScanProblem::None:
      break;
  }
  return {};
}

void DicaCamera::update() {
  const auto* advisor = engine().service<tracking::ScanAdvisor>();
  const auto problema = advisor ? advisor->scanProblem() : tracking::ScanProblem::None;
  if (problema == problema_) return;
  problema_ = problema;
  if (txDica) txDica->setText(std::string(texto(problema)));
  if (painelDica) painelDica->setActive(problema != tracking::ScanProblem::None);
}

void DicaCamera::dump(engine::Json& out) const {
  out = {{"problema", std::string(nome(problema_))}};
}
