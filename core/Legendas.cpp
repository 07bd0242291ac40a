#include "core/Legendas.h"

#include <cstddef>

namespace {

// The fields of a line split at its tabs, the last one keeping any further tab.
std::vector<std::string_view> campos(std::string_view linha, std::size_t quantos) {
  std::vector<std::string_view> saida;
  while (saida.size() + 1 < quantos) {
    auto tab = linha.find('\t');
    if (tab == std::string_view::npos) break;
    saida.push_back(linha.substr(0, tab));
    linha.remove_prefix(tab + 1);
  }
  saida.push_back(linha);
  return saida;
}

// Seconds as the captions tool writes them, "12" or "3.45": not through the C library, whose
// decimal mark follows the locale.
bool numero(std::string_view texto, double& valor) {
  valor = 0;
  double escala = 0;
  bool algarismo = false;
  for (char c : texto) {
    if (c == '.' && escala == 0) {
      escala = 1;
      continue;
    }
    if (c < '0' || c > '9') return false;
    algarismo = true;
    if (escala == 0) {
      valor = valor * 10 + (c - '0');
    } else {
      escala /= 10;
      valor += (c - '0') * escala;
    }
  }
  return algarismo;
}

}  // namespace

engine::Result<Legendas> Legendas::parse(std::string_view texto, std::string_view origem) {
  Legendas legendas;
  int numeroLinha = 0;
  while (!texto.empty()) {
    auto quebra = texto.find('\n');
    std::string_view linha = texto.substr(0, quebra);
    texto.remove_prefix(quebra == std::string_view::npos ? texto.size() : quebra + 1);
    ++numeroLinha;
    if (linha.empty()) continue;
    auto partes = campos(linha, 4);
    double inicio = 0;
    double fim = 0;
    if (partes.size() != 4 || partes[0].empty() || !numero(partes[1], inicio) ||
        !numero(partes[2], fim) || fim < inicio)
      return engine::Error{std::string(origem) + " line " + std::to_string(numeroLinha) +
                           ": expected clip, start, end and sentence separated by tabs"};
    legendas.frases_[std::string(partes[0])].push_back({inicio, fim, std::string(partes[3])});
  }
  return legendas;
}

std::string_view Legendas::at(std::string_view clip, double segundos) const {
  auto encontrado = frases_.find(clip);
  if (encontrado == frases_.end()) return {};
  for (const Frase& frase : encontrado->second) {
    if (segundos >= frase.inicio && segundos < frase.fim) return frase.texto;
  }
  return {};
}
