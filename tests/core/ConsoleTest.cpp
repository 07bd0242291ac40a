#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/ScrollView.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TempFolder.h"

namespace {

struct BadLine {
  const char* script;
  const char* error;
};

class ConsoleErrors : public testing::TestWithParam<BadLine> {};

TEST_P(ConsoleErrors, EndTheScriptWithOneLineAndStatusTwo) {
  ConsoleHarness run;
  EXPECT_EQ(run.script(GetParam().script), 2);
  EXPECT_EQ(run.err(), std::string(GetParam().error) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleErrors,
    testing::Values(
        BadLine{"voar alto\n", "error: line 1: unknown command: voar"},
        BadLine{"show\n# comentário\npress\n", "error: line 3: press: missing target"},
        BadLine{"press btNada\n", "error: line 1: no shown button: btNada"},
        BadLine{"press btFecharRA\n", "error: line 1: no shown button: btFecharRA"},
        BadLine{"press 99\n", "error: line 1: no button number 99 on the screen"},
        BadLine{"frames dez\n", "error: line 1: not a number: dez"},
        BadLine{"frames 1.5\n", "error: line 1: frames: expected a whole number, got 1.5"},
        BadLine{"wait -1\n", "error: line 1: wait: expected seconds of 0 or more"},
        BadLine{"slide peso 10\n", "error: line 1: no shown slider: peso"},
        BadLine{"type busca dor\n", "error: line 1: no shown input field: busca"},
        BadLine{"choose sexo 1\n", "error: line 1: no shown drop-down: sexo"},
        BadLine{"show agora\n", "error: line 1: show takes no arguments"},
        BadLine{"press 99999999999999999999999\n",
                "error: line 1: no button number 99999999999999999999999 on the "
                "screen"},
        BadLine{"frames 3000000000\n", "error: line 1: frames: at most 5184000 (a day) at a time"},
        BadLine{"frames 5184001\n", "error: line 1: frames: at most 5184000 (a day) at a time"},
        BadLine{"wait 1e12\n", "error: line 1: wait: at most 86400 seconds (a day) at a time"},
        BadLine{"slide peso 1e300\n", "error: line 1: out of range: 1e300"},
        BadLine{"pointer down 1e300 0\n", "error: line 1: out of range: 1e300"},
        BadLine{"press ManagerLinks.btIMC()\nchoose Gender 1e300\n",
                "error: line 2: choose: no option 1e300 in Gender"},
        BadLine{"press ManagerLinks.btIMC()\nchoose Gender -1\n",
                "error: line 2: choose: no option -1 in Gender"},
        BadLine{"mic on /tmp\n", "error: line 1: mic: /tmp is not a regular file"},
        BadLine{"mic on /dev/zero\n", "error: line 1: mic: /dev/zero is not a regular file"}));

TEST(Console, APointerMovedBetweenDownAndUpDragsTheScrollView) {
  AppOptions options;
  options.scene = "principal";
  ConsoleHarness run(options);
  run.engine().layout().update();
  engine::ScrollView* scroll = nullptr;
  run.engine().forEachObject([&scroll](engine::SceneObject& object) {
    auto* found = object.getComponent<engine::ScrollView>();
    if (found && (!scroll || found->maxPosition() > scroll->maxPosition())) scroll = found;
  });
  ASSERT_NE(scroll, nullptr);
  ASSERT_GT(scroll->maxPosition(), 0);
  EXPECT_EQ(scroll->position(), 0);
  ASSERT_EQ(run.script("pointer down 540 1500\npointer move 540 1300\npointer move 540 1000\n"
                       "pointer up 540 1000\nwait 1\n"),
            0)
      << run.err();
  EXPECT_GT(scroll->position(), 200);
}

TEST(Console, AMicrophoneFileLargerThanTheBoundIsRefused) {
  ConsoleHarness run;
  auto big = run.dataDir() / "grande.wav";
  std::filesystem::create_directories(run.dataDir());
  std::ofstream(big).put('\0');
  std::filesystem::resize_file(big, (64u << 20) + 1);
  EXPECT_EQ(run.script("mic on " + big.string() + "\n"), 2);
  EXPECT_EQ(run.err(), "error: line 1: mic: " + big.string() + " is larger than 64 MiB\n");
}

TEST(Console, TextThatIsNotUtf8IsDumpedWithTheBytesReplaced) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.btIMC()\ntype peso 7\xC0\xFF"
                       "0\n"),
            0)
      << run.err();
  bool found = false;
  const engine::Json dump = run.dump();
  for (const auto& object : dump["objects"]) {
    if (!object["components"].contains("InputField")) continue;
    found |= object["components"]["InputField"]["text"].get<std::string>() ==
             "7\xEF\xBF\xBD\xEF\xBF\xBD"
             "0";
  }
  EXPECT_TRUE(found);
}

