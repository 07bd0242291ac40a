#include "AppServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <thread>

#include "ContentIdentity.h"
#include "TopicCatalog.h"
#include "tests/support/TempFolder.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kContent = SAUDE_APP_SERVER_CONTENT_DIR;

// Percent-encodes every byte outside the unreserved set, as the app does with a search text.
std::string encodeSegment(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class Served {
 public:
  explicit Served(const fs::path& content, GatedServer::Limits limits = {})
      : server(content, limits) {
    if (!server.listen("127.0.0.1", 0)) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    client = std::make_unique<httplib::Client>("127.0.0.1", server.boundPort());
    // Targets are sent exactly as written, so that the tests control every byte.
    client->set_url_encode(false);
  }

  httplib::Result get(const std::string& target) { return client->Get(target); }

  AppServer server;
  std::unique_ptr<httplib::Client> client;
};

// A content folder of its own per test, removed afterwards.
class TempContent {
 public:
  TempContent() {
    fs::create_directories(dir / "topics");
    fs::create_directories(dir / "audio");
  }

 private:
  TempFolder folder_{"app-server-test-"};

 public:
  const fs::path dir = folder_.path();
};

class BundledContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { served = new Served(kContent); }
  static void TearDownTestSuite() {
    delete served;
    served = nullptr;
  }

  static json getJson(const std::string& target, int expectedStatus = 200) {
    auto res = served->get(target);
    EXPECT_TRUE(res) << target;
    if (!res) {
      return nullptr;
    }
    EXPECT_EQ(res->status, expectedStatus) << target;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    return json::parse(res->body);
  }

  // A plain-text 404, never something the app could take for a record or a clip.
  static void expectNotFound(const std::string& target) {
    auto res = served->get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 404) << target;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8") << target;
    EXPECT_EQ(res->body, "Não encontrado\n") << target;
  }

  static inline Served* served = nullptr;
};

struct SearchCase {
  std::string text;
  std::vector<int> ids;
};

class TopicSearch : public BundledContent, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(TopicSearch, FindsTopicsByTitleAndKeywordsIgnoringCaseAndAccents) {
  const json body = getJson("/app_tlv/api/preatendimento/" + encodeSegment(GetParam().text));
  ASSERT_TRUE(body.is_array()) << body.dump();
  std::vector<int> ids;
  for (const json& topic : body) {
    ASSERT_EQ(topic.size(), 2u) << topic.dump();
    ASSERT_TRUE(topic.at("titulo").is_string());
    ids.push_back(topic.at("id").get<int>());
  }
  EXPECT_EQ(ids, GetParam().ids) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TopicSearch,
    ::testing::Values(SearchCase{"dor de cabeça", {2}}, SearchCase{"DOR DE CABECA", {2}},
                      SearchCase{"Dor De Cabeça.", {2}}, SearchCase{"cabeça", {2}},
                      SearchCase{"estou com muita dor de cabeça", {2}}, SearchCase{"febre", {1}},
                      SearchCase{"FEBRE E TOSSE", {1, 3}}, SearchCase{"febre/tosse?#", {1, 3}},
                      SearchCase{"febre\ntosse", {1, 3}}, SearchCase{"dor", {2, 4, 5}},
                      SearchCase{"dor nas costas", {4}}, SearchCase{"dor no estômago", {5}},
                      SearchCase{"ESTÔMAGO", {5}}, SearchCase{"estou tonto", {6}},
                      SearchCase{"adorei", {}}, SearchCase{"unha encravada", {}}));

TEST_F(BundledContent, SearchAnswersABareArrayWithTheTitles) {
  const json body = getJson("/app_tlv/api/preatendimento/" + encodeSegment("dor de cabeça"));
  EXPECT_EQ(body, json::parse(R"([{"id":2,"titulo":"Dor de cabeça"}])"));
  EXPECT_EQ(getJson("/app_tlv/api/preatendimento/xyz"), json::array());
}

