#include "health/ArquivoMedidas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace {

using engine::Error;
using Json = nlohmann::json;

std::string motivo(int erro) {
  return std::strerror(erro);
}

engine::Result<std::int32_t> inteiro32(const Json& valor, const char* chave) {
  if (!valor.is_number_integer())
    return Error{std::string("\"") + chave + "\" is not a whole number"};
  if (valor.is_number_unsigned()) {
    auto v = valor.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return Error{std::string("\"") + chave + "\" is out of range"};
    return static_cast<std::int32_t>(v);
  }
  auto v = valor.get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return Error{std::string("\"") + chave + "\" is out of range"};
  return static_cast<std::int32_t>(v);
}

engine::Result<std::string> texto(Json& valor, const char* chave) {
  if (!valor.is_string())
    return Error{std::string("\"") + chave + "\" is not a text"};
  return std::move(valor.get_ref<std::string&>());
}

// Keys an entry lacks keep their defaults, as they would for any plain record.
engine::Result<ActData> entrada(Json& objeto, std::size_t posicao) {
  auto falha = [posicao](const Error& e) {
    return Error{"entry " + std::to_string(posicao) + ": " + e.message};
  };
  if (!objeto.is_object())
    return Error{"entry " + std::to_string(posicao) + " is not an object"};
  ActData lida;
  if (auto it = objeto.find("id"); it != objeto.end()) {
    auto id = inteiro32(*it, "id");
    if (!id)
      return falha(id.error());
    lida.id = *id;
  }
  const std::array<std::pair<const char*, std::string*>, 2> textos = {
      {{"datahora", &lida.datahora}, {"medida", &lida.medida}}};
  for (auto [chave, destino] : textos) {
    auto it = objeto.find(chave);
    if (it == objeto.end())
      continue;
    auto valor = texto(*it, chave);
    if (!valor)
      return falha(valor.error());
    *destino = std::move(*valor);
  }
  return lida;
}

engine::Result<std::vector<ActData>> entradas(Json& lista) {
  if (!lista.is_array())
    return Error{"\"data\" is not a list"};
  std::vector<ActData> lidas;
  lidas.reserve(lista.size());
  for (std::size_t i = 0; i < lista.size(); ++i) {
    auto lida = entrada(lista[i], i);
    if (!lida)
      return lida.error();
    lidas.push_back(std::move(*lida));
  }
  return lidas;
}

engine::Result<void> escreveTudo(int fd, std::string_view texto) {
  while (!texto.empty()) {
    ssize_t escrito = ::write(fd, texto.data(), texto.size());
    if (escrito < 0 && errno == EINTR)
      continue;
    if (escrito < 0)
      return Error{motivo(errno)};
    texto.remove_prefix(static_cast<std::size_t>(escrito));
  }
  return {};
}

mode_t modoPadrao() {
  mode_t mascara = ::umask(0);
  ::umask(mascara);
  return 0666 & ~mascara;
}

engine::Result<void> sincronizaPasta(const std::filesystem::path& pasta) {
  int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return Error{motivo(errno)};
  int resultado = ::fsync(fd);
  int erro = errno;
  ::close(fd);
  if (resultado != 0)
    return Error{motivo(erro)};
  return {};
}

}  // namespace

std::filesystem::path ArquivoMedidas::caminho(const engine::Engine& engine, std::string_view nome) {
  return std::filesystem::path(engine.persistentDataPath().string() + std::string(nome));
}

bool ArquivoMedidas::existe(const std::filesystem::path& arquivo) {
  std::error_code erro;
  return std::filesystem::is_regular_file(arquivo, erro);
}

engine::Result<std::optional<std::string>> ArquivoMedidas::lerTexto(
    const std::filesystem::path& arquivo) {
  if (!existe(arquivo))
    return std::optional<std::string>{};
  auto bytes = engine::readWholeFile(arquivo);
  if (!bytes)
    return bytes.error();
  return std::optional<std::string>(std::move(*bytes));
}

