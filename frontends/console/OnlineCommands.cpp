#include "frontends/console/OnlineCommands.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "app/App.h"
#include "frontends/console/Console.h"
#include "platform/engine/ApplicationPause.h"
#include "platform/speech/ScriptedMicrophone.h"
#include "platform/speech/ScriptedSpeechService.h"
#include "platform/speech/StreamingSpeechService.h"

namespace {

using engine::Error;
using engine::Result;

constexpr auto kSettleLimit = std::chrono::seconds(10);
// A recording of several minutes; beyond it a file is more likely a mistake than speech.
constexpr std::uintmax_t kLargestMicFile = 64 << 20;

Result<void> micFileUsable(const std::string& file) {
  std::error_code error;
  auto status = std::filesystem::status(file, error);
  if (error || !std::filesystem::is_regular_file(status))
    return Error{"mic: " + file + " is not a regular file"};
  auto size = std::filesystem::file_size(file, error);
  if (error || size > kLargestMicFile)
    return Error{"mic: " + file + " is larger than " + std::to_string(kLargestMicFile >> 20) +
                 " MiB"};
  return {};
}

// The speech service has answered what it was sent once it has said nothing for this long.
constexpr auto kSpeechQuiet = std::chrono::milliseconds(250);

void settle(App& app, const std::function<void(int)>& runFrames) {
  auto& http = app.http();
  auto* speech = app.backends().as<speech::StreamingSpeechService>();
  auto until = std::chrono::steady_clock::now() + kSettleLimit;
  int frameMilliseconds = std::max(1, static_cast<int>(app.frameSeconds() * 1000));
  auto speechBusy = [speech] { return speech && speech->busy(kSpeechQuiet); };
  while ((http.inFlight() > 0 || speechBusy()) && !app.engine().quitRequested() &&
         std::chrono::steady_clock::now() < until) {
    if (http.inFlight() > 0) {
      http.waitForActivity(frameMilliseconds);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    runFrames(1);
  }
}

Result<void> transcript(App& app, std::string_view arguments,
                        const std::function<void(int)>& runFrames) {
  auto [kind, text] = splitWord(arguments);
  if (kind != "interim" && kind != "final")
    return Error{"transcript: expected interim or final, then the text"};
  auto* scripted = app.backends().as<speech::ScriptedSpeechService>();
  if (!scripted)
    return Error{"transcript: the speech service is real (--speech service); speak with mic on"};
  if (scripted->deliver(kind == "final", std::string(text)) == 0)
    return Error{"transcript: no speech client is listening"};
  runFrames(1);
  return {};
}

Result<void> microphone(App& app, std::string_view arguments) {
  auto [state, file] = splitWord(arguments);
  auto* scripted = app.backends().as<speech::ScriptedMicrophone>();
  if (!scripted) return Error{"mic: the microphone is a real one"};
  auto& mic = *scripted;
  if (state == "off" && file.empty()) {
    mic.setPresent(false);
    return {};
  }
  if (state == "lost" && file.empty()) {
    mic.lose();
    return {};
  }
  if (state != "on") return Error{"mic: expected on [WAV file], off or lost"};
  engine::AudioClipPtr source;
  if (!file.empty()) {
    if (auto usable = micFileUsable(std::string(file)); !usable) return usable;
    auto clip = engine::decodeAudioFile(std::string(file), "mic");
    if (!clip) return Error{"mic: " + clip.error().message};
    source = *clip;
  }
  mic.feed(source);
  mic.setPresent(true);
  return {};
}

Result<void> resume(App& app, std::string_view arguments,
                    const std::function<void(int)>& runFrames) {
  std::optional<std::string> link;
  if (!arguments.empty()) {
    if (arguments.substr(0, 5) != "link=") return Error{"resume: expected nothing or link=URL"};
    link = std::string(arguments.substr(5));
  }
  app.android().setIntentExtra("link", link);
  engine::reportApplicationPause(app.engine(), false);
  runFrames(1);
  return {};
}

}  // namespace

void addOnlineCommands(Console& console, App& app, std::function<void(int)> runFrames) {
  console.addCommand("settle", [&app, runFrames](std::string_view arguments) -> Result<void> {
    if (!arguments.empty()) return Error{"settle takes no arguments"};
    settle(app, runFrames);
    return {};
  });
  console.addCommand("transcript", [&app, runFrames](std::string_view arguments) {
    return transcript(app, arguments, runFrames);
  });
  console.addCommand("mic",
                     [&app](std::string_view arguments) { return microphone(app, arguments); });
  console.addCommand("pause", [&app, runFrames](std::string_view arguments) -> Result<void> {
    if (!arguments.empty()) return Error{"pause takes no arguments"};
    engine::reportApplicationPause(app.engine(), true);
    runFrames(1);
    return {};
  });
  console.addCommand("resume", [&app, runFrames](std::string_view arguments) {
    return resume(app, arguments, runFrames);
  });
}