TEST_F(BundledContent, StepRecordNamesThePathFirstAndTheTopicSecond) {
  const json opening = getJson("/app_tlv/api/preatendimentodt/null/2");
  EXPECT_EQ(opening.at("audio"), "2_.wav");
  EXPECT_EQ(opening.at("fim"), 0);
  EXPECT_NE(opening.at("texto").get<std::string>().find("dor de cabeça"), std::string::npos);

  const json afterNoYes = getJson("/app_tlv/api/preatendimentodt/01/2");
  EXPECT_EQ(afterNoYes.at("audio"), "2_01.wav");
  EXPECT_EQ(afterNoYes.at("fim"), 1);
  EXPECT_NE(afterNoYes.at("texto").get<std::string>().find("imediatamente"), std::string::npos);

  expectNotFound("/app_tlv/api/preatendimentodt/2/01");
}

TEST_F(BundledContent, EveryStepHasItsRecordAndItsClip) {
  const TopicCatalog catalog = TopicCatalog::load(kContent / "topics");
  ASSERT_EQ(catalog.topics().size(), 6u);
  for (const auto& [id, topic] : catalog.topics()) {
    const std::string idText = std::to_string(id);
    for (const auto& [path, step] : topic.steps) {
      const json record = getJson("/app_tlv/api/preatendimentodt/" + path + "/" + idText);
      EXPECT_EQ(record.at("texto"), step.texto);
      EXPECT_EQ(record.at("fim"), step.fim ? 1 : 0);
      const std::string clip = idText + "_" + (path == "null" ? "" : path) + ".wav";
      EXPECT_EQ(record.at("audio"), clip);

      auto res = served->get("/app_tlv/audio/" + clip);
      ASSERT_TRUE(res) << clip;
      ASSERT_EQ(res->status, 200) << clip;
      EXPECT_EQ(res->get_header_value("Content-Type"), "audio/wav");
      EXPECT_EQ(res->body.substr(0, 4), "RIFF") << clip;
      EXPECT_EQ(res->body.substr(8, 4), "WAVE") << clip;
      EXPECT_EQ(res->body, readFile(kContent / "audio" / clip)) << clip;
    }
  }
}

TEST_F(BundledContent, TreesEndInFinalStepsAtLeastThreeAnswersDeep) {
  const TopicCatalog catalog = TopicCatalog::load(kContent / "topics");
  for (const auto& [id, topic] : catalog.topics()) {
    std::size_t deepest = 0;
    for (const auto& [path, step] : topic.steps) {
      const bool hasChildren = topic.step(path + "1") != nullptr;
      EXPECT_EQ(step.fim, path != "null" && !hasChildren) << id << " " << path;
      if (path != "null") {
        deepest = std::max(deepest, path.size());
      }
    }
    EXPECT_GE(deepest, 3u) << id;
  }
}

TEST_F(BundledContent, UnknownTopicsAndStepsAre404) {
  for (const std::string target : {
           "/app_tlv/api/preatendimentodt/null/99",
           "/app_tlv/api/preatendimentodt/1/0",
           "/app_tlv/api/preatendimentodt/1/01",
           "/app_tlv/api/preatendimentodt/1/-1",
           "/app_tlv/api/preatendimentodt/_/1",
           "/app_tlv/api/preatendimentodt/11111111/1",
           "/app_tlv/api/preatendimentodt/12/1",
           "/app_tlv/api/preatendimentodt/1",
           "/app_tlv/audio/99_.wav",
           "/app_tlv/audio/1__.wav",
           "/app_tlv/audio/1_null.wav",
           "/app_tlv/audio/1_11111111.wav",
           "/app_tlv/audio/01_.wav",
           "/app_tlv/audio/1_.WAV",
           "/app_tlv/audio/%32_.wav",
           "/app_tlv/audio/1%5F.wav",
           "/app_tlv/audio/2_%30.wav",
           "/app_tlv/api/preatendimento/",
           "/app_tlv/other",
       }) {
    expectNotFound(target);
  }
}

