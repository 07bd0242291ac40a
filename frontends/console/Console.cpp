#include "frontends/console/Console.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>

#include "core/SharedState.h"
#include "frontends/console/ArCommands.h"
#include "frontends/console/OnlineCommands.h"
#include "frontends/console/SnapCommand.h"
#include "platform/engine/Button.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Label.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneView.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"

namespace {

using engine::Error;
using engine::Result;
using engine::SceneObject;

bool allDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Shown objects that carry a component of type T, in hierarchy order.
template <class T>
std::vector<SceneObject*> shownWith(engine::Engine& engine) {
  std::vector<SceneObject*> found;
  engine.forEachObject([&](SceneObject& object) {
    if (object.activeInHierarchy() && !object.pendingDestroy() && object.getComponent<T>()) {
      found.push_back(&object);
    }
  });
  return found;
}

bool names(const SceneObject& object, std::string_view target) {
  return object.name() == target || object.path() == target;
}

std::vector<SceneObject*> pressableButtons(engine::Engine& engine) {
  std::vector<SceneObject*> buttons;
  for (SceneObject* object : shownWith<engine::Button>(engine)) {
    if (object->getComponent<engine::Button>()->interactable) buttons.push_back(object);
  }
  return buttons;
}

// Named apart from std::quoted, which argument-dependent lookup would prefer for a non-const
// string and which would let a line break through.
std::string escaped(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string formatValue(float value) {
  if (std::floor(value) == value && std::fabs(value) < 1e9) {
    return std::to_string(static_cast<long long>(value));
  }
  std::ostringstream text;
  text << value;
  return text.str();
}

struct Usage {
  std::string_view command;
  std::string_view arguments;
  std::string_view effect;
};

// What `help` prints, in the order a person meets the commands.
constexpr Usage kUsages[] = {
    {"show", "", "the screen: scene, widgets (buttons numbered), 3D content of found pages"},
    {"dump", "", "one line of JSON with the state of every object"},
    {"press", "TARGET", "tap a button: its number, name, path A/B/C or binding Class.method(arg)"},
    {"type", "TARGET TEXT", "type TEXT into an input field (the rest of the line)"},
    {"slide", "TARGET VALUE", "move a slider as a drag would"},
    {"choose", "TARGET INDEX", "select an option of a drop-down"},
    {"touch", "NAME", "press the 3D object NAME on the screen"},
    {"pointer", "down|move|up X Y", "a raw pointer event at screen coordinates"},
    {"back", "", "the Android back key"},
    {"frames", "N", "run N frames"},
    {"wait", "SECONDS", "run frames for that much simulated time"},
    {"settle", "", "run frames until no network transfer is in flight"},
    {"track", "TARGET STATUS [INFO] [pose ...]",
     "a printed image is found (TRACKED) or lost (NO_POSE); pose X Y Z [EX EY EZ] places it"},
    {"transcript", "interim|final TEXT", "the speech service hears TEXT"},
    {"mic", "on [WAV]|off|lost", "microphone present (silence or WAV), absent or disconnected"},
    {"pause", "", "the app goes to the background"},
    {"resume", "[link=URL]", "the app comes back, with a notification's link"},
    {"snap", "FILE.png", "draw the screen into a PNG picture"},
    {"install", "PACKAGE", "an app is present on the stand-in Android"},
    {"uninstall", "PACKAGE", "an app is removed from the stand-in Android"},
    {"help", "", "this list"},
    {"quit", "", "end the run"},
};

// Where the content of found pages shows: each object drawn in 3D, under its target.
void list3d(const engine::SceneView& view, std::ostream& text) {
  std::string root;
  std::string line;
  auto flush = [&] {
    if (!line.empty()) text << "3D " << root << ":" << line << "\n";
    line.clear();
  };
  view.forEachShown([&](const SceneObject& object, int depth) {
    if (depth == 0) {
      flush();
      root = object.name();
    }
    auto* renderer = object.getComponent<engine::Renderer>();
    if (!renderer || !renderer->enabled()) return;
    line += (line.empty() ? " " : ", ") + object.name();
    auto* collider = object.getComponent<engine::Collider>();
    if (!collider || !collider->enabled()) return;
    line += " [touch]";
    if (renderer->material && !renderer->material->name.empty())
      line += " " + escaped(renderer->material->name);
  });
  flush();
}

}  // namespace

std::pair<std::string_view, std::string_view> splitWord(std::string_view text) {
  text = engine::trimmed(text);
  auto space = text.find_first_of(" \t");
  if (space == std::string_view::npos) return {text, {}};
  return {text.substr(0, space), engine::trimmed(text.substr(space))};
}

Result<double> parseNumber(std::string_view text) {
  const auto value = engine::parseNumber<double>(text);
  if (!value || !std::isfinite(*value)) return Error{"not a number: " + std::string(text)};
  return *value;
}

Result<float> parseFloat(std::string_view text) {
  ENGINE_TRY_ASSIGN(const double value, parseNumber(text));
  if (std::fabs(value) > std::numeric_limits<float>::max())
    return Error{"out of range: " + std::string(text)};
  return static_cast<float>(value);
}

Console::Console(App& app, std::ostream& out, std::ostream& err) : app_(app), out_(out), err_(err) {
  addBuiltInCommands();
  addOnlineCommands(*this, app_, [this](int count) { runFrames(count); });
  addSnapCommand(*this, app_);
}

void Console::addCommand(std::string name, Command command) {
  commands_[std::move(name)] = std::move(command);
}

int Console::maxFrames() const {
  return static_cast<int>(std::min<double>(std::ceil(kLongestRun / app_.frameSeconds()),
                                           std::numeric_limits<int>::max()));
}

void Console::runFrames(int count) {
  auto& engine = app_.engine();
  const std::string scene = engine.activeSceneName();
  for (int i = 0; i < count && !finished_; ++i) {
    engine.frame(app_.frameSeconds());
    if (engine.quitRequested()) finished_ = true;
  }
  // A new screen opens in the frame after its load, as at start: run it, so that what the next
  // command sees is the opened screen.
  if (!finished_ && engine.activeSceneName() != scene) runFrames(1);
}

void Console::addBuiltInCommands() {
  auto noArguments = [](std::string_view name, std::function<void()> run) -> Command {
    return [name, run](std::string_view arguments) -> Result<void> {
      if (!arguments.empty()) return Error{std::string(name) + " takes no arguments"};
      run();
      return {};
    };
  };
  addCommand("show", noArguments("show", [this] { out_ << screen(); }));
  addCommand("dump", noArguments("dump", [this] { out_ << dumpLine() << "\n"; }));
  addCommand("quit", noArguments("quit", [this] { finished_ = true; }));
  addCommand("help", noArguments("help", [this] { out_ << help(); }));
  addCommand("back", noArguments("back", [this] {
               app_.engine().input().queue({engine::Input::EventKind::BackKey, {}});
               runFrames(1);
             }));
  addCommand("press", [this](std::string_view target) { return press(target); });
  addCommand("type", [this](std::string_view arguments) { return type(arguments); });
  addCommand("slide", [this](std::string_view arguments) { return slide(arguments); });
  addCommand("choose", [this](std::string_view arguments) { return choose(arguments); });
  addCommand("frames", [this](std::string_view arguments) -> Result<void> {
    ENGINE_TRY_ASSIGN(const double count, parseNumber(arguments));
    if (count < 0 || std::floor(count) != count) {
      return Error{"frames: expected a whole number, got " + std::string(arguments)};
    }
    if (count > maxFrames())
      return Error{"frames: at most " + std::to_string(maxFrames()) + " (a day) at a time"};
    runFrames(static_cast<int>(count));
    return {};
  });
  addCommand("wait", [this](std::string_view arguments) -> Result<void> {
    ENGINE_TRY_ASSIGN(const double seconds, parseNumber(arguments));
    if (seconds < 0) return Error{"wait: expected seconds of 0 or more"};
    if (seconds > kLongestRun) return Error{"wait: at most 86400 seconds (a day) at a time"};
    runFrames(
        std::min(maxFrames(), static_cast<int>(std::ceil(seconds / app_.frameSeconds() - 1e-9))));
    return {};
  });
  addCommand("install", [this](std::string_view package) -> Result<void> {
    if (package.empty()) return Error{"install: missing package name"};
    if (!app_.controls().scripts(ConsoleControls::Backend::System))
      return Error{"install: the system is a real one"};
    app_.controls().install(std::string(package));
    return {};
  });
  addCommand("uninstall", [this](std::string_view package) -> Result<void> {
    if (package.empty()) return Error{"uninstall: missing package name"};
    if (!app_.controls().scripts(ConsoleControls::Backend::System))
      return Error{"uninstall: the system is a real one"};
    app_.controls().uninstall(std::string(package));
    return {};
  });
  addPointerCommands(*this, app_, [this](int count) { runFrames(count); });
  addTrackCommand(*this, app_, [this](int count) { runFrames(count); });
}

Result<void> Console::press(std::string_view target) {
  if (target.empty()) return Error{"press: missing target"};
  auto& engine = app_.engine();
  SceneObject* chosen = nullptr;
  for (SceneObject* object : shownWith<engine::Button>(engine)) {
    if (names(*object, target) || object->getComponent<engine::Button>()->hasBinding(target)) {
      chosen = object;
      break;
    }
  }
  if (!chosen && allDigits(target)) {
    auto buttons = pressableButtons(engine);
    std::size_t index = 0;
    auto [end, error] = std::from_chars(target.data(), target.data() + target.size(), index);
    if (error != std::errc{} || index < 1 || index > buttons.size()) {
      return Error{"no button number " + std::string(target) + " on the screen"};
    }
    chosen = buttons[index - 1];
  }
  if (!chosen) return Error{"no shown button: " + std::string(target)};
  auto* button = chosen->getComponent<engine::Button>();
  if (!button->interactable) return Error{"button is not interactable: " + std::string(target)};
  engine.setSelected(chosen);
  button->click();
  runFrames(1);
  return {};
}

Result<void> Console::type(std::string_view arguments) {
  auto [target, text] = splitWord(arguments);
  if (target.empty()) return Error{"type: missing target"};
  for (SceneObject* object : shownWith<engine::InputField>(app_.engine())) {
    auto* field = object->getComponent<engine::InputField>();
    if (names(*object, target) || (field->textLabel && names(*field->textLabel, target))) {
      field->setText(std::string(text));
      runFrames(1);
      return {};
    }
  }
  return Error{"no shown input field: " + std::string(target)};
}

Result<void> Console::slide(std::string_view arguments) {
  auto [target, text] = splitWord(arguments);
  if (target.empty()) return Error{"slide: missing target"};
  ENGINE_TRY_ASSIGN(const float value, parseFloat(text));
  for (SceneObject* object : shownWith<engine::Slider>(app_.engine())) {
    if (!names(*object, target)) continue;
    object->getComponent<engine::Slider>()->setValue(value);
    runFrames(1);
    return {};
  }
  return Error{"no shown slider: " + std::string(target)};
}

Result<void> Console::choose(std::string_view arguments) {
  auto [target, text] = splitWord(arguments);
  if (target.empty()) return Error{"choose: missing target"};
  ENGINE_TRY_ASSIGN(const double index, parseNumber(text));
  for (SceneObject* object : shownWith<engine::Dropdown>(app_.engine())) {
    if (!names(*object, target)) continue;
    auto* dropdown = object->getComponent<engine::Dropdown>();
    if (std::floor(index) != index || index < 0 ||
        index > static_cast<double>(dropdown->options.size()) ||
        !dropdown->setValue(static_cast<int>(index))) {
      return Error{"choose: no option " + std::string(text) + " in " + std::string(target)};
    }
    runFrames(1);
    return {};
  }
  return Error{"no shown drop-down: " + std::string(target)};
}

Result<void> Console::execute(std::string_view line) {
  line = engine::trimmed(line);
  if (line.empty() || line.front() == '#') return {};
  auto [name, arguments] = splitWord(line);
  auto it = commands_.find(name);
  if (it == commands_.end()) return Error{"unknown command: " + std::string(name)};
  return it->second(arguments);
}

int Console::runScript(std::istream& in) {
  std::string line;
  int number = 0;
  while (!finished_ && std::getline(in, line)) {
    ++number;
    auto done = execute(line);
    if (!done) {
      err_ << "error: line " << number << ": " << done.error().message << "\n";
      return 2;
    }
  }
  return 0;
}

int Console::runInteractive(std::istream& in) {
  out_ << screen();
  std::string line;
  while (!finished_) {
    out_ << "saude> " << std::flush;
    if (!std::getline(in, line)) break;
    auto done = execute(line);
    if (!done) {
      err_ << "error: " << done.error().message << "\n";
      continue;
    }
    auto [name, rest] = splitWord(line);
    if (!finished_ && name != "show" && name != "dump" && name != "help" && !name.empty())
      out_ << screen();
  }
  return 0;
}

std::string Console::dumpLine() {
  app_.engine().layout().update();
  // Typed text may hold any bytes: invalid UTF-8 is shown replaced rather than refused.
  return engine::SceneView(app_.engine())
      .dump(shared_state::toJson())
      .dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

std::string Console::screen() {
  engine::SceneView view(app_.engine());
  std::ostringstream text;
  text << "== " << view.sceneName() << " ==\n";
  std::set<const SceneObject*> drawn;
  int number = 0;
  view.forEachShown([&](const SceneObject& object, int depth) {
    std::string indent(2 * depth, ' ');
    if (auto* button = object.getComponent<engine::Button>()) {
      auto* caption = object.getComponentInChildren<engine::Label>();
      if (caption) drawn.insert(&caption->object());
      std::string tag = button->interactable ? "[" + std::to_string(++number) + "]" : "[-]";
      text << indent << tag << " " << object.name();
      if (caption && !caption->text().empty()) text << " " << escaped(caption->text());
      text << "\n";
    } else if (auto* field = object.getComponent<engine::InputField>()) {
      // The name its text label has for scripts, where the scene gave it one.
      const bool labelNamed = field->textLabel && field->textLabel->name() != "Text";
      text << indent << "input " << (labelNamed ? field->textLabel->name() : object.name()) << ": "
           << escaped(field->text());
      auto* hint = field->placeholder ? field->placeholder->getComponent<engine::Label>() : nullptr;
      if (field->text().empty() && hint && !hint->text().empty())
        text << " (" << escaped(hint->text()) << ")";
      text << "\n";
      for (const auto& child : object.children())
        drawn.insert(child.get());
    } else if (auto* slider = object.getComponent<engine::Slider>()) {
      text << indent << "slider " << object.name() << ": " << formatValue(slider->value()) << " ("
           << formatValue(slider->minValue()) << ".." << formatValue(slider->maxValue()) << ")\n";
    } else if (auto* dropdown = object.getComponent<engine::Dropdown>()) {
      int value = dropdown->value();
      text << indent << "choice " << object.name() << ": " << value;
      if (value >= 0 && value < static_cast<int>(dropdown->options.size())) {
        text << " " << escaped(dropdown->options[value]);
      }
      text << "\n";
    } else if (auto* label = object.getComponent<engine::Label>();
               label && !drawn.contains(&object) && !label->text().empty()) {
      text << indent << object.name() << ": " << escaped(label->text()) << "\n";
    } else if (auto* image = object.getComponent<engine::RawImage>(); image && image->texture()) {
      text << indent << "picture " << object.name() << ": " << image->texture()->name << "\n";
    }
  });
  list3d(view, text);
  return text.str();
}

std::string Console::help() const {
  std::ostringstream text;
  text << "Commands, one a line (# starts a comment):\n";
  std::set<std::string_view> listed;
  for (const auto& usage : kUsages) {
    if (!commands_.contains(usage.command)) continue;
    listed.insert(usage.command);
    std::string form(usage.command);
    if (!usage.arguments.empty()) form += " " + std::string(usage.arguments);
    text << "  " << form << std::string(form.size() < 34 ? 34 - form.size() : 1, ' ')
         << usage.effect << "\n";
  }
  for (const auto& [name, command] : commands_) {
    if (!listed.contains(name)) text << "  " << name << "\n";
  }
  return text.str();
}
