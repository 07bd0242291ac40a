#include "core/Configuracao.h"

#include <string>
#include <system_error>
#include <vector>

#include "core/AppSettings.h"
#include "health/ArquivoMedidas.h"
#include "health/ExportacaoMedidas.h"
#include "health/PastaDeDados.h"
#include "health/TipoDeMedida.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/DataFolderFlush.h"
#include "platform/engine/Engine.h"

namespace {

void mostra(engine::SceneObject* objeto, bool ativo) {
  if (objeto) objeto->setActive(ativo);
}

}  // namespace

void Configuracao::update() {
  const auto& input = engine().input();
  if (input.platform() == engine::RuntimePlatform::Android && input.backKeyDown()) btVoltar();
}

void Configuracao::btApagaDadosApp() {
  mostra(popupconfirma, true);
}

void Configuracao::btConfirma() {
  mostra(popupconfirma, false);
  const bool apagado = ApagaDadosApp();
  if (textoMensagem) textoMensagem->setText(mensagem(apagado));
  mostra(popupmsg, true);
}

std::string Configuracao::mensagem(bool apagado) const {
  if (exportacoesFora_.empty()) return std::string(apagado ? kMensagemApagado : kMensagemFalhou);
  const std::string fora =
      "As exportações guardadas em " + exportacoesFora_.string() + " não foram apagadas.";
  return std::string(apagado ? kMensagemApagadoNaPasta : kMensagemFalhou) + " " + fora;
}

void Configuracao::btCancelarConfirmacao() {
  mostra(popupconfirma, false);
  mostra(popupmsg, false);
}

void Configuracao::abreLink(const char* chave) {
  if (auto* android = engine().service<android::AndroidSystem>())
    android->openUrl(engine().settings().get(chave));
}

void Configuracao::btQuendal() {
  abreLink(app_settings::kLinkDesenvolvedor);
}

void Configuracao::btTermos() {
  abreLink(app_settings::kLinkTermos);
}

void Configuracao::btVoltar() {
  engine().loadScene("principal");
}

bool Configuracao::ApagaDadosApp() {
  bool tudo = true;
  for (const TipoDeMedida& especie : TipoDeMedida::todas())
    tudo = apagarXml(especie.arquivo) && tudo;
  tudo = apagaRestos() && tudo;
  tudo = apagaExportacoes() && tudo;
  engine::DataFolderFlush::after(engine(), [&log = engine().log()](engine::Result<void> duravel) {
    if (!duravel) log.error("Configuracao: the erase did not last: " + duravel.error().message);
  });
  return tudo;
}

bool Configuracao::apagaRestos() {
  std::vector<std::string> nomes;
  std::error_code erro;
  for (std::filesystem::directory_iterator it(engine().persistentDataPath(), erro), fim;
       !erro && it != fim; it.increment(erro)) {
    std::string nome = it->path().filename().string();
    if (PastaDeDados::guardaMedidas(nome)) nomes.push_back(std::move(nome));
  }
  bool tudo = true;
  // Without a data folder there is nothing to erase.
  if (erro && erro != std::errc::no_such_file_or_directory && erro != std::errc::not_a_directory) {
    engine().log().error("Configuracao: cannot list " + engine().persistentDataPath().string() +
                         ": " + erro.message());
    tudo = false;
  }
  for (const std::string& nome : nomes)
    tudo = apagarXml("/" + nome) && tudo;
  return tudo;
}

bool Configuracao::apagaExportacoes() {
  exportacoesFora_.clear();
  const std::filesystem::path pasta = engine().persistentDataPath() / ExportacaoMedidas::kPasta;
  std::error_code erro;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(pasta, erro))) {
    exportacoesFora_ = std::filesystem::read_symlink(pasta, erro);
    if (std::filesystem::remove(pasta, erro); !erro) {
      engine().log().error("Configuracao: exports not erased: " + pasta.string() +
                           " was a link to " + exportacoesFora_.string());
      return true;
    }
  } else {
    std::filesystem::remove_all(pasta, erro);
  }
  if (!erro) return true;
  engine().log().error("Configuracao: cannot erase the exports: " + erro.message());
  return false;
}

bool Configuracao::apagarXml(std::string_view nome) {
  auto apagado = ArquivoMedidas::apaga(ArquivoMedidas::caminho(engine(), nome));
  if (apagado) return true;
  engine().log().error("Configuracao: " + apagado.error().message);
  return false;
}