TEST_F(BundledContent, PathTraversalIsRefused) {
  for (const std::string target : {
           "/app_tlv/audio/../topics/1.json",
           "/app_tlv/audio/..%2ftopics%2f1.json",
           "/app_tlv/audio/%2e%2e%2ftopics%2f1.json",
           "/app_tlv/audio/%2E%2E/%2E%2E/topics/1.json",
           "/app_tlv/audio/%2e%2e",
           "/app_tlv/audio/1_.wav/../../topics/1.json",
           "/app_tlv/audio/1_.wav%00.json",
           "/app_tlv/audio/%2fetc%2fpasswd",
           "/app_tlv/audio/..%5ctopics%5c1.json",
           "/app_tlv/api/preatendimentodt/..%2f..%2ftopics/1",
           "/app_tlv/api/preatendimentodt/null/..%2f1",
           "/app_tlv/api/preatendimentodt/null/%2e%2e",
       }) {
    expectNotFound(target);
  }
}

TEST_F(BundledContent, OtherErrorsKeepTheirStatusWithATextBody) {
  httplib::Request req;
  req.method = "BREW";
  req.path = "/app_tlv/audio/1_.wav";
  auto res = served->client->send(req);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  EXPECT_EQ(res->body, "Pedido recusado\n");
}

// Opens `socket` and connects it to 127.0.0.1:port; whether the connection was made.
bool connectToLoopback(int& socket, int port) {
  socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// A client that sends its request a byte at a time and never finishes it.
class TricklingClient {
 public:
  explicit TricklingClient(int port) {
    connected_ = connectToLoopback(socket_, port);
    trickle('G');
  }
  ~TricklingClient() { ::close(socket_); }
  bool connected() const { return connected_; }
  void trickle(char byte) {
    if (connected_) (void)!::send(socket_, &byte, 1, MSG_NOSIGNAL);
  }

 private:
  int socket_ = -1;
  bool connected_ = false;
};

TEST_F(BundledContent, SlowClientsDoNotHoldUpOthers) {
  std::vector<std::unique_ptr<TricklingClient>> slow;
  for (int i = 0; i < 50; ++i) {
    slow.push_back(std::make_unique<TricklingClient>(served->server.boundPort()));
    ASSERT_TRUE(slow.back()->connected());
  }
  // A byte each, well within the server's read time-out, for as long as the test runs: a server
  // that gives the slow clients all its threads never answers another.
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  std::thread trickling([&] {
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, std::chrono::milliseconds(500), [&] { return done; })) {
      for (auto& client : slow)
        client->trickle('E');
    }
  });
  httplib::Client client("127.0.0.1", served->server.boundPort());
  client.set_connection_timeout(std::chrono::seconds(30));
  client.set_read_timeout(std::chrono::seconds(30));
  for (int i = 0; i < 20; ++i) {
    auto res = client.Get("/app_tlv/audio/1_.wav");
    EXPECT_TRUE(res) << "request " << i << ": " << httplib::to_string(res.error());
    if (!res) break;
    EXPECT_EQ(res->status, 200);
  }
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  wake.notify_one();
  trickling.join();
}

