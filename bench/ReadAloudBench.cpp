// Read-aloud's delay on the desktop: from the press (speak) to the moment the first sentence's
// sound is handed to the audio output, with espeak-ng making it as a separate program. The
// output's own buffering (150 ms on the real clock, SdlAudioOutput) comes on top.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "platform/audio/EspeakTextToSpeech.h"
#include "platform/engine/AudioOutput.h"
#include "platform/engine/Engine.h"

namespace {

// Notes when the first sound arrives and plays nothing.
class FirstSound : public engine::AudioOutput {
 public:
  engine::SoundId play(const engine::Sound&) override {
    if (!heard) heard = std::chrono::steady_clock::now();
    return ++next_;
  }
  void stop(engine::SoundId) override {}
  std::optional<std::chrono::steady_clock::time_point> heard;

 private:
  engine::SoundId next_ = 0;
};

void BM_ReadAloudPressToSound(benchmark::State& state, const char* text) {
  engine::Engine engine;
  FirstSound output;
  audio::EspeakTextToSpeech reader(engine, output);
  for (auto _ : state) {
    output.heard.reset();
    const auto pressed = std::chrono::steady_clock::now();
    reader.speak(text);
    while (!output.heard && reader.speaking()) {
      engine.frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!output.heard) {
      state.SkipWithError("nothing was heard");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(*output.heard - pressed).count());
    reader.stop();
  }
}

BENCHMARK_CAPTURE(BM_ReadAloudPressToSound, BmiResult,
                  "Seu IMC é de: 22,86\nVocê está dentro do peso ideal")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAloudPressToSound, LongParagraph,
                  "A consulta de rotina acompanha o crescimento, o peso e a vacinação. Leve a "
                  "caderneta de saúde. Anote as dúvidas antes de sair de casa. O profissional "
                  "de saúde explica os exames que forem pedidos e quando voltar.")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