TEST(Console, PressesByNumberPathAndBinding) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.IndiceLivro(5)\n"), 0) << run.err();
  EXPECT_EQ(run.dump()["shared"]["IndiceAux.Livros"], 5);
  ASSERT_EQ(run.script("press Canvas/canvasBts/btHome\n"), 0) << run.err();
  EXPECT_EQ(run.dump()["scene"], "principal_2");
  std::string screen = run.console().screen();
  EXPECT_NE(screen.find("[15] btLivro0 \"Bíblia da Saúde\""), std::string::npos) << screen;
  ASSERT_EQ(run.script("press 15\n"), 0);
  EXPECT_EQ(run.dump()["shared"]["IndiceAux.Livros"], 0);
}

TEST(Console, QuitEndsTheScriptAndLaterLinesAreNotRead) {
  ConsoleHarness run;
  EXPECT_EQ(run.script("quit\nvoar\n"), 0);
}

TEST(Console, ShowListsTheSceneAndItsShownWidgets) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("show\n"), 0);
  std::string out = run.out();
  EXPECT_EQ(out.rfind("== principal_2 ==\n", 0), 0u) << out;
  EXPECT_NE(out.find("btIMC \"Calculadora de IMC\""), std::string::npos);
  EXPECT_EQ(out.find("btFecharRA"), std::string::npos) << "a hidden panel's button is shown";
}

TEST(Console, ShowPrintsAMultiLineLabelOnOneLineAndAFieldsScriptNameAndHint) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("press ManagerLinks.btIMC()\nshow\n"), 0) << run.err();
  EXPECT_NE(run.out().find(" input peso: \"\" (\"Peso (kg)\")\n"), std::string::npos) << run.out();
  ASSERT_EQ(run.script("type peso 70\ntype altura 175\npress btCalcular\n"), 0) << run.err();
  const std::string screen = run.console().screen();
  EXPECT_NE(screen.find(" resultado: \"Seu IMC é de: 22,86\\nVocê está dentro do peso ideal\"\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("input peso: \"70\"\n"), std::string::npos) << screen;
}