// A raw connection to the server that sends what it is told, byte by byte, and tells when the
// server has closed it.
class RawConnection {
 public:
  explicit RawConnection(int port) { connected_ = connectToLoopback(socket_, port); }
  ~RawConnection() { ::close(socket_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  void send(char byte) { (void)!::send(socket_, &byte, 1, MSG_NOSIGNAL); }
  // Waits up to `wait` for the server's end of the connection: true once it came.
  bool closedByServer(std::chrono::milliseconds wait) {
    pollfd one{socket_, POLLIN, 0};
    if (::poll(&one, 1, static_cast<int>(wait.count())) <= 0) return false;
    char byte = 0;
    const ssize_t n = ::recv(socket_, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN);
  }

 private:
  int socket_ = -1;
  bool connected_ = false;
};

// Raises this process's soft limit of open files to its hard limit; the limit then in force.
rlim_t openFileLimit() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  getrlimit(RLIMIT_NOFILE, &files);
  return files.rlim_cur;
}

// Each of `count` fresh clients asks for a clip, one after the other; how many were answered,
// each given 30 s.
int answeredRequests(int port, int count) {
  for (int i = 0; i < count; ++i) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(std::chrono::seconds(30));
    client.set_read_timeout(std::chrono::seconds(30));
    auto res = client.Get("/app_tlv/audio/1_.wav");
    if (!res || res->status != 200) return i;
  }
  return count;
}

TEST(AppServerConnections, AThousandSlowAndIdleClientsDoNotHoldUpOthers) {
  // Both ends of every connection are in this process: two files each, and some to spare.
  const rlim_t files = openFileLimit();
  const int hostile = static_cast<int>(std::min<rlim_t>(1000, (files - 200) / 2));
  Served served(kContent);
  const int port = served.server.boundPort();
  std::vector<std::unique_ptr<RawConnection>> slow;
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < hostile; ++i) {
    auto& group = i % 5 < 3 ? slow : idle;
    group.push_back(std::make_unique<RawConnection>(port));
    ASSERT_TRUE(group.back()->connected()) << i;
  }
  // The slow ones send a request line a byte at a time for as long as the test runs, each byte
  // well within any read time-out: 600 of them once held every thread of the server.
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  std::thread trickling([&] {
    static constexpr std::string_view kLine = "GET /app_tlv/audio/1_.wav HTTP/1.1\r\n";
    std::unique_lock lock(mutex);
    for (std::size_t i = 0;
         !wake.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; }); ++i) {
      for (auto& client : slow)
        client->send(kLine[i % kLine.size()]);
    }
  });
  EXPECT_EQ(answeredRequests(port, 20), 20)
      << "beside " << slow.size() << " slow and " << idle.size() << " idle connections";
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  wake.notify_one();
  trickling.join();
}

