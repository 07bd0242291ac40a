#include "online/ProtocoloPreAtendimento.h"

#include "core/AppSettings.h"
#include "health/GerenciadorAguaCafe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"

namespace {

engine::Routine buscaTopicos(engine::Engine* engine, engine::HttpTransferPtr transfer,
                             ProtocoloPreAtendimento::TopicosRecebidos recebidos) {
  co_await engine::untilDone(transfer);
  const auto& result = transfer->result();
  if (!result) {
    engine->log().error(result.error().message);
    co_return;
  }
  auto topicos = parsePreAtendimento("{\"preAtendimentos\":" + result->body + "}");
  if (!topicos) {
    engine->log().error("GetPreAtendimento: " + topicos.error().message);
    co_return;
  }
  engine->log().info("AQUI: " + result->body);
  recebidos(*topicos);
}

engine::Routine buscaPasso(engine::Engine* engine, engine::HttpTransferPtr transfer,
                           ProtocoloPreAtendimento::FimRecebido fim) {
  co_await engine::untilDone(transfer);
  const auto& result = transfer->result();
  if (!result) {
    engine->log().error(result.error().message);
    co_return;
  }
  auto passo = parsePreAtendimentoDt(result->body);
  if (!passo) {
    engine->log().error("GetPreAtendimentoDt: " + passo.error().message);
    co_return;
  }
  engine->log().info("AQUI: " + result->body);
  engine->log().info("myObjec: " + passo->audio);
  engine->log().info("myObjec: " + passo->texto);
  if (passo->fim != 1) co_return;
  fim();
  engine->log().info("FIM");
}

engine::Routine buscaAudio(engine::Engine* engine, engine::HttpTransferPtr transfer,
                           std::string nome, ProtocoloPreAtendimento::AudioRecebido recebido) {
  co_await engine::untilDone(transfer);
  if (!transfer->result()) {
    engine->log().error(transfer->result().error().message);
    co_return;
  }
  auto clip = engine::decodeWavResponse(*transfer, std::move(nome));
  if (!clip) {
    engine->log().error("GetAudio: " + transfer->url() + ": " + clip.error().message);
    co_return;
  }
  recebido(*clip);
}

}  // namespace

std::string ProtocoloPreAtendimento::urlBusca(std::string_view base, std::string_view texto) {
  return std::string(base) + "/app_tlv/api/preatendimento/" +
         engine::HttpClient::escape(engine::trimmed(texto));
}

std::string ProtocoloPreAtendimento::urlPasso(std::string_view base, std::string_view caminho,
                                              std::string_view topico) {
  return std::string(base) + "/app_tlv/api/preatendimentodt/" + std::string(caminho) + "/" +
         std::string(topico);
}

std::string ProtocoloPreAtendimento::urlAudio(std::string_view base, std::string_view topico,
                                              std::string_view caminho) {
  std::string url = std::string(base) + "/app_tlv/audio/" + std::string(topico) + "_";
  if (caminho != "null") url += caminho;
  return url + ".wav";
}

engine::HttpClient* ProtocoloPreAtendimento::http() const {
  auto* client = owner_.engine().service<engine::HttpClient>();
  if (!client) owner_.engine().log().error("pre-attendance: no HTTP client");
  return client;
}

std::string ProtocoloPreAtendimento::base() const {
  return owner_.engine().settings().get(app_settings::kAppServerBaseUrl);
}

void ProtocoloPreAtendimento::GetPreAtendimento(std::string_view texto,
                                                TopicosRecebidos recebidos) {
  auto* client = http();
  if (!client) return;
  auto transfer = client->get(urlBusca(base(), texto));
  owner_.startRoutine(buscaTopicos(&owner_.engine(), transfer, std::move(recebidos)));
}

void ProtocoloPreAtendimento::GetPreAtendimentoDt(FimRecebido fim) {
  auto* client = http();
  if (!client) return;
  std::string url = urlPasso(base(), GerenciadorAguaCafe::idPreatendimentoDt,
                             GerenciadorAguaCafe::idPreatendimento);
  owner_.engine().log().info(url);
  owner_.startRoutine(buscaPasso(&owner_.engine(), client->get(url), std::move(fim)));
}

void ProtocoloPreAtendimento::GetAudio(AudioRecebido recebido) {
  auto* client = http();
  if (!client) return;
  std::string url = urlAudio(base(), GerenciadorAguaCafe::idPreatendimento,
                             GerenciadorAguaCafe::idPreatendimentoDt);
  owner_.engine().log().info("GetAudio: " + url);
  std::string nome =
      GerenciadorAguaCafe::idPreatendimento + "_" + GerenciadorAguaCafe::idPreatendimentoDt;
  owner_.startRoutine(buscaAudio(&owner_.engine(), client->get(url), nome, std::move(recebido)));
}
