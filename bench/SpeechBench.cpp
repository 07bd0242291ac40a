// The streaming speech client's cost on the main thread, against the reference speech server.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "SpeechServer.h"
#include "platform/engine/Engine.h"
#include "platform/speech/AsioWebSocket.h"
#include "platform/speech/StreamingSpeechService.h"

namespace {

constexpr const char* kKey = "chave-do-banco";
constexpr int kRate = 22050;  // what the voice input records at
constexpr int kFps = 60;

SpeechServer& speechServer() {
  static auto server = [] {
    auto s = std::make_unique<SpeechServer>(
        std::filesystem::path(SAUDE_SOURCE_DIR) / "tools/speech-server/fixtures", kKey);
    s->listen("127.0.0.1", 0);
    return s;
  }();
  return *server;
}

engine::AudioClipPtr halfSecondBlock() {
  auto block = std::make_shared<engine::AudioClip>();
  block->name = "Recording";
  block->sampleRate = kRate;
  block->channels = 1;
  for (int i = 0; i < kRate / 2; ++i)
    block->samples.push_back(0.3f * ((i * 37) % 200 - 100) / 100);
  return block;
}

// One minute of microphone audio streamed as the voice input does: 60 frames a second, each
// polling the connection, and a half-second block handed over every 30 frames (converted to
// 16 kHz PCM and sent). CPU time is the main thread's: the client side alone.
void BM_StreamOneMinute(benchmark::State& state) {
  engine::Engine engine;
  speech::StreamingSpeechService service(engine, &speech::AsioWebSocket::make);
  auto authenticator = service.createTokenAuthenticator(kKey);
  auto client = service.createClient(*authenticator);
  client->setServiceUrl("http://127.0.0.1:" + std::to_string(speechServer().boundPort()) + "/fala");
  speech::RecognitionOptions options;
  options.model = "pt-BR-padrao";
  options.interimResults = true;
  client->setOptions(options);
  client->startListening([](const speech::SpeechRecognitionEvent&) {},
                         [](const speech::SpeakerLabelsEvent&) {});
  while (service.busy(std::chrono::milliseconds(0)))
    engine.frame(1.0 / kFps);
  const auto block = halfSecondBlock();
  for (auto _ : state) {
    for (int frame = 0; frame < 60 * kFps; ++frame) {
      if (frame % (kFps / 2) == 0) client->onListen({block, 0.3f});
      engine.frame(1.0 / kFps);
    }
  }
}
BENCHMARK(BM_StreamOneMinute)->Unit(benchmark::kMillisecond);

// Only the frames' polls with the connection open and nothing to send or receive.
void BM_IdlePollOneMinute(benchmark::State& state) {
  engine::Engine engine;
  speech::StreamingSpeechService service(engine, &speech::AsioWebSocket::make);
  auto authenticator = service.createTokenAuthenticator(kKey);
  auto client = service.createClient(*authenticator);
  client->setServiceUrl("http://127.0.0.1:" + std::to_string(speechServer().boundPort()) + "/fala");
  client->startListening([](const speech::SpeechRecognitionEvent&) {},
                         [](const speech::SpeakerLabelsEvent&) {});
  while (service.busy(std::chrono::milliseconds(0)))
    engine.frame(1.0 / kFps);
  for (auto _ : state)
    for (int frame = 0; frame < 60 * kFps; ++frame)
      engine.frame(1.0 / kFps);
}
BENCHMARK(BM_IdlePollOneMinute)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
