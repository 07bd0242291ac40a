#include "health/PastaDeDados.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "health/ExportacaoMedidas.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/DurableFile.h"

namespace {

using engine::Error;

constexpr mode_t kModoPasta = 0700;
constexpr mode_t kModoArquivo = 0600;

std::string motivo(int erro) {
  return std::strerror(erro);
}

bool soDigitos(std::string_view texto) {
  return !texto.empty() &&
         std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ehArquivoDeMedidas(std::string_view nome) {
  const auto& todas = TipoDeMedida::todas();
  return std::any_of(todas.begin(), todas.end(), [nome](const TipoDeMedida& especie) {
    return nome == std::string_view(especie.arquivo).substr(1);
  });
}

bool ehCopiaIlegivel(std::string_view nome) {
  for (const TipoDeMedida& especie : TipoDeMedida::todas()) {
    if (especie.tela != TipoDeMedida::Tela::Contador) continue;
    const std::string primeira = PastaDeDados::copiaIlegivel(especie.arquivo, 0).substr(1);
    if (nome.substr(0, primeira.size()) != primeira) continue;
    const std::string_view resto = nome.substr(primeira.size());
    if (resto.empty() || (resto.front() == '.' && soDigitos(resto.substr(1)))) return true;
  }
  return false;
}

bool doAplicativo(std::string_view nome) {
  return nome == PastaDeDados::kLog || PastaDeDados::guardaMedidas(nome);
}

bool qualquer(std::string_view) {
  return true;
}

// The first failure is the one reported; the work goes on past it.
void guarda(engine::Result<void>& primeiro, engine::Result<void> resultado) {
  if (primeiro && !resultado) primeiro = std::move(resultado);
}

// The regular files of the folder that the filter picks become 0600. The folder is already
// closed to everybody else, so nobody can swap a file for a link between the look and the
// change.
engine::Result<void> reparaArquivos(const std::filesystem::path& pasta,
                                    bool (*escolhe)(std::string_view)) {
  engine::Result<void> resultado;
  std::error_code erro;
  for (std::filesystem::directory_iterator it(pasta, erro), fim; !erro && it != fim;
       it.increment(erro)) {
    if (!escolhe(it->path().filename().string())) continue;
    std::error_code tipo;
    if (it->symlink_status(tipo).type() != std::filesystem::file_type::regular) continue;
    if (::chmod(it->path().c_str(), kModoArquivo) != 0)
      guarda(resultado, Error{"cannot make " + it->path().string() + " private: " + motivo(errno)});
  }
  if (erro) guarda(resultado, Error{"cannot list " + pasta.string() + ": " + erro.message()});
  return resultado;
}

// A folder that others share (another user's, or one with the sticky bit such as /tmp) keeps its
// mode: closing it would lock them out of their own files.
engine::Result<void> fechaPasta(const std::filesystem::path& pasta) {
  struct stat info {};
  if (::stat(pasta.c_str(), &info) != 0)
    return Error{"cannot read the mode of " + pasta.string() + ": " + motivo(errno)};
  if (info.st_uid != ::geteuid() || (info.st_mode & S_ISVTX))
    return Error{pasta.string() + " is a shared folder: its mode is left as it is"};
  if ((info.st_mode & 07777) == kModoPasta) return {};
  if (::chmod(pasta.c_str(), kModoPasta) != 0)
    return Error{"cannot make " + pasta.string() + " private: " + motivo(errno)};
  return {};
}

}  // namespace

std::string PastaDeDados::copiaIlegivel(std::string_view arquivo, int ordem) {
  std::string nome = std::string(arquivo) + std::string(kSufixoIlegivel);
  if (ordem > 0) nome += "." + std::to_string(ordem);
  return nome;
}

bool PastaDeDados::guardaMedidas(std::string_view nome) {
  if (ehArquivoDeMedidas(nome) || ehCopiaIlegivel(nome)) return true;
  const auto salvo = engine::DurableFile::leftoverOf(nome);
  return salvo && (ehArquivoDeMedidas(*salvo) || ehCopiaIlegivel(*salvo));
}

engine::Result<void> PastaDeDados::prepara(const std::filesystem::path& pasta) {
  std::error_code erro;
  std::filesystem::create_directories(pasta, erro);
  if (erro) return Error{"cannot create the data folder " + pasta.string() + ": " + erro.message()};
  engine::Result<void> resultado = fechaPasta(pasta);
  guarda(resultado, reparaArquivos(pasta, doAplicativo));
  const std::filesystem::path exportacoes = pasta / ExportacaoMedidas::kPasta;
  if (std::filesystem::symlink_status(exportacoes, erro).type() ==
      std::filesystem::file_type::directory) {
    guarda(resultado, fechaPasta(exportacoes));
    guarda(resultado, reparaArquivos(exportacoes, qualquer));
  }
  return resultado;
}

engine::Result<void> PastaDeDados::criaPrivada(const std::filesystem::path& pasta) {
  if (::mkdir(pasta.c_str(), kModoPasta) == 0) return fechaPasta(pasta);
  if (errno != EEXIST) return Error{"cannot create " + pasta.string() + ": " + motivo(errno)};
  struct stat info {};
  if (::lstat(pasta.c_str(), &info) != 0)
    return Error{"cannot create " + pasta.string() + ": " + motivo(errno)};
  // A link that the user put there leads where they chose.
  if (S_ISLNK(info.st_mode)) return {};
  if (!S_ISDIR(info.st_mode)) return Error{"cannot create " + pasta.string() + ": not a folder"};
  return fechaPasta(pasta);
}
