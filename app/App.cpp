/*
 * Starts one run of the app from its options. App::create builds the object and hands over to
 * setUp, which refuses bad option values, fills a new engine with settings, clock, folders,
 * locale, seed and screen size, and only then chooses the backends, loads the first scene and runs
 * one frame. The order matters, because later steps read what earlier ones put in the engine. The
 * free functions turn option text, environment variables and the system clock into the values that
 * setUp passes on.
 */
#include "app/App.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <regex>

#include "core/AppSettings.h"
#include "health/FormatoRegional.h"
#include "health/PastaDeDados.h"
#include "online/SceneController.h"
#include "scenes/SceneCatalogue.h"

namespace {

// An XDG_DATA_HOME that is set but empty counts as unset. Without HOME as well, the folder is
// relative to the working directory: ./.local/share/saude.
std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "saude";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local/share/saude";
}

// "pt_BR.UTF-8" -> "pt-BR"; empty for names that do not name a language.
std::string localeFromEnvironmentName(std::string name) {
  // With neither a dot nor an @ in the name, find_first_of gives npos and substr keeps the whole
  // name. "de_DE@euro" becomes "de_DE" here and "de-DE" below.
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return {};
  for (char& c : name) {
    if (c == '_') c = '-';
  }
  return name;
}

}  // namespace

std::string resolveLocale(const std::string& option) {
  // Returned without a check against the known formats: setUp has already refused an unknown one.
  if (!option.empty()) return option;
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string tag = localeFromEnvironmentName(value);
    // The first variable with a value settles it, even when its language is unknown: LC_ALL=C with
    // LANG=en_US.UTF-8 gives pt-BR, as the loop never gets to LANG.
    return FormatoRegional::conhecido(tag) ? tag : "pt-BR";
  }
  return "pt-BR";
}

engine::Result<double> parseLocalTime(const std::string& text) {
  static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}))");
  std::smatch match;
  // The whole text must match, so seconds or stray spaces are refused. The fixed digit counts also
  // keep the std::stoi calls below from throwing.
  if (!std::regex_match(text, match, pattern)) {
    return engine::Error{"--now: expected \"YYYY-MM-DD HH:MM\", got \"" + text + "\""};
  }
  // Counted in 64 bits by the calendar of <chrono>: a 32-bit time_t ends in 2038.
  using namespace std::chrono;
  const year_month_day date{year{std::stoi(match[1])},
                            month{static_cast<unsigned>(std::stoi(match[2]))},
                            day{static_cast<unsigned>(std::stoi(match[3]))}};
  const int hour = std::stoi(match[4]);
  const int minute = std::stoi(match[5]);
  // The pattern checks only the shape. date.ok() refuses days the calendar lacks, such as
  // 2023-02-30, and 24:00 is refused too.
  if (!date.ok() || hour > 23 || minute > 59) {
    return engine::Error{"--now: not a valid date and time: \"" + text + "\""};
  }
  // No time zone is applied: the text is read as if it were UTC, which gives seconds on the local
  // clock. "1970-01-02 01:30" gives 86400 + 5400 = 91800.
  const auto at = sys_days(date) + hours(hour) + minutes(minute);
  return static_cast<double>(duration_cast<seconds>(at.time_since_epoch()).count());
}

double currentLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t asTimeT = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&asTimeT, &local);
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  // tm_gmtoff is the number of seconds east of UTC, daylight saving included: three hours behind
  // UTC it is -10800. Adding it puts the result on the same scale as parseLocalTime.
  return static_cast<double>(seconds + local.tm_gmtoff);
}

App::App(AppOptions options) : options_(std::move(options)) {}

engine::Result<std::unique_ptr<App>> App::create(const AppOptions& options, EventSink systemEvents,
                                                 engine::Log::Sink logSink) {
  // The constructor is private, so std::make_unique could not call it. When setUp fails, the
  // half-built App is destroyed here and the caller gets only the error.
  std::unique_ptr<App> app(new App(options));
  ENGINE_TRY(app->setUp(std::move(systemEvents), std::move(logSink)));
  return app;
}

engine::Result<void> App::setUp(EventSink systemEvents, engine::Log::Sink logSink) {
  // frameSeconds() divides by fps, so zero must not get past this point.
  if (options_.fps <= 0) return engine::Error{"--fps: must be a positive number"};
  if (options_.screenWidth <= 0 || options_.screenHeight <= 0) {
    return engine::Error{"--screen: width and height must be positive"};
  }
  // An unknown locale is an error only when it was asked for by option; one from the environment
  // falls back to pt-BR in resolveLocale.
  if (!options_.locale.empty() && !FormatoRegional::conhecido(options_.locale)) {
    return engine::Error{"--locale: no regional format is known for \"" + options_.locale +
                         "\" (try pt-BR or en-US)"};
  }
  engine_ = std::make_unique<engine::Engine>();
  auto& e = *engine_;
  // Added before the settings load, so that lines logged from here on reach the caller's sink.
  if (logSink) e.log().addSink(std::move(logSink));
  std::filesystem::path settings =
      options_.settings.empty() ? options_.assets / "settings.json" : options_.settings;
  ENGINE_TRY(e.settings().load(settings, app_settings::required()));
  double start = currentLocalTime();
  if (!options_.now.empty()) {
    ENGINE_TRY_ASSIGN(start, parseLocalTime(options_.now));
  }
  e.clock().setLocalStart(start);
  e.resources().setRoot(options_.assets);
  std::filesystem::path data = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
  // A folder that cannot be made or closed leaves the app running: its saves say so themselves.
  if (auto prepared = PastaDeDados::prepara(data); !prepared)
    e.log().warning(prepared.error().message);
  // Set before the backends are chosen: the browser build's chooseBackends reads this path for its
  // IndexedDB folder.
  e.setPersistentDataPath(data);
  e.setLocale(resolveLocale(options_.locale));
  e.random().seed(options_.seed);
  e.setScreenSize(options_.screenWidth, options_.screenHeight);
  // Text is measured in the typeface it is drawn in, so that the layout makes room for it.
  if (auto fonts = render::FontSet::open(options_.assets / "fonts", e.theme().fontFamily)) {
    // Each of these is built on the one before, the shaper on the fonts and the measurer on the
    // shaper, so the order is fixed.
    fonts_ = std::move(*fonts);
    shaper_ = std::make_unique<render::TextShaper>(*fonts_);
    measurer_ = std::make_unique<render::ShaperTextMeasurer>(*shaper_);
    e.provide<engine::TextMeasurer>(*measurer_);
  } else {
    e.log().warning(fonts.error().message + "; text sizes are estimated");
  }
  e.input().setPlatform(options_.platform);

  // Needs the settings and the log in place, as the camera's field of view is read from them. It
  // comes before the scene load, so that the scene's components find the backends provided.
  backends_ = chooseBackends(options_, e, std::move(systemEvents));

  scenes::registerScenes(e);
  // Can only be asked after registerScenes. The check gives an error that names the option instead
  // of leaving the bad name to the load.
  if (!e.sceneKnown(options_.scene))
    return engine::Error{"--scene: unknown scene " + options_.scene};
  ENGINE_TRY(e.loadSceneNow(options_.scene));
  // Lives from the start through every scene load, whichever scene opens first.
  e.createObject("SceneController").addComponent<SceneController>();
  // The first frame opens the screen: its start steps run before the first command.
  e.frame(frameSeconds());
  return {};
}
