#include "frontends/console/OnlineCommands.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "frontends/console/Console.h"

namespace {

using engine::Error;
using engine::Result;
using Backend = ConsoleControls::Backend;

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
  auto until = std::chrono::steady_clock::now() + kSettleLimit;
  int frameMilliseconds = std::max(1, static_cast<int>(app.frameSeconds() * 1000));
  auto speechBusy = [&app] { return app.controls().speechBusy(kSpeechQuiet); };
  while ((http.inFlight() > 0 || speechBusy()) && !app.engine().quitRequested() &&
         std::chrono::steady_clock::now() < until) {
    // The HTTP client's wait is the pause for the speech service too: in the browser build it
    // lets the event loop run, where the service's messages arrive.
    http.waitForActivity(http.inFlight() > 0 ? frameMilliseconds : 2);
    runFrames(1);
  }
}

Result<void> transcript(App& app, std::string_view arguments,
                        const std::function<void(int)>& runFrames) {
  auto [kind, text] = splitWord(arguments);
  if (kind != "interim" && kind != "final")
    return Error{"transcript: expected interim or final, then the text"};
  if (!app.controls().scripts(Backend::Speech))
    return Error{"transcript: the speech service is real (--speech service); speak with mic on"};
  if (app.controls().transcript(kind == "final", std::string(text)) == 0)
    return Error{"transcript: no speech client is listening"};
  runFrames(1);
  return {};
}

Result<void> microphone(App& app, std::string_view arguments) {
  auto [state, file] = splitWord(arguments);
  auto& controls = app.controls();
  if (!controls.scripts(Backend::Microphone)) return Error{"mic: the microphone is a real one"};
  if (state == "off" && file.empty()) {
    controls.microphoneOff();
    return {};
  }
  if (state == "lost" && file.empty()) {
    controls.microphoneLost();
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
  controls.microphoneOn(std::move(source));
  return {};
}

Result<void> resume(App& app, std::string_view arguments,
                    const std::function<void(int)>& runFrames) {
  std::optional<std::string> link;
  if (!arguments.empty()) {
    if (arguments.substr(0, 5) != "link=") return Error{"resume: expected nothing or link=URL"};
    link = std::string(arguments.substr(5));
  }
  if (link && !app.controls().scripts(Backend::System))
    return Error{"resume: the system is a real one: its intents carry their own links"};
  app.controls().resume(std::move(link));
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
    app.controls().pause();
    runFrames(1);
    return {};
  });
  console.addCommand("resume", [&app, runFrames](std::string_view arguments) {
    return resume(app, arguments, runFrames);
  });
}
