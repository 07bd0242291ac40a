#include "online/ProtocoloPreAtendimento.h"

#include "core/AppSettings.h"
#include "health/GerenciadorAguaCafe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"

namespace {

// A transport failure is logged as its bare text; a bad status or body after the request.
void logaFalha(engine::Engine& engine, const engine::HttpTransfer& transfer,
               std::string_view pedido, const std::string& motivo) {
  engine.log().error(transfer.result() ? std::string(pedido) + ": " + motivo : motivo);
}

// More would only make a list nobody scrolls through, at the cost of an object each.
constexpr std::size_t kMaisTopicos = 100;

engine::Routine buscaTopicos(engine::Engine* engine, engine::HttpTransferPtr transfer,
                             ProtocoloPreAtendimento::TopicosRecebidos recebidos) {
  co_await engine::untilDone(transfer);
  auto body = engine::successBody(*transfer);
  if (!body) {
    logaFalha(*engine, *transfer, "GetPreAtendimento", body.error().message);
    co_return;
  }
  auto topicos = parsePreAtendimento("{\"preAtendimentos\":" + std::string(*body) + "}");
  if (!topicos) {
    logaFalha(*engine, *transfer, "GetPreAtendimento", topicos.error().message);
    co_return;
  }
  engine->log().info("AQUI: " + engine::logExcerpt(*body));
  auto& lista = topicos->preAtendimentos;
  if (lista.size() > kMaisTopicos) {
    engine->log().warning("GetPreAtendimento: " + std::to_string(lista.size()) +
                          " topics, only the first " + std::to_string(kMaisTopicos) + " listed");
    lista.resize(kMaisTopicos);
  }
  recebidos(*topicos);
}

engine::Routine buscaPasso(engine::Engine* engine, engine::HttpTransferPtr transfer,
                           ProtocoloPreAtendimento::FimRecebido fim) {
  co_await engine::untilDone(transfer);
  auto body = engine::successBody(*transfer);
  if (!body) {
    logaFalha(*engine, *transfer, "GetPreAtendimentoDt", body.error().message);
    co_return;
  }
  auto passo = parsePreAtendimentoDt(*body);
  if (!passo) {
    logaFalha(*engine, *transfer, "GetPreAtendimentoDt", passo.error().message);
    co_return;
  }
  engine->log().info("AQUI: " + engine::logExcerpt(*body));
  engine->log().info("myObjec: " + engine::logExcerpt(passo->audio));
  engine->log().info("myObjec: " + engine::logExcerpt(passo->texto));
  if (passo->fim != 1) co_return;
  fim();
  engine->log().info("FIM");
}

engine::Routine buscaAudio(engine::Engine* engine, engine::HttpTransferPtr transfer,
                           std::string nome, ProtocoloPreAtendimento::AudioRecebido recebido) {
  co_await engine::untilDone(transfer);
  auto clip = engine::decodeWavResponse(*transfer, std::move(nome));
  if (!clip) {
    logaFalha(*engine, *transfer, "GetAudio: " + transfer->url(), clip.error().message);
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
  owner_.startRoutine(buscaAudio(&owner_.engine(), client->get(url, engine::HttpLimits::kAudioBody),
                                 nome, std::move(recebido)));
}
