#include "app/SpeechChoice.h"

#include <chrono>
#include <utility>

#include "core/AppSettings.h"
#include "platform/engine/NumberText.h"
#include "platform/speech/ScriptedSpeechService.h"
#include "platform/speech/StreamingSpeechService.h"

namespace {

// A number of seconds above 0 and at most a day; otherwise one error line and the default.
void setResultTime(speech::StreamingSpeechService& speech, const std::string& text,
                   engine::Engine& engine) {
  auto seconds = engine::parseNumber<double>(text);
  if (!seconds || !(*seconds > 0 && *seconds <= 86400)) {
    engine.log().error(std::string("settings: ") + app_settings::kSpeechResultTimeout +
                       " is not a number of seconds from 0 to 86400: \"" + text + "\"; using " +
                       std::to_string(speech::StreamingSpeechService::kDefaultResultTime.count()));
    return;
  }
  speech.setResultTime(std::chrono::duration_cast<speech::StreamingSpeechService::Clock::duration>(
      std::chrono::duration<double>(*seconds)));
}

}  // namespace

std::unique_ptr<speech::SpeechService> chooseSpeech(const AppOptions& options,
                                                    engine::Engine& engine,
                                                    speech::WebSocketFactory makeSocket) {
  if (options.speech == AppOptions::Speech::Scripted)
    return std::make_unique<speech::ScriptedSpeechService>();
  auto streaming = std::make_unique<speech::StreamingSpeechService>(engine, std::move(makeSocket));
  streaming->setDefaultUrl(engine.settings().get(app_settings::kSpeechServiceUrl));
  if (engine.settings().has(app_settings::kSpeechResultTimeout))
    setResultTime(*streaming, engine.settings().get(app_settings::kSpeechResultTimeout), engine);
  return streaming;
}