TEST(AppServerConnections, IdleAndSlowConnectionsAreClosedAfterTheHeaderTime) {
  // Long enough for a real request to send its head even on a loaded machine.
  Served served(kContent, {.headerTime = std::chrono::seconds(2)});
  const int port = served.server.boundPort();
  RawConnection idle(port);
  RawConnection slow(port);
  RawConnection lateHalf(port);
  ASSERT_TRUE(idle.connected() && slow.connected() && lateHalf.connected());
  EXPECT_EQ(answeredRequests(port, 1), 1);
  lateHalf.send('G');
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool idleClosed = false;
  bool slowClosed = false;
  bool lateHalfClosed = false;
  while ((!idleClosed || !slowClosed || !lateHalfClosed) &&
         std::chrono::steady_clock::now() < until) {
    if (!slowClosed) slow.send('G');
    slowClosed = slowClosed || slow.closedByServer(std::chrono::milliseconds(50));
    idleClosed = idleClosed || idle.closedByServer(std::chrono::milliseconds(50));
    lateHalfClosed = lateHalfClosed || lateHalf.closedByServer(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(idleClosed) << "a connection that sends nothing";
  EXPECT_TRUE(slowClosed) << "a connection that sends a byte every 50 ms and never a whole head";
  EXPECT_TRUE(lateHalfClosed) << "a connection that sent a byte and no more";
  EXPECT_EQ(answeredRequests(port, 1), 1);
}

TEST(AppServerConnections, PastTheBoundTheConnectionWaitingLongestIsClosed) {
  Served served(kContent, {.headerTime = std::chrono::seconds(600), .mostWaiting = 4});
  ASSERT_EQ(served.server.mostWaitingConnections(), 4u);
  const int port = served.server.boundPort();
  std::vector<std::unique_ptr<RawConnection>> first;
  std::vector<std::unique_ptr<RawConnection>> later;
  for (auto* group : {&first, &later})
    for (int i = 0; i < 4; ++i)
      group->push_back(std::make_unique<RawConnection>(port));
  // Each of the later four took the place of the one that had waited longest.
  for (std::size_t i = 0; i < first.size(); ++i)
    EXPECT_TRUE(first[i]->closedByServer(std::chrono::seconds(30))) << i;
  EXPECT_EQ(answeredRequests(port, 1), 1);
}

TEST(AppServerContent, ServesATopicFromItsOwnFolder) {
  TempContent content;
  writeFile(content.dir / "topics" / "42.json", R"({
    "id": 42, "titulo": "Alergia", "palavrasChave": ["coceira"],
    "inicio": {"texto": "Tem inchaço na boca?",
               "sim": {"texto": "Procure atendimento."},
               "nao": {"texto": "Observe em casa."}}})");
  writeFile(content.dir / "audio" / "42_.wav", "RIFF-opening");
  Served served(content.dir);

  EXPECT_EQ(json::parse(served.get("/app_tlv/api/preatendimento/COCEIRA")->body),
            json::parse(R"([{"id":42,"titulo":"Alergia"}])"));
  EXPECT_EQ(json::parse(served.get("/app_tlv/api/preatendimentodt/0/42")->body),
            json::parse(R"({"texto":"Observe em casa.","audio":"42_0.wav","fim":1})"));
  EXPECT_EQ(served.get("/app_tlv/audio/42_.wav")->body, "RIFF-opening");
  // The step exists but nobody made its clip.
  EXPECT_EQ(served.get("/app_tlv/audio/42_1.wav")->status, 404);
}

TEST(AppServerHealth, NamesItsContentByPathAndBytes) {
  TempContent content;
  writeFile(content.dir / "topics" / "42.json", R"({
    "id": 42, "titulo": "Alergia", "palavrasChave": [],
    "inicio": {"texto": "Tem inchaço na boca?",
               "sim": {"texto": "Procure atendimento."},
               "nao": {"texto": "Observe em casa."}}})");
  writeFile(content.dir / "audio" / "42_.wav", "RIFF-opening");
  const std::string first = contentIdentity(content.dir);
  {
    Served served(content.dir);
    auto health = served.get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(json::parse(health->body),
              (json{{"server", "saude-app-server"}, {"content", first}}));
  }
  EXPECT_EQ(first.size(), 16u);
  EXPECT_EQ(contentIdentity(content.dir / "." / "audio" / ".."), first) << "the same folder";
  EXPECT_NE(contentIdentity(kContent), first);
  writeFile(content.dir / "audio" / "42_.wav", "RIFF-openinG");
  const std::string changed = contentIdentity(content.dir);
  EXPECT_NE(changed, first) << "a changed clip";
  writeFile(content.dir / "audio" / "42_1.wav", "");
  EXPECT_NE(contentIdentity(content.dir), changed) << "a new, empty clip";
}

struct BadTopic {
  std::string name;
  std::string file;
  std::string text;
};

// A topic whose yes answers go `answers` steps deep.
std::string deepTopic(int answers) {
  json node = {{"texto", "fim"}};
  for (int i = 0; i < answers; ++i) {
    node = {{"texto", "pergunta"}, {"sim", node}, {"nao", {{"texto", "fim"}}}};
  }
  return json{{"id", 1}, {"titulo", "A"}, {"palavrasChave", json::array()}, {"inicio", node}}
      .dump();
}

class MalformedContent : public ::testing::TestWithParam<BadTopic> {};

