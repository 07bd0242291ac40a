#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/Backends.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Result.h"
#include "platform/render/FontSet.h"
#include "platform/render/ShaperTextMeasurer.h"
#include "platform/render/TextShaper.h"

// One run of the app: the engine with its settings, scenes and survivors and the backends that
// the options choose, set up with the first scene loaded. Every front end starts it:
//
//   auto app = App::create(options, onSystemEvent, onLogLine);
//   while (running) app->engine().frame(seconds);
//
// The console drives it at a simulated clock; so do the tests.
class App {
 public:
  using EventSink = std::function<void(const std::string&)>;

  // Fails, starting nothing, when an option or the settings file is wrong.
  static engine::Result<std::unique_ptr<App>> create(const AppOptions& options,
                                                     EventSink systemEvents,
                                                     engine::Log::Sink logSink);

  engine::Engine& engine() { return *engine_; }
  const Backends& backends() const { return backends_; }
  ConsoleControls& controls() { return *backends_.controls; }
  engine::HttpClient& http() { return *backends_.http; }
  double frameSeconds() const { return 1.0 / options_.fps; }
  const AppOptions& options() const { return options_; }

 private:
  explicit App(AppOptions options);
  engine::Result<void> setUp(EventSink systemEvents, engine::Log::Sink logSink);

  AppOptions options_;
  Backends backends_;
  // The typeface that text is measured in; outlives the engine, whose layout reads it.
  std::unique_ptr<render::FontSet> fonts_;
  std::unique_ptr<render::TextShaper> shaper_;
  std::unique_ptr<render::ShaperTextMeasurer> measurer_;
  // Made before the backends and destroyed before them.
  std::unique_ptr<engine::Engine> engine_;
};

// The locale for regional formats: the option, else LC_ALL, LC_NUMERIC or LANG, else pt-BR
// (also for "C" and "POSIX").
std::string resolveLocale(const std::string& option);
// Seconds since 1970 on the local clock for "YYYY-MM-DD HH:MM", or an error.
engine::Result<double> parseLocalTime(const std::string& text);
// The real local time, as seconds since 1970 on the local clock.
double currentLocalTime();
