/*
 * Reads and writes the JSON document that holds the entries and a status number. ler() passes a
 * file's text to interpreta(), which tries the fast reader where it is built in and otherwise
 * fills a GameData from parser events; percorre() runs the same event reader over a stream and
 * gives each finished entry to a visitor. In the other direction acrescenta() numbers a new entry,
 * serializa() makes the text and grava() replaces the file with it. For ler() and percorre() a
 * missing file is an empty document, not an error.
 */
#include "health/ArquivoMedidas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "health/LeituraRapida.h"
#include "platform/engine/DurableFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace {

using engine::Error;
using Json = nlohmann::json;

std::string motivo(int erro) {
  return std::strerror(erro);
}

// Reads a document straight into its records, without a tree in between: the reading cost
// stays close to that of the JSON parse alone. Keys it does not know are skipped whole. With a
// visit, each entry goes to it when it ends and the document keeps none.
class LeitorDocumento : public nlohmann::json_sax<Json> {
 public:
  // Both arguments are kept by reference or pointer, so they must outlive the parse.
  explicit LeitorDocumento(GameData& documento, const ArquivoMedidas::Visita* visita = nullptr)
      : documento_(documento), visita_(visita) {}
  const std::string& erro() const { return erro_; }
  const engine::Result<void>& falhaDaVisita() const { return falhaDaVisita_; }