engine::Result<GameData> ArquivoMedidas::ler(const std::filesystem::path& arquivo) {
  auto lido = lerTexto(arquivo);
  if (!lido)
    return lido.error();
  if (!*lido)
    return GameData{};
  auto documento = interpreta(**lido);
  if (!documento)
    return Error{arquivo.string() + ": " + documento.error().message};
  return documento;
}

engine::Result<GameData> ArquivoMedidas::interpreta(std::string_view texto) {
  Json raiz;
  try {
    raiz = Json::parse(texto);
  } catch (const Json::parse_error& erro) {
    return Error{std::string("not a JSON document: ") + erro.what()};
  }
  if (!raiz.is_object())
    return Error{"the document is not a JSON object"};
  GameData documento;
  if (auto it = raiz.find("data"); it != raiz.end() && !it->is_null()) {
    auto lidas = entradas(*it);
    if (!lidas)
      return lidas.error();
    documento.data = std::move(*lidas);
  }
  if (auto it = raiz.find("status"); it != raiz.end()) {
    auto status = inteiro32(*it, "status");
    if (!status)
      return status.error();
    documento.status = *status;
  }
  return documento;
}

std::string ArquivoMedidas::serializa(const GameData& documento) {
  nlohmann::ordered_json lista = nlohmann::ordered_json::array();
  if (documento.data) {
    for (const ActData& e : *documento.data) {
      nlohmann::ordered_json objeto;
      objeto["id"] = e.id;
      objeto["datahora"] = e.datahora;
      objeto["medida"] = e.medida;
      lista.push_back(std::move(objeto));
    }
  }
  nlohmann::ordered_json raiz;
  raiz["data"] = std::move(lista);
  raiz["status"] = documento.status;
  return raiz.dump();
}

void ArquivoMedidas::acrescenta(GameData& documento, ActData entrada) {
  if (!documento.data) {
    entrada.id = 0;
    documento.data.emplace();
  } else {
    entrada.id = static_cast<std::int32_t>(documento.data->size());
  }
  documento.data->push_back(std::move(entrada));
}

engine::Result<void> ArquivoMedidas::grava(const std::filesystem::path& arquivo,
                                           const GameData& documento) {
  return grava(arquivo, serializa(documento));
}

engine::Result<void> ArquivoMedidas::grava(const std::filesystem::path& arquivo,
                                           std::string_view texto) {
  std::filesystem::path pasta = arquivo.parent_path();
  if (pasta.empty())
    pasta = ".";
  std::string temporario = (pasta / ("." + arquivo.filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkstemp(temporario.data());
  if (fd < 0)
    return Error{"cannot write " + arquivo.string() + ": " + motivo(errno)};
  auto desiste = [&](const std::string& passo, int erro) -> engine::Result<void> {
    ::unlink(temporario.c_str());
    return Error{"cannot write " + arquivo.string() + " (" + passo + "): " + motivo(erro)};
  };
  if (::fchmod(fd, modoPadrao()) != 0) {
    int erro = errno;
    ::close(fd);
    return desiste("permissions", erro);
  }
  if (auto escrito = escreveTudo(fd, texto); !escrito) {
    ::close(fd);
    ::unlink(temporario.c_str());
    return Error{"cannot write " + arquivo.string() + ": " + escrito.error().message};
  }
  // A failed sync may already have dropped the data it could not write: never retry it.
  if (::fsync(fd) != 0) {
    int erro = errno;
    ::close(fd);
    return desiste("sync", erro);
  }
  if (::close(fd) != 0)
    return desiste("close", errno);
  if (::rename(temporario.c_str(), arquivo.c_str()) != 0)
    return desiste("rename", errno);
  if (auto sincronizada = sincronizaPasta(pasta); !sincronizada) {
    return Error{"wrote " + arquivo.string() +
                 " but could not sync its folder: " + sincronizada.error().message};
  }
  return {};
}

engine::Result<bool> ArquivoMedidas::apaga(const std::filesystem::path& arquivo) {
  if (!existe(arquivo))
    return false;
  std::error_code erro;
  if (!std::filesystem::remove(arquivo, erro))
    return Error{"cannot delete " + arquivo.string() + ": " + erro.message()};
  return true;
}