TEST_P(MalformedContent, IsRefusedAtStartNamingTheFile) {
  TempContent content;
  writeFile(content.dir / "topics" / GetParam().file, GetParam().text);
  try {
    AppServer server(content.dir);
    FAIL() << "accepted " << GetParam().text;
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().file), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedContent,
    ::testing::Values(
        BadTopic{"NotJson", "1.json", "{"},
        BadTopic{"NoId", "1.json", R"({"titulo":"A","palavrasChave":[],"inicio":{"texto":"t"}})"},
        BadTopic{"IdNotInName", "2.json",
                 R"({"id":1,"titulo":"A","palavrasChave":[],"inicio":{"texto":"t"}})"},
        BadTopic{"IdZero", "0.json",
                 R"({"id":0,"titulo":"A","palavrasChave":[],"inicio":{"texto":"t"}})"},
        BadTopic{"IdTooLarge", "4294967297.json",
                 R"({"id":4294967297,"titulo":"A","palavrasChave":[],"inicio":{"texto":"t"}})"},
        BadTopic{"EmptyTitle", "1.json",
                 R"({"id":1,"titulo":"","palavrasChave":[],"inicio":{"texto":"t"}})"},
        BadTopic{"KeywordNotText", "1.json",
                 R"({"id":1,"titulo":"A","palavrasChave":[3],"inicio":{"texto":"t"}})"},
        BadTopic{"YesWithoutNo", "1.json",
                 R"({"id":1,"titulo":"A","palavrasChave":[],
                     "inicio":{"texto":"t","sim":{"texto":"u"}}})"},
        BadTopic{"StepNotAnObject", "1.json",
                 R"({"id":1,"titulo":"A","palavrasChave":[],
                     "inicio":{"texto":"t","sim":"u","nao":{"texto":"v"}}})"},
        BadTopic{"TooDeep", "1.json", deepTopic(33)},
        BadTopic{"StepWithoutText", "1.json",
                 R"({"id":1,"titulo":"A","palavrasChave":[],
                     "inicio":{"texto":"t","sim":{"texto":"u"},"nao":{}}})"}),
    [](const auto& info) { return info.param.name; });

TEST(AppServerContent, AcceptsTreesThirtyTwoAnswersDeep) {
  TempContent content;
  writeFile(content.dir / "topics" / "1.json", deepTopic(32));
  Served served(content.dir);
  auto res = served.get("/app_tlv/api/preatendimentodt/" + std::string(32, '1') + "/1");
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body).at("fim"), 1);
}

TEST(AppServerListen, RefusesATakenPortAndASecondListen) {
  Served first(kContent);
  AppServer second(kContent);
  EXPECT_FALSE(second.listen("127.0.0.1", first.server.boundPort()));
  EXPECT_EQ(second.boundPort(), 0);
  EXPECT_FALSE(first.server.listen("127.0.0.1", 0));
  EXPECT_EQ(first.get("/app_tlv/api/preatendimentodt/null/1")->status, 200);
}

TEST(AppServerListen, StopsServing) {
  Served served(kContent);
  served.server.stop();
  EXPECT_FALSE(served.get("/app_tlv/api/preatendimentodt/null/1"));
}

struct FoldCase {
  std::string text;
  std::vector<std::string> words;
};

class FoldWords : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldWords, LowersRemovesAccentsAndSplitsAtSigns) {
  EXPECT_EQ(TopicCatalog::foldWords(GetParam().text), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Texts, FoldWords,
                         ::testing::Values(FoldCase{"Dor de Cabeça!", {"dor", "de", "cabeca"}},
                                           FoldCase{"ÁÀÂÃ éê í óôõ úü Çç Ññ",
                                                    {"aaaa", "ee", "i", "ooo", "uu", "cc", "nn"}},
                                           FoldCase{"  febre,tosse\t39°C ",
                                                    {"febre", "tosse", "39", "c"}},
                                           FoldCase{"dor\u00a0abdominal", {"dor", "abdominal"}},
                                           FoldCase{"", {}}, FoldCase{"?!", {}}));

}  // namespace