  bool null() override { return escalar(Tipo::Nulo); }
  bool boolean(bool) override { return escalar(Tipo::Outro); }
  bool number_integer(number_integer_t valor) override {
    // A number given for "medida" is kept as text, so 120 and "120" read the same.
    if (emMedida()) return medida(std::to_string(valor));
    return inteiro(valor);
  }
  bool number_unsigned(number_unsigned_t valor) override {
    if (emMedida()) return medida(std::to_string(valor));
    // Narrowed before the cast, which would wrap: 18446744073709551615 would become -1 and pass as
    // a valid id. The largest int64 instead makes inteiro() report it as out of range.
    if (valor > static_cast<number_unsigned_t>(std::numeric_limits<std::int32_t>::max()))
      return inteiro(std::numeric_limits<std::int64_t>::max());
    return inteiro(static_cast<std::int64_t>(valor));
  }
  // Another writer may put 1.0 for an id, or a number for a value: they mean the same entry.
  bool number_float(number_float_t valor, const string_t& texto) override {
    // The number's own characters are kept, so 7.50 stays "7.50" and is not rounded through a
    // double.
    if (emMedida()) return medida(texto);
    if (!std::isfinite(valor) || std::trunc(valor) != valor) return escalar(Tipo::Fracao);
    // Converting a double too large for int64, such as 1e30, is undefined, so the size is tested
    // before the cast.
    if (std::fabs(valor) > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
      return inteiro(std::numeric_limits<std::int64_t>::max());
    return inteiro(static_cast<std::int64_t>(valor));
  }
  bool string(string_t& valor) override {
    if (pulando()) return true;
    // A text for "id" does not enter here; it goes on to escalar(), which refuses it.
    if (estado_ == Estado::ValorEntrada && campo_ != Campo::Nenhum && campo_ != Campo::Id) {
      auto& entrada = documento_.data->back();
      (campo_ == Campo::Datahora ? entrada.datahora : entrada.medida) = std::move(valor);
      estado_ = Estado::ChaveEntrada;
      return true;
    }
    return escalar(Tipo::Texto);
  }
  bool binary(binary_t&) override { return escalar(Tipo::Outro); }

  bool start_object(std::size_t) override {
    // Inside a skipped value each nested object or list adds one to the depth and its end takes
    // one off: for {"x":{"y":[1]}} pular_ goes 1, 2, 1, 0. estado_ is left alone meanwhile,
    // because depoisDeValorPulado() needs it to know where to resume.
    if (pulando() || comecaAPular()) return ++pular_, true;
    switch (estado_) {
      case Estado::Inicio:
        estado_ = Estado::ChaveRaiz;
        return true;
      case Estado::ItemLista:
        // The entry joins the list before its fields are read, so the later events fill in
        // data->back(); a key that never comes leaves its field as ActData sets it.
        documento_.data->emplace_back();
        estado_ = Estado::ChaveEntrada;
        return true;
      case Estado::ValorRaiz:
        return falha(chave_ == "data" ? "\"data\" is not a list"
                                      : "\"status\" is not a whole number");
      case Estado::ValorEntrada:
        return falha(descreve("is an object"));
      default:
        return falha("the document is not a JSON object");
    }
  }
  bool key(string_t& chave) override {
    if (pulando()) return true;
    if (estado_ == Estado::ChaveRaiz) {
      chave_ = std::move(chave);
      estado_ = Estado::ValorRaiz;
      return true;
    }
    // Names must match exactly. A key repeated within an entry overwrites the earlier value.
    campo_ = chave == "id"         ? Campo::Id
             : chave == "datahora" ? Campo::Datahora
             : chave == "medida"   ? Campo::Medida
                                   : Campo::Nenhum;
    estado_ = Estado::ValorEntrada;
    return true;
  }
  bool end_object() override {
    if (pulando()) {
      --pular_;
      return depoisDeValorPulado();
    }
    // An entry ends while its next key is awaited (ChaveEntrada); in any other state it is the
    // root object that closes.
    if (estado_ != Estado::ChaveEntrada) {
      estado_ = Estado::Fim;
      return true;
    }
    estado_ = Estado::ItemLista;
    return entregaEntrada();
  }
  bool start_array(std::size_t) override {
    if (pulando() || comecaAPular()) return ++pular_, true;
    if (estado_ == Estado::ValorRaiz && chave_ == "data") {
      // The last list is the document's: entries already handed over cannot be taken back.
      if (visita_ && listas_++ > 0) return falha("\"data\" is given more than once");
      // Starts an empty list, so without a visitor a second "data" replaces the first.
      documento_.data.emplace();
      estado_ = Estado::ItemLista;
      return true;
    }
    if (estado_ == Estado::ValorEntrada) return falha(descreve("is a list"));
    if (estado_ == Estado::ItemLista) return falha(entradaAtual() + " is not an object");
    return falha(estado_ == Estado::Inicio ? "the document is not a JSON object"
                                           : "\"status\" is not a whole number");
  }
  bool end_array() override {
    if (pulando()) {
      --pular_;
      return depoisDeValorPulado();
    }
    estado_ = Estado::ChaveRaiz;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // The parser calls this for its own errors only. When a handler here returns false it just
    // stops, so the message set by falha() is not overwritten.
    erro_ = std::string("not a JSON document: ") + e.what();
    return false;
  }

 private:
  enum class Estado { Inicio, ChaveRaiz, ValorRaiz, ItemLista, ChaveEntrada, ValorEntrada, Fim };
  enum class Campo { Nenhum, Id, Datahora, Medida };
  enum class Tipo { Nulo, Texto, Fracao, Outro };

  bool pulando() const { return pular_ > 0; }
  bool emMedida() const {
    return !pulando() && estado_ == Estado::ValorEntrada && campo_ == Campo::Medida;
  }
  bool medida(std::string texto) {
    documento_.data->back().medida = std::move(texto);
    estado_ = Estado::ChaveEntrada;
    return true;
  }
  // Values of keys it does not know, at the top or in an entry, are skipped.
  bool comecaAPular() const {
    return (estado_ == Estado::ValorRaiz && chave_ != "data" && chave_ != "status") ||
           (estado_ == Estado::ValorEntrada && campo_ == Campo::Nenhum);
  }
  bool depoisDeValorPulado() {
    // Above zero an outer skipped value is still open, and the state must not change yet.
    if (pular_ == 0)
      estado_ = estado_ == Estado::ValorEntrada ? Estado::ChaveEntrada : Estado::ChaveRaiz;
    return true;
  }
  bool entregaEntrada() {
    if (!visita_) return true;
    // The result is stored because the parser only learns true or false; percorre() picks it up
    // afterwards. Removing the entry keeps one at a time in memory, and entregues_ keeps the
    // numbering right for error messages.
    falhaDaVisita_ = (*visita_)(documento_.data->back());
    documento_.data->pop_back();
    ++entregues_;
    return falhaDaVisita_.ok();
  }
  std::string entradaAtual() const {
    // Entries count from 0. After three good entries, a fourth item that is not an object is not
    // in the list yet, giving 3 - 0; a bad field in a fourth object gives 4 - 1. Both say "entry
    // 3", and the sum is the same when a visitor has taken the first three.
    return "entry " + std::to_string(entregues_ + documento_.data->size() -
                                     (estado_ == Estado::ItemLista ? 0 : 1));
  }
  std::string descreve(const char* problema) const {
    const char* nome = campo_ == Campo::Id         ? "id"
                       : campo_ == Campo::Datahora ? "datahora"
                                                   : "medida";
    return entradaAtual() + ": \"" + nome + "\" " + problema;
  }
  bool falha(std::string mensagem) {
    erro_ = std::move(mensagem);
    return false;
  }

  bool inteiro(std::int64_t valor) {
    if (pulando()) return true;
    const bool foraDaFaixa = valor < std::numeric_limits<std::int32_t>::min() ||
                             valor > std::numeric_limits<std::int32_t>::max();
    if (estado_ == Estado::ValorEntrada && campo_ == Campo::Id) {
      if (foraDaFaixa) return falha(descreve("is out of range"));
      documento_.data->back().id = static_cast<std::int32_t>(valor);
      estado_ = Estado::ChaveEntrada;
      return true;
    }
    if (estado_ == Estado::ValorRaiz && chave_ == "status") {
      if (foraDaFaixa) return falha("\"status\" is out of range");
      documento_.status = static_cast<std::int32_t>(valor);
      estado_ = Estado::ChaveRaiz;
      return true;
    }
    // Reached by a whole number where none belongs, such as for "datahora" or "data", and by one
    // under an unknown key; escalar() tells these apart.
    return escalar(Tipo::Outro);
  }

  bool escalar(Tipo tipo) {
    if (pulando()) return true;
    switch (estado_) {
      case Estado::ValorRaiz:
        // A null "data" is accepted and leaves the document's list untouched; a null "status" is
        // refused.
        if (comecaAPular() || (tipo == Tipo::Nulo && chave_ == "data")) {
          estado_ = Estado::ChaveRaiz;
          return true;
        }
        return falha(chave_ == "data" ? "\"data\" is not a list"
                                      : "\"status\" is not a whole number");
      case Estado::ValorEntrada:
        if (campo_ == Campo::Nenhum) {
          estado_ = Estado::ChaveEntrada;
          return true;
        }
        return falha(descreve(campo_ == Campo::Id ? "is not a whole number" : "is not a text"));
      case Estado::ItemLista:
        return falha(entradaAtual() + " is not an object");
      default:
        return falha("the document is not a JSON object");
    }
  }

  GameData& documento_;
  const ArquivoMedidas::Visita* visita_;
  engine::Result<void> falhaDaVisita_;
  std::size_t entregues_ = 0;
  int listas_ = 0;
  Estado estado_ = Estado::Inicio;
  Campo campo_ = Campo::Nenhum;
  std::string chave_;
  // How many skipped objects and lists are open; 0 when values are being read.
  int pular_ = 0;
  std::string erro_;
};

// As the JSON library writes a text: quotes, backslashes and control characters escaped,
// everything else (UTF-8 included) as it is. Runs of plain characters are copied at once.
void escreveTexto(std::string& saida, const std::string& texto) {
  static constexpr char kHex[] = "0123456789abcdef";
  saida += '"';
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    // Without the unsigned type, UTF-8 bytes from 0x80 up could be negative, fall below 0x20 and
    // be escaped.
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Copies the plain run before the special character. For a"b the run "a" is written at i = 1,
    // then the escaped quote, and the final append adds "b".
    saida.append(texto, inicio, i - inicio);
    inicio = i + 1;
    switch (c) {
      case '"':
        saida += "\\\"";
        break;
      case '\\':
        saida += "\\\\";
        break;
      case '\b':
        saida += "\\b";
        break;
      case '\f':
        saida += "\\f";
        break;
      case '\n':
        saida += "\\n";
        break;
      case '\r':
        saida += "\\r";
        break;
      case '\t':
        saida += "\\t";
        break;
      default:
        saida += "\\u00";
        saida += kHex[c >> 4];
        saida += kHex[c & 0xF];
    }
  }
  saida.append(texto, inicio, texto.size() - inicio);
  saida += '"';
}

