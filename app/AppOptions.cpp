/*
 * Ties the command line to an AppOptions. Plain values are bound straight to their fields, while
 * the seed, the screen size and the options with a fixed set of names go through callbacks that
 * check the text first. CLI11 writes through these references during the parse, so the AppOptions
 * must stay in place until parsing is done. A field whose option is not given keeps its default.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <limits>
#include <regex>
#include <vector>

namespace {

// Returns false with options untouched when the text is not WxH. Zero gets through, as in "0x600",
// and is refused later by App::setUp.
bool parseScreen(const std::string& text, AppOptions& options) {
  static const std::regex pattern(R"((\d{1,5})x(\d{1,5}))");
  std::smatch match;
  if (!std::regex_match(text, match, pattern)) return false;
  // At most five digits were matched, so the value is 99999 or less and std::stoi cannot overflow.
  options.screenWidth = std::stoi(match[1]);
  options.screenHeight = std::stoi(match[2]);
  return true;
}

// Decimal digits only: a sign, a base prefix or a number past 64 bits is refused, not wrapped
// or clamped.
bool parseSeed(const std::string& text, AppOptions& options) {
  const char* end = text.data() + text.size();
  // Parsed into a local, so that a refused text leaves options.seed as it was.
  std::uint64_t seed = 0;
  auto [stop, error] = std::from_chars(text.data(), end, seed);
  // from_chars stops at the first character that is not a digit, so the end must be compared as
  // well: "12abc" parses as 12 but stops early. Empty text is reported through error.
  if (error != std::errc() || stop != end) return false;
  options.seed = seed;
  return true;
}

// One row of a table that pairs a name on the command line with its enum value.
template <class Value>
struct Choice {
  const char* name;
  Value value;
};

// The tables have static storage because addChoice keeps a reference to them in its callback,
// which runs only when the command line is parsed. A new value needs its row here and a larger
// array size.
constexpr std::array<Choice<engine::RuntimePlatform>, 2> kPlatforms{{
    {"android", engine::RuntimePlatform::Android},
    {"desktop", engine::RuntimePlatform::Desktop},
}};
constexpr std::array<Choice<AppOptions::Speech>, 2> kSpeech{{
    {"scripted", AppOptions::Speech::Scripted},
    {"service", AppOptions::Speech::Service},
}};
constexpr std::array<Choice<AppOptions::Audio>, 2> kAudio{{
    {"silent", AppOptions::Audio::Silent},
    {"device", AppOptions::Audio::Device},
}};
constexpr std::array<Choice<AppOptions::Microphone>, 2> kMicrophones{{
    {"scripted", AppOptions::Microphone::Scripted},
    {"device", AppOptions::Microphone::Device},
}};

// An option that takes one of the names of choices and sets target to its value; CLI11 refuses
// any other name before the value is set.
template <class Value, std::size_t N>
void addChoice(CLI::App& cli, const std::string& option, Value& target,
               const std::array<Choice<Value>, N>& choices, const std::string& description) {
  // The names are copied from the table for IsMember, so the check and the callback below cannot
  // disagree about what is accepted.
  std::vector<std::string> names;
  for (const auto& choice : choices)
    names.emplace_back(choice.name);
  cli.add_option_function<std::string>(
         option,
         [&target, &choices](const std::string& name) {
           // The name has passed the check by now, so one row matches and target is set.
           for (const auto& choice : choices) {
             if (name == choice.name) target = choice.value;
           }
         },
         description)
      ->check(CLI::IsMember(names));
}

}  // namespace

void addAppOptions(CLI::App& cli, AppOptions& options) {
  cli.add_option("--data-dir", options.dataDir, "persistent data folder");
  cli.add_option("--assets", options.assets, "packaged resources folder");
  cli.add_option("--settings", options.settings, "deployment settings file");
  cli.add_option("--scene", options.scene, "first scene");
  cli.add_option("--fps", options.fps, "simulated frames per second");
  addChoice(cli, "--platform", options.platform, kPlatforms, "android or desktop");
  cli.add_option("--locale", options.locale, "regional format, e.g. pt-BR");
  cli.add_option("--now", options.now, "start of the local clock, \"YYYY-MM-DD HH:MM\"");
  // The text is taken as a string, so that parseSeed alone decides what counts as a number.
  // Throwing ValidationError makes a bad seed fail the parse like CLI11's own checks.
  cli.add_option_function<std::string>(
      "--seed",
      [&options](const std::string& text) {
        if (!parseSeed(text, options))
          throw CLI::ValidationError(
              "--seed", "expected a whole number from 0 to " +
                            std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", got " +
                            text);
      },
      "seed of the random generator");
  // One option fills two fields: "1080x1920" sets screenWidth to 1080 and screenHeight to 1920.
  cli.add_option_function<std::string>(
      "--screen",
      [&options](const std::string& text) {
        if (!parseScreen(text, options))
          throw CLI::ValidationError("--screen", "expected WxH, got " + text);
      },
      "screen size in pixels, WxH");
  cli.add_flag("--open-urls", options.openUrls, "hand opened URLs to xdg-open");
  addChoice(cli, "--speech", options.speech, kSpeech,
            "scripted, or service: the streaming client against the settings' address");
  // Taken as it stands; whether it can be opened shows only when chooseCamera tries it.
  cli.add_option("--camera", options.camera,
                 "frames for the recogniser: a video FILE, a DIR of images or a webcam DEVICE "
                 "(/dev/videoN or N)");
  addChoice(cli, "--audio", options.audio, kAudio,
            "silent, or device: heard through the sound card");
  addChoice(cli, "--microphone", options.microphone, kMicrophones,
            "scripted (the mic command), or device: the computer's microphone");
}
