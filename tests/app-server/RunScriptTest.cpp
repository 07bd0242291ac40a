#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app-server/TestCertificate.h"
#include "tests/support/TempFolder.h"

// ./run in a copy of the checkout whose setup, build, servers and app are stand-ins that write
// the environment they were started with: the speech key reaches the speech server's start and
// the app, never the app server. ./run --web serves a page with the real app server.
namespace {

namespace fs = std::filesystem;

void writeScript(const fs::path& file, const std::string& body) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "#!/bin/sh\n" << body;
  fs::permissions(file, fs::perms::owner_all);
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class RunScript : public ::testing::Test {
 protected:
  RunScript() {
    fs::copy_file(SAUDE_RUN_SCRIPT, root / "run");
    fs::create_directories(root / "assets");
    fs::copy_file(SAUDE_SETTINGS_FILE, root / "assets" / "settings.json");
    writeScript(root / "scripts" / "setup", "exit 0\n");
    writeScript(
        root / "scripts" / "start-app-server",
        "env > \"" + (root / "app-server.env").string() + "\"\necho http://127.0.0.1:8099\n");
    writeScript(root / "scripts" / "start-speech-server",
                "env > \"" + (root / "speech-server.env").string() +
                    "\"\necho http://127.0.0.1:8097/fala\n");
    writeScript(root / "scripts" / "start-notification-relay",
                "env > \"" + (root / "notification-relay.env").string() +
                    "\"\necho http://127.0.0.1:8098\n");
    // The app writes its arguments too, so that a test sees the settings it was given.
    writeScript(root / "build-run" / "saude", "env > \"" + (root / "app.env").string() +
                                                  "\"\necho \"$@\" > \"" +
                                                  (root / "app.args").string() + "\"\n");
    writeScript(root / "bin" / "cmake", "exit 0\n");
  }

  // ./run --console, with the key in its environment when one is given.
  int run(const std::string& key) {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SAUDE_SPEECH_APIKEY PATH=\"" +
                          (root / "bin").string() + ":$PATH\" ";
    if (!key.empty()) command += "SAUDE_SPEECH_APIKEY=" + key + " ";
    command += "\"" + (root / "run").string() + "\" --console </dev/null >/dev/null 2>&1";
    return std::system(command.c_str());
  }
  std::string environment(const char* program) const {
    return readAll(root / (std::string(program) + ".env"));
  }

  TempFolder folder_{"run-script-test-"};
  const fs::path root = folder_.path();
};

TEST_F(RunScript, HandsTheSpeechKeyToTheSpeechServerAndTheAppOnly) {
  struct Case {
    std::string key;
    std::string passed;
  };
  for (const Case& c :
       {Case{"chave-da-implantacao", "chave-da-implantacao"}, Case{"", "console-stand-in"}}) {
    SCOPED_TRACE(c.passed);
    ASSERT_EQ(run(c.key), 0);
    const std::string line = "SAUDE_SPEECH_APIKEY=" + c.passed + "\n";
    EXPECT_NE(environment("speech-server").find(line), std::string::npos);
    EXPECT_NE(environment("app").find(line), std::string::npos);
    const std::string appServer = environment("app-server");
    ASSERT_FALSE(appServer.empty());
    EXPECT_EQ(appServer.find("SAUDE_SPEECH_APIKEY"), std::string::npos) << appServer;
    EXPECT_EQ(appServer.find(c.passed), std::string::npos) << appServer;
  }
}

// The reminder's relay starts with the other servers, without the speech key; when it had to
// take another port, the app is pointed at that one.
TEST_F(RunScript, StartsTheNotificationRelayAndPointsTheAppAtIt) {
  ASSERT_EQ(run("chave-da-implantacao"), 0);
  const std::string relay = environment("notification-relay");
  ASSERT_FALSE(relay.empty());
  EXPECT_EQ(relay.find("chave-da-implantacao"), std::string::npos) << relay;
  EXPECT_NE(readAll(root / "app.args").find("--settings assets/settings.json"), std::string::npos)
      << readAll(root / "app.args");

  writeScript(root / "scripts" / "start-notification-relay", "echo http://127.0.0.1:8105\n");
  ASSERT_EQ(run(""), 0);
  const fs::path moved = root / "build-run" / "settings.json";
  EXPECT_NE(readAll(root / "app.args").find("--settings build-run/settings.json"),
            std::string::npos)
      << readAll(root / "app.args");
  EXPECT_NE(readAll(moved).find("\"notificationRelayUrl\": \"http://127.0.0.1:8105\""),
            std::string::npos)
      << readAll(moved);
}

// ./run --web in the copy: the real app server (behind a stand-in that writes its arguments and
// environment) serves the page folder, the speech server and relay are stand-ins that say where
// they listen and keep what came on their standard input.
class RunWeb : public RunScript {
 protected:
  RunWeb() {
    for (const char* script : {"serve-web", "local-server.sh"}) {
      fs::remove(root / "scripts" / script);
      fs::copy_file(fs::path(SAUDE_SCRIPTS_DIR) / script, root / "scripts" / script);
    }
    fs::create_directories(root / "frontends" / "web-page");
    fs::create_directories(root / "build-run-web" / "page");
    std::ofstream(root / "build-run-web" / "page" / "index.html") << "<title>saude</title>";
    standIn("speech-server", "saude-speech-server", "hearing", "ws", 40001);
    standIn("notification-relay", "saude-notification-relay", "serving", "http", 40002);
    writeScript(root / "build-run" / "tools" / "app-server" / "saude-app-server",
                record("app-server") + "exec \"" + SAUDE_APP_SERVER_PROGRAM + "\" \"$@\"\n");
  }