void escreveInteiro(std::string& saida, std::int32_t valor) {
  std::array<char, 16> digitos{};
  // The longest value, -2147483648, takes 11 characters, so 16 are enough.
  auto [fim, erro] = std::to_chars(digitos.data(), digitos.data() + digitos.size(), valor);
  saida.append(digitos.data(), fim);
}

}  // namespace

std::filesystem::path ArquivoMedidas::caminho(const engine::Engine& engine, std::string_view nome) {
  // Joined as plain text, with no separator added: "/tmp/saude" and "/a.json" give
  // "/tmp/saude/a.json". The path operator would let a name with a leading slash replace the
  // directory.
  return std::filesystem::path(engine.persistentDataPath().string() + std::string(nome));
}

bool ArquivoMedidas::existe(const std::filesystem::path& arquivo) {
  std::error_code erro;
  // With an error code this does not throw; a path that cannot be examined counts as missing.
  return std::filesystem::is_regular_file(arquivo, erro);
}

engine::Result<std::optional<std::string>> ArquivoMedidas::lerTexto(
    const std::filesystem::path& arquivo) {
  // No value means no file, which callers can tell from a file with empty text.
  if (!existe(arquivo)) return std::optional<std::string>{};
  ENGINE_TRY_ASSIGN(std::string bytes, engine::readWholeFile(arquivo));
  return std::optional<std::string>(std::move(bytes));
}