TEST(Console, ShowSaysWhich3DContentAFoundPageBrings) {
  AppOptions options;
  options.scene = "livros";
  ConsoleHarness run(options);
  EXPECT_EQ(run.console().screen().find("3D "), std::string::npos) << "no page found yet";
  ASSERT_EQ(run.script("track HPV1 TRACKED\n"), 0) << run.err();
  const std::string screen = run.console().screen();
  const auto line = screen.substr(screen.find("3D HPV1: "));
  EXPECT_EQ(line.find("3D HPV1: "), 0u) << screen;
  EXPECT_NE(line.find("btSobre [touch] \"Sobre\""), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line, the last of the screen";
  ASSERT_EQ(run.script("track HPV1 NO_POSE\n"), 0) << run.err();
  EXPECT_EQ(run.console().screen().find("3D "), std::string::npos);
}

TEST(Console, HelpListsEveryCommand) {
  ConsoleHarness run;
  ASSERT_EQ(run.script("help\n"), 0) << run.err();
  const std::string out = run.out();
  EXPECT_EQ(out.rfind("Commands, one a line", 0), 0u) << out;
  for (const char* line : {"\n  press TARGET ", "\n  track TARGET STATUS [INFO] [pose ...] ",
                           "\n  help ", "\n  resume [link=URL] ", "\n  quit "})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  for (const char* name :
       {"show", "dump", "type", "slide", "choose", "touch", "pointer", "back", "frames", "wait",
        "settle", "transcript", "mic", "pause", "install", "uninstall"})
    EXPECT_NE(out.find(std::string("\n  ") + name), std::string::npos) << name;
}

TEST(Console, InteractiveUseShowsThePromptAndTheScreenAndGoesOnAfterErrors) {
  ConsoleHarness run;
  std::istringstream in("voar\npress btLivro1\n");
  EXPECT_EQ(run.console().runInteractive(in), 0);
  EXPECT_NE(run.out().find("saude> "), std::string::npos);
  EXPECT_NE(run.out().find("== indiceLivro =="), std::string::npos);
  EXPECT_EQ(run.err(), "error: unknown command: voar\n");
}

std::filesystem::path writeSettings(const TempFolder& folder, const std::string& name,
                                    const std::string& content) {
  auto file = folder.path() / name;
  std::ofstream(file) << content;
  return file;
}

TEST(Startup, RefusesBadSettingsNamingTheFileAndTheKey) {
  const TempFolder folder("saude-startup-");
  auto base = ConsoleHarness::defaults();
  base.dataDir = folder.path() / "dados";
  auto notJson = writeSettings(folder, "saude-not-json.json", "{ isto não é json");
  auto missing =
      writeSettings(folder, "saude-missing-key.json", R"({"linkLoja": "https://example.org"})");
  auto wrongType = writeSettings(folder, "saude-wrong-type.json", "[1, 2]");
  struct Case {
    std::filesystem::path file;
    std::string message;
  };
  for (const auto& c :
       {Case{base.assets / "nada.json", "cannot read the file"}, Case{notJson, "not a JSON object"},
        Case{wrongType, "not a JSON object"}, Case{missing, "missing key linkLeiaMais"}}) {
    AppOptions options = base;
    options.settings = c.file;
    auto app = App::create(options, nullptr, nullptr);
    ASSERT_FALSE(app.ok()) << c.file;
    EXPECT_EQ(app.error().message, "settings " + c.file.string() + ": " + c.message);
  }
}

TEST(Startup, RefusesUnknownScenesAndBadOptions) {
  const TempFolder folder("saude-startup-");
  auto base = ConsoleHarness::defaults();
  base.dataDir = folder.path() / "dados";
  struct Case {
    void (*change)(AppOptions&);
    const char* message;
  };
  for (const auto& c : {
           Case{[](AppOptions& o) { o.scene = "Lua"; }, "--scene: unknown scene Lua"},
           Case{[](AppOptions& o) { o.fps = 0; }, "--fps: must be a positive number"},
           Case{[](AppOptions& o) { o.now = "ontem"; },
                "--now: expected \"YYYY-MM-DD HH:MM\", got \"ontem\""},
           Case{[](AppOptions& o) { o.now = "2026-02-30 10:00"; },
                "--now: not a valid date and time: \"2026-02-30 10:00\""},
           Case{[](AppOptions& o) { o.locale = "xx-YY"; },
                "--locale: no regional format is known for \"xx-YY\" (try pt-BR or en-US)"},
           Case{[](AppOptions& o) { o.locale = "not a tag!"; },
                "--locale: no regional format is known for \"not a tag!\" (try pt-BR or en-US)"},
       }) {
    AppOptions options = base;
    c.change(options);
    auto app = App::create(options, nullptr, nullptr);
    ASSERT_FALSE(app.ok()) << c.message;
    EXPECT_EQ(app.error().message, c.message);
  }
}

// The console runs without drawing, so a damaged typeface is one warning and the run goes on.
TEST(Startup, ATruncatedFontIsOneWarningLineAndTheConsoleRuns) {
  const TempFolder folder("saude-startup-font-");
  const auto assets = folder.path() / "assets";
  std::filesystem::create_directories(assets / "fonts");
  for (const auto& entry : std::filesystem::directory_iterator(ConsoleHarness::assets()))
    if (entry.path().filename() != "fonts")
      std::filesystem::create_directory_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : std::filesystem::directory_iterator(ConsoleHarness::assets() / "fonts"))
    std::filesystem::copy_file(entry.path(), assets / "fonts" / entry.path().filename());
  const auto font = assets / "fonts/NotoSans-Bold.ttf";
  std::filesystem::resize_file(font, 40000);
  AppOptions options = ConsoleHarness::defaults();
  options.assets = assets;
  ConsoleHarness run(options);
  ASSERT_EQ(run.script("frames 2\n"), 0) << run.err();
  std::vector<std::string> fontLines;
  for (const auto& line : run.logLines())
    if (line.find("font") != std::string::npos) fontLines.push_back(line);
  EXPECT_EQ(fontLines, std::vector<std::string>{"W font broken or truncated: " + font.string() +
                                                "; text sizes are estimated"});
}

TEST(Startup, LocaleComesFromTheOptionThenTheEnvironment) {
  EXPECT_EQ(resolveLocale("en-US"), "en-US");
  setenv("LC_ALL", "en_GB.UTF-8", 1);
  EXPECT_EQ(resolveLocale(""), "en-GB");
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(resolveLocale(""), "pt-BR");
  setenv("LC_ALL", "xx_YY.UTF-8", 1);
  EXPECT_EQ(resolveLocale(""), "pt-BR") << "a language without known formats";
  unsetenv("LC_ALL");
  unsetenv("LC_NUMERIC");
  unsetenv("LANG");
  EXPECT_EQ(resolveLocale(""), "pt-BR");
}

TEST(Startup, NowSetsTheLocalClock) {
  auto seconds = parseLocalTime("2021-03-05 14:07");
  ASSERT_TRUE(seconds.ok());
  EXPECT_EQ(*seconds, 1614953220.0);
}

// Past 2038 the seconds no longer fit 32 bits, the width of the browser build's time_t.
TEST(Startup, NowTakesDatesPast2038AndRefusesDaysThatDoNotExist) {
  auto later = parseLocalTime("2040-02-29 23:59");
  ASSERT_TRUE(later.ok());
  EXPECT_EQ(*later, 2214172740.0);
  for (const char* text : {"2041-02-29 10:00", "2026-04-31 10:00", "2026-13-01 10:00",
                           "2026-01-01 24:00", "2026-01-01 10:60"}) {
    EXPECT_FALSE(parseLocalTime(text).ok()) << text;
  }
}

}  // namespace
