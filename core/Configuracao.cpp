#include "core/Configuracao.h"

#include <string>

#include "core/AppSettings.h"
#include "health/ArquivoMedidas.h"
#include "health/ExportacaoMedidas.h"
#include "health/GerenciadorAguaCafe.h"
#include "health/TipoDeMedida.h"
#include "platform/android/AndroidSystem.h"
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
  if (textoMensagem)
    textoMensagem->setText(std::string(apagado ? kMensagemApagado : kMensagemFalhou));
  mostra(popupmsg, true);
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
  for (const TipoDeMedida& especie : TipoDeMedida::todas()) {
    if (especie.tela != TipoDeMedida::Tela::Contador) continue;
    tudo = apagarXml(especie.arquivo + std::string(GerenciadorAguaCafe::kSufixoIlegivel)) && tudo;
  }
  return apagaExportacoes() && tudo;
}

bool Configuracao::apagaExportacoes() {
  std::error_code erro;
  std::filesystem::remove_all(engine().persistentDataPath() / ExportacaoMedidas::kPasta, erro);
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