engine::Result<std::string> ArquivoMedidas::lerArquivoProprio(
    const std::filesystem::path& arquivo) {
  // O_NOFOLLOW makes a symbolic link at the end of the path fail with ELOOP, and O_NONBLOCK keeps
  // the open from waiting for a writer if the path is a FIFO.
  int fd = ::open(arquivo.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return Error{arquivo.string() + ": " + (errno == ELOOP ? "a symbolic link" : motivo(errno))};
  }
  struct stat info {};
  // The check is on the open descriptor, so it concerns the very file that is read below, even if
  // the path changes meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Error{arquivo.string() + ": not a regular file"};
  }
  std::string bytes;
  std::array<char, 65536> bloco;
  for (;;) {
    ssize_t lido = ::read(fd, bloco.data(), bloco.size());
    if (lido < 0 && errno == EINTR) continue;
    if (lido < 0) {
      // Saved first, since close() may change errno.
      int erro = errno;
      ::close(fd);
      return Error{arquivo.string() + ": " + motivo(erro)};
    }
    if (lido == 0) break;
    bytes.append(bloco.data(), static_cast<std::size_t>(lido));
  }
  ::close(fd);
  return bytes;
}

engine::Result<GameData> ArquivoMedidas::ler(const std::filesystem::path& arquivo) {
  ENGINE_TRY_ASSIGN(const std::optional<std::string> lido, lerTexto(arquivo));
  if (!lido) return GameData{};
  auto documento = interpreta(*lido);
  if (!documento) return Error{arquivo.string() + ": " + documento.error().message};
  return documento;
}

engine::Result<void> ArquivoMedidas::percorre(const std::filesystem::path& arquivo,
                                              const Visita& visita) {
  if (!existe(arquivo)) return {};
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) return Error{"cannot open " + arquivo.string()};
  GameData documento;
  LeitorDocumento leitor(documento, &visita);
  const bool lido = Json::sax_parse(entrada, &leitor);
  // The order matters: a visitor's failure also stops the parse but leaves erro() empty, and a
  // read error looks to the parser like a document cut short. Entries visited before any of these
  // failures have already been handed over.
  if (!leitor.falhaDaVisita()) return leitor.falhaDaVisita();
  if (entrada.bad()) return Error{"cannot read " + arquivo.string()};
  if (!lido) {
    return Error{arquivo.string() + ": " +
                 (leitor.erro().empty() ? "not a JSON document" : leitor.erro())};
  }
  return {};
}

engine::Result<GameData> ArquivoMedidas::interpreta(std::string_view texto) {
#ifdef SAUDE_SIMDJSON
  // Only a success is taken from the fast reader; otherwise the full one reads the text again and
  // its result or message counts.
  if (auto lido = LeituraRapida::interpreta(texto)) return std::move(*lido);
#endif
  return interpretaTudo(texto);
}

engine::Result<GameData> ArquivoMedidas::interpretaTudo(std::string_view texto) {
  GameData documento;
  LeitorDocumento leitor(documento);
  // On failure the partly filled document is dropped, so callers get a whole one or none.
  if (!Json::sax_parse(texto, &leitor))
    return Error{leitor.erro().empty() ? "not a JSON document" : leitor.erro()};
  return documento;
}

std::string ArquivoMedidas::serializa(const GameData& documento) {
  std::string saida = "{\"data\":[";
  // An unset list is written like an empty one, so with status 0 both give {"data":[],"status":0}.
  if (documento.data) {
    // The 32 covers the outer text with the longest status (9 + 11 + 11 + 1). Of each 64, 34 are
    // an entry's fixed characters and comma, leaving 30 for its values; longer ones only make the
    // string grow.
    saida.reserve(64 * documento.data->size() + 32);
    bool primeira = true;
    for (const ActData& e : *documento.data) {
      saida += primeira ? "{\"id\":" : ",{\"id\":";
      primeira = false;
      escreveInteiro(saida, e.id);
      saida += ",\"datahora\":";
      escreveTexto(saida, e.datahora);
      saida += ",\"medida\":";
      escreveTexto(saida, e.medida);
      saida += '}';
    }
  }
  saida += "],\"status\":";
  escreveInteiro(saida, documento.status);
  saida += '}';
  return saida;
}

void ArquivoMedidas::acrescenta(GameData& documento, ActData entrada) {
  if (!documento.data) {
    entrada.id = 0;
    documento.data.emplace();
  } else {
    // The id is the entry's position, whatever the caller had set: the fourth entry gets 3. Ids
    // already in the list are not looked at.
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
  return engine::DurableFile::replace(arquivo, texto);
}

engine::Result<bool> ArquivoMedidas::apaga(const std::filesystem::path& arquivo) {
  // False means there was no regular file to delete; a directory at that path is left alone too.
  if (!existe(arquivo)) return false;
  std::error_code erro;
  if (!std::filesystem::remove(arquivo, erro))
    return Error{"cannot delete " + arquivo.string() + ": " + erro.message()};
  return true;
}