  // What a program started with: its arguments, environment, standard input and process id.
  std::string record(const std::string& name) const {
    const std::string at = (root / name).string();
    return "echo \"$@\" > \"" + at + ".args\"\nenv > \"" + at + ".env\"\necho $$ > \"" + at +
           ".pid\"\n";
  }
  void standIn(const std::string& name, const std::string& program, const std::string& what,
               const std::string& scheme, int port) {
    writeScript(root / "build-run" / "tools" / name / program,
                record(name) + "cat > \"" + (root / (name + ".stdin")).string() + "\"\necho \"" +
                    program + ": " + what + " x on " + scheme +
                    "://127.0.0.1:" + std::to_string(port) + "\" >&2\nexec sleep 600\n");
  }

  // Starts ./run --web with these options and reads its output up to the "web: " line; the
  // address it names, empty when ./run ended first.
  std::string start(const std::string& options) {
    const std::string command =
        "cd \"" + root.string() + "\" && env -u SAUDE_SPEECH_APIKEY PATH=\"" +
        (root / "bin").string() + ":$PATH\" SAUDE_SPEECH_APIKEY=chave-da-implantacao sh -c " +
        "'echo $$ > run.pid; exec ./run --web " + options + "' </dev/null 2>\"" +
        (root / "run.err").string() + "\"";
    output_ = popen(command.c_str(), "r");
    char line[512];
    while (output_ != nullptr && std::fgets(line, sizeof line, output_) != nullptr) {
      const std::string text = line;
      if (text.rfind("web: ", 0) == 0) return text.substr(5, text.size() - 6);
    }
    return {};
  }
  // Interrupts ./run as Ctrl-C does; its exit status.
  int interrupt() {
    kill(std::stoi(readAll(root / "run.pid")), SIGINT);
    const int status = pclose(output_);
    output_ = nullptr;
    return status;
  }
  ~RunWeb() override {
    if (output_ != nullptr) interrupt();
  }

  bool running(const std::string& name) const {
    const std::string pid = readAll(root / (name + ".pid"));
    return !pid.empty() && (kill(std::stoi(pid), 0) == 0 || errno != ESRCH);
  }

  FILE* output_ = nullptr;
};

TEST_F(RunWeb, ServesThePageUntilInterruptedAndThenStopsEveryServerItStarted) {
  TempFolder keys("run-web-tls-");
  const TestCertificate certificate(keys.path());
  struct Case {
    std::string options;
    std::string scheme;
  } cases[] = {
      {"", "http"},
      {"--https " + certificate.certificate.string() + " " + certificate.key.string(), "https"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    const std::string url = start(c.options);
    ASSERT_EQ(url.rfind(c.scheme + "://127.0.0.1:", 0), 0u) << url << readAll(root / "run.err");
    ASSERT_EQ(url.back(), '/');
    httplib::Client client(url.substr(0, url.size() - 1));
    client.enable_server_certificate_verification(true);
    client.set_ca_cert_path(certificate.certificate.c_str());
    auto page = client.Get("/");
    ASSERT_TRUE(page) << httplib::to_string(page.error());
    EXPECT_EQ(page->body, "<title>saude</title>");
    EXPECT_EQ(page->get_header_value("Cross-Origin-Opener-Policy"), "same-origin");
    auto token = client.Post("/speech-token", "", "text/plain");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->status, 200);

    // The key reaches the speech server alone, on its input, with the tokens' secret after it,
    // which the app server has on its own input.
    const std::string speechInput = readAll(root / "speech-server.stdin");
    ASSERT_EQ(speechInput.rfind("chave-da-implantacao\n", 0), 0u) << speechInput;
    const std::string secret = speechInput.substr(std::string("chave-da-implantacao\n").size());
    EXPECT_EQ(secret.size(), 49u) << secret;
    const std::string appArguments = readAll(root / "app-server.args");
    EXPECT_NE(appArguments.find("--speech-upstream ws://127.0.0.1:40001/fala"), std::string::npos)
        << appArguments;
    EXPECT_NE(appArguments.find("--relay-upstream http://127.0.0.1:40002"), std::string::npos);
    EXPECT_NE(appArguments.find("--token-secret-file -"), std::string::npos);
    for (const std::string& seen :
         {appArguments, environment("app-server"), readAll(root / "speech-server.args"),
          readAll(root / "notification-relay.stdin")}) {
      EXPECT_EQ(seen.find("chave-da-implantacao"), std::string::npos) << seen;
      EXPECT_EQ(seen.find(secret.substr(0, 48)), std::string::npos) << seen;
    }
    EXPECT_EQ(environment("speech-server").find("chave-da-implantacao"), std::string::npos);

    for (const char* server : {"app-server", "speech-server", "notification-relay"})
      EXPECT_TRUE(running(server)) << server;
    const int status = interrupt();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    for (const char* server : {"app-server", "speech-server", "notification-relay"})
      EXPECT_FALSE(running(server)) << server;
  }
}

TEST_F(RunWeb, RefusesOptionsItCannotUse) {
  for (const std::string options : {"--https", "--https /nada/cert.pem /nada/key.pem", "--outra"}) {
    EXPECT_EQ(start(options), "") << options;
    const int status = pclose(output_);
    output_ = nullptr;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << options << ": " << status;
    EXPECT_FALSE(running("speech-server")) << options;
  }
}

}  // namespace
