#include "health/GerenciadorAguaCafe.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "health/ArquivoMedidas.h"
#include "health/FormatoRegional.h"
#include "health/ListaHistorico.h"
#include "health/PastaDeDados.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/Engine.h"

namespace {

// A whole number as a person would type it: surrounding spaces and a sign allowed.
engine::Result<long long> inteiro(std::string_view texto) {
  auto inicio = texto.find_first_not_of(" \t\r\n");
  auto fim = texto.find_last_not_of(" \t\r\n");
  if (inicio == std::string_view::npos)
    return engine::Error{"\"" + std::string(texto) + "\" is not a whole number"};
  texto = texto.substr(inicio, fim - inicio + 1);
  if (texto.front() == '+') texto.remove_prefix(1);
  std::int32_t valor = 0;
  auto [fimLido, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (texto.empty() || erro != std::errc{} || fimLido != texto.data() + texto.size())
    return engine::Error{"\"" + std::string(texto) + "\" is not a whole number"};
  return static_cast<long long>(valor);
}

}  // namespace

std::int32_t GerenciadorAguaCafe::tipoParamscene = 0;
std::string GerenciadorAguaCafe::idPreatendimento = "_";
std::string GerenciadorAguaCafe::idPreatendimentoDt = "_";

void GerenciadorAguaCafe::start() {
  const TipoDeMedida* especie = TipoDeMedida::da(TipoDeMedida::Tela::Contador, tipoParamscene);
  if (!especie) {
    mostra("0");
    return;
  }
  gameDataProjectFilePath = especie->arquivo;
  unidade = especie->unidade;
  if (txMais) txMais->setText(especie->contador.mais);
  if (txMenos) txMenos->setText(especie->contador.menos);
  auto indice = static_cast<std::size_t>(tipoParamscene);
  if (indice < imagensMap.size() && imagensMap[indice]) imagensMap[indice]->setActive(true);
  LoadGameData();
  quantidadeAtual();
}

void GerenciadorAguaCafe::update() {
  const auto& input = engine().input();
  if (input.platform() == engine::RuntimePlatform::Android && input.backKeyDown()) btVoltar();
}

std::string GerenciadorAguaCafe::hoje() const {
  return FormatoRegional(engine().locale()).data(engine().clock().localNow());
}

void GerenciadorAguaCafe::mostra(const std::string& texto) {
  if (tx_valor) tx_valor->setText(texto);
}

int GerenciadorAguaCafe::indiceDoDia(const GameData& documento, const std::string& hoje) {
  if (!documento.data) return -1;
  for (std::size_t i = documento.data->size(); i-- > 0;) {
    if ((*documento.data)[i].datahora == hoje) return static_cast<int>(i);
  }
  return -1;
}

void GerenciadorAguaCafe::quantidadeAtual() {
  auto lido = loadGameDataObj();
  if (!lido) {
    engine().log().error("GerenciadorAguaCafe: count not shown: " + lido.error().message);
    return;
  }
  int indice = indiceDoDia(*lido, hoje());
  mostra(indice < 0 ? "0" : (*lido->data)[static_cast<std::size_t>(indice)].medida);
}

void GerenciadorAguaCafe::btGravar(int valor) {
  if (gameDataProjectFilePath.empty()) return;
  const Leitura leitura = leDocumento();
  if (leitura == Leitura::Falhou) {
    avisa(kNaoRegistrada);
    return;
  }
  if (leitura == Leitura::Lido && !conta(valor)) return;
  // The count already shows the press: it goes back to what the file holds.
  gravaEMostra([this] { quantidadeAtual(); });
}

GerenciadorAguaCafe::Leitura GerenciadorAguaCafe::leDocumento() {
  gameData = GameData{};
  auto arquivo = ArquivoMedidas::caminho(engine(), gameDataProjectFilePath);
  auto texto = ArquivoMedidas::lerTexto(arquivo);
  if (!texto) {
    // Overwriting a file that could not even be read would lose it for good.
    engine().log().error("GerenciadorAguaCafe: count not changed: " + texto.error().message);
    return Leitura::Falhou;
  }
  if (!*texto) return Leitura::Lido;
  auto lido = ArquivoMedidas::interpreta(**texto);
  if (!lido) {
    engine().log().error("Exception: " + arquivo.string() + ": " + lido.error().message);
    if (auto guardado = guardaIlegivel(arquivo); !guardado) {
      // Replacing the file without a copy of it would lose its bytes for good.
      engine().log().error("GerenciadorAguaCafe: count not changed: unreadable file not kept: " +
                           guardado.error().message);
      return Leitura::Falhou;
    }
    return Leitura::Ilegivel;
  }
  gameData = std::move(*lido);
  return Leitura::Lido;
}

engine::Result<void> GerenciadorAguaCafe::guardaIlegivel(const std::filesystem::path& arquivo) {
  // Read again without following a link, so that no file from elsewhere lands in the data folder.
  ENGINE_TRY_ASSIGN(const std::string bytes, ArquivoMedidas::lerArquivoProprio(arquivo));
  const std::filesystem::path copia = copiaLivre();
  ENGINE_TRY(ArquivoMedidas::grava(copia, bytes));
  engine().log().warning("GerenciadorAguaCafe: unreadable file kept as " + copia.string());
  return {};
}

// Every earlier copy stays: each may hold days that no other file has.
std::filesystem::path GerenciadorAguaCafe::copiaLivre() const {
  for (int ordem = 0;; ++ordem) {
    auto copia = ArquivoMedidas::caminho(
        engine(), PastaDeDados::copiaIlegivel(gameDataProjectFilePath, ordem));
    std::error_code erro;
    // A name that cannot be looked at is taken as free: its save then says what is wrong.
    if (!std::filesystem::exists(std::filesystem::symlink_status(copia, erro))) return copia;
  }
}

bool GerenciadorAguaCafe::conta(int valor) {
  const std::string dia = hoje();
  int indice = indiceDoDia(gameData, dia);
  engine().log().error("indexFind: " + std::to_string(indice));
  long long atual = 0;
  if (indice >= 0) {
    auto lido = inteiro((*gameData.data)[static_cast<std::size_t>(indice)].medida);
    if (!lido) {
      // The document goes back as it was read.
      engine().log().error("Exception: " + lido.error().message);
      return true;
    }
    atual = *lido;
  }
  long long nova = atual + valor;
  if (nova < 0 || nova > kMaximo) return false;
  if (indice >= 0) {
    (*gameData.data)[static_cast<std::size_t>(indice)].medida = std::to_string(nova);
  } else {
    ArquivoMedidas::acrescenta(gameData, {0, dia, std::to_string(nova)});
    gameData.status = 200;
  }
  mostra(std::to_string(nova));
  return true;
}

void GerenciadorAguaCafe::apagarXml() {
  TelaDoDiario::apagarXml();
  mostra("0");
}

void GerenciadorAguaCafe::btVoltar() {
  engine().loadScene("principal_2");
}

// Read on every press: the path is not announced.
engine::Result<GameData> GerenciadorAguaCafe::loadGameDataObj() {
  return ArquivoMedidas::ler(arquivo());
}

ListaHistorico::Linhas GerenciadorAguaCafe::linhas() const {
  return {contentH, textoprefab, unidade};
}

void GerenciadorAguaCafe::dump(engine::Json& out) const {
  out = {{"gameDataProjectFilePath", gameDataProjectFilePath}, {"unidade", unidade}};
}
