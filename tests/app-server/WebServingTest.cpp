// The app server as the web app's origin: the page's files, the cross-origin isolation headers,
// the speech tokens, /relay and /speech passed on to real servers on 127.0.0.1, and HTTPS.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AppServer.h"
#include "NotificationRelay.h"
#include "SpeechServer.h"
#include "SpeechTokens.h"
#include "tests/app-server/TestCertificate.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = SAUDE_APP_SERVER_CONTENT_DIR;
const fs::path kSpeechFixtures = SAUDE_SPEECH_FIXTURES;
// Given both to the app server, which mints tokens with it, and to the speech server, which
// redeems them. kKey is the speech server's other way in and needs no token.
constexpr const char* kSecret = "segredo-partilhado-dos-testes";
constexpr const char* kKey = "chave-do-servico";
// The first message of a speech session; the speech server answers it with a "listening" message.
constexpr const char* kStart =
    R"({"type":"start","model":"pt-BR-padrao","sampleRate":16000,"encoding":"pcm16le","options":{}})";

// Creates the missing parent folders. The stream is a temporary, so the file is flushed and closed
// when the statement ends, before a server can read it.
void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A page folder, and beside it files the page must never reach.
class PageFolder {
 public:
  PageFolder() {
    writeFile(page / "index.html", "<!doctype html><title>saude</title>");
    writeFile(page / "saude-web.js", "console.log('saude');");
    // Not real gzip data. Its text differs from the script's, so a test can tell which of the two
    // files went out.
    writeFile(page / "saude-web.js.gz", "GZ-BYTES-OF-THE-SCRIPT");
    // The length is given because the text begins with a zero byte: without it the string would
    // end there and be empty.
    writeFile(page / "saude-web.wasm", std::string("\0asm\1\0\0\0", 8));
    writeFile(page / "manifest.webmanifest", R"({"name":"Saúde"})");
    writeFile(page / "saude-web.data", "assets");
    writeFile(page / "guias" / "index.html", "<p>guias</p>");
    writeFile(page / "sem nome.txt", "com espaço");
    writeFile(folder_ / "segredo.txt", "SEGREDO");
    writeFile(folder_ / "fora" / "x.txt", "SEGREDO");
    // The first link leads to a file within the page folder and is served. The next two lead out
    // of it, to a file and to a folder, and must be refused.
    fs::create_symlink(page / "saude-web.js", page / "atalho.js");
    fs::create_symlink(folder_ / "segredo.txt", page / "segredo.txt");
    fs::create_symlink(folder_ / "fora", page / "fora");
  }

 private:
  TempFolder folder_{"app-server-page-"};

 public:
  // Declared after folder_, since members are initialised in the order of their declaration and
  // this path is built from it.
  const fs::path page = folder_ / "page";
};

class WebServed {
 public:
  explicit WebServed(AppServer::Web web, GatedServer::Limits limits = {})
      : server(kContent, limits, std::move(web)) {
    // Port 0 lets the system pick a free port, so tests do not compete for a fixed one; boundPort
    // then tells which it was.
    if (!server.listen("127.0.0.1", 0)) throw std::runtime_error("cannot listen on 127.0.0.1");
    client = std::make_unique<httplib::Client>("127.0.0.1", server.boundPort());
    // Targets go out exactly as written, and bodies come back exactly as sent.
    client->set_url_encode(false);
    client->set_decompress(false);
    client->set_read_timeout(std::chrono::seconds(30));
  }

  int port() const { return server.boundPort(); }

  // Declared before the client, so it is destroyed after it: the client is gone before the server
  // that it talks to.
  AppServer server;
  std::unique_ptr<httplib::Client> client;
};

// A client that speaks bytes to the server, through TLS when given a context: the opening
// request of a WebSocket and its frames.
class Probe {
 public:
  // Does not throw: a failed connection or TLS handshake shows in connected(). Without a context
  // no handshake takes place, and the bytes go over the bare socket.
  Probe(int port, SSL_CTX* tls = nullptr) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Generous: only a server that never answers meets it.
    const timeval wait{30, 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!connected_ || tls == nullptr) return;
    tls_ = SSL_new(tls);
    SSL_set_fd(tls_, socket_);
    // Makes the handshake check that the certificate names this address. SSL_connect fails on a
    // mismatch because ClientContext asks for the peer to be verified.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls_), "127.0.0.1");
    connected_ = SSL_connect(tls_) == 1;
  }
  // SSL_set_fd leaves the descriptor with its caller, so SSL_free does not close it and the socket
  // is closed here in both cases.
  ~Probe() {
    if (tls_ != nullptr) SSL_free(tls_);
    ::close(socket_);
  }
  // A copy would free the same TLS object and close the same socket twice.
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  bool connected() const { return connected_; }

  // True only when the whole text went out in one call. On the plain socket, MSG_NOSIGNAL turns a
  // connection closed by the other side into an error instead of a signal that would end the test
  // program.
  bool send(const std::string& bytes) {
    if (tls_ != nullptr)
      return SSL_write(tls_, bytes.data(), static_cast<int>(bytes.size())) ==
             static_cast<int>(bytes.size());
    return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }

  // Reads until the text has come, or the connection ends; what came is in received.
  bool readUntil(const std::string& text) {
    char chunk[4096];
    // The search covers all that has come so far, so text split between two reads is found, and
    // text that came earlier returns at once without reading.
    while (received.find(text) == std::string::npos) {
      const int n = tls_ != nullptr ? SSL_read(tls_, chunk, sizeof chunk)
                                    : static_cast<int>(::recv(socket_, chunk, sizeof chunk, 0));
      // Zero is the end of the connection; a negative number is an error or, after 30 seconds of
      // silence, the receive time-out.
      if (n <= 0) return false;
      received.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  }

  // The opening request of a speech session; the status line of the answer.
  std::string open(const std::string& target, const std::string& protocols) {
    // Meant for a fresh Probe: the status line is taken from the start of received, so an earlier
    // answer would be returned instead of the new one.
    send("GET " + target +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
         "Sec-WebSocket-Protocol: " +
         protocols + "\r\n\r\n");
    readUntil("\r\n\r\n");
    // In a line such as "HTTP/1.1 101 Switching Protocols" the status code begins at index 9,
    // which is why callers compare substr(9, 3). Bytes that came after the headers stay in
    // received.
    return received.substr(0, received.find("\r\n"));
  }

  // A client's text frame, masked as RFC 6455 wants; shorter than 126 bytes.
  static std::string textFrame(const std::string& text) {
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    // 0x81 marks a final frame of text. The second byte holds the mask bit, 0x80, and the length:
    // kStart has 92 bytes, 0x5C, which gives 0xDC. Lengths of 126 and 127 announce a longer length
    // field, hence the limit.
    std::string frame = {static_cast<char>(0x81), static_cast<char>(0x80 | text.size())};
    frame.append(mask, 4);
    // The four mask bytes repeat over the text, and the server undoes them with the same XOR.
    for (std::size_t i = 0; i < text.size(); ++i)
      frame.push_back(static_cast<char>(text[i] ^ mask[i % 4]));
    return frame;
  }

  std::string received;

 private:
  int socket_ = -1;
  SSL* tls_ = nullptr;
  bool connected_ = false;
};

// Offers two subprotocols: the one that the server selects, and one that carries the credential.
// The credential is base64url because a protocol name may not hold every character. The speech
// server's key is sent the same way as a token.
std::string tokenProtocols(const std::string& token) {
  return "saude-speech, saude-speech.bearer." + base64Url(token);
}

// A template so that it takes the plain and the TLS client alike. Returns an empty string when
// there is no answer, a status other than 200 or no token field, which callers check before they
// use it.
template <class Http>
std::string mintedToken(Http& client) {
  auto res = client.Post("/speech-token", "", "text/plain");
  if (!res || res->status != 200) return {};
  return json::parse(res->body).value("token", "");
}

// A TLS client context that trusts just the given certificate. With SSL_VERIFY_PEER the handshake
// fails for a server that presents one it cannot trace back to it.
struct ClientContext {
  explicit ClientContext(const fs::path& certificate) : tls(SSL_CTX_new(TLS_client_method())) {
    SSL_CTX_load_verify_locations(tls, certificate.c_str(), nullptr);
    SSL_CTX_set_verify(tls, SSL_VERIFY_PEER, nullptr);
  }
  ~ClientContext() { SSL_CTX_free(tls); }
  SSL_CTX* tls;
};

// The query plays no part in finding the file, so /?link=... gives index.html, and %20 finds the
// name with a space. A folder needs its final slash: /guias without it is among the refused
// targets of a later test.
TEST(AppServerPage, ServesEachFileWithItsTypeAndIndexHtmlForAFolder) {
  PageFolder folder;
  WebServed served({.page = folder.page});
  struct Case {
    std::string target;
    std::string type;
    std::string body;
  } cases[] = {
      {"/", "text/html; charset=utf-8", "<!doctype html><title>saude</title>"},
      {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>saude</title>"},
      {"/?link=https%3A%2F%2Fexample.org", "text/html; charset=utf-8",
       "<!doctype html><title>saude</title>"},
      {"/saude-web.js", "text/javascript", "console.log('saude');"},
      {"/saude-web.wasm", "application/wasm", std::string("\0asm\1\0\0\0", 8)},
      {"/manifest.webmanifest", "application/manifest+json", R"({"name":"Saúde"})"},
      {"/saude-web.data", "application/octet-stream", "assets"},
      {"/guias/", "text/html; charset=utf-8", "<p>guias</p>"},
      {"/sem%20nome.txt", "text/plain; charset=utf-8", "com espaço"},
      // A link that stays inside the folder is followed.
      {"/atalho.js", "text/javascript", "console.log('saude');"},
  };
  for (const auto& c : cases) {
    auto res = served.client->Get(c.target);
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, 200) << c.target;
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.target;
    EXPECT_EQ(res->body, c.body) << c.target;
    // Tells the browser to keep to the declared type, so a wrong type in the table above would
    // matter to the page.
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff") << c.target;
  }
}

TEST(AppServerPage, SendsThePrecompressedFileOnlyWhenTheRequestAcceptsGzip) {
  PageFolder folder;
  WebServed served({.page = folder.page});
  // The coding's name is compared whole and without regard to case: GZIP;q=0.5 is accepted and
  // x-gzip-ish is not. A weight of 0 refuses gzip although it is named.
  struct Case {
    std::string acceptEncoding;
    bool gzipped;
  } cases[] = {
      {"gzip", true},
      {"gzip, deflate, br", true},
      {"br;q=1.0, GZIP;q=0.5", true},
      {"", false},
      {"br", false},
      {"gzip;q=0", false},
      {"x-gzip-ish", false},
      // Weights out of range or not numbers answer, as any other weight does.
      {"gzip;q=1e999", true},
      {"gzip;q=abc", false},
      {"gzip;q=", false},
  };
  for (const auto& c : cases) {
    httplib::Headers headers;
    // The empty row passes no header at all, rather than a blank one.
    if (!c.acceptEncoding.empty()) headers.emplace("Accept-Encoding", c.acceptEncoding);
    auto res = served.client->Get("/saude-web.js", headers);
    ASSERT_TRUE(res) << c.acceptEncoding;
    EXPECT_EQ(res->status, 200);
    // The .gz as it is on disk, never compressed again, under the type of the file it holds.
    EXPECT_EQ(res->body, c.gzipped ? "GZ-BYTES-OF-THE-SCRIPT" : "console.log('saude');")
        << c.acceptEncoding;
    // get_header_value gives an empty string for a header that is absent, so the plain file is
    // expected to carry none.
    EXPECT_EQ(res->get_header_value("Content-Encoding"), c.gzipped ? "gzip" : "")
        << c.acceptEncoding;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/javascript");
    // Expected on the plain answer too: a cache that kept either form without it could hand it to
    // a client that asked for the other.
    EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding");
  }
  // A file with no .gz beside it has nothing to vary.
  auto res = served.client->Get("/saude-web.wasm", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get_header_value("Content-Encoding"), "");
  EXPECT_FALSE(res->has_header("Vary"));
}

TEST(AppServerPage, NoTargetReachesAFileOutsideTheFolder) {
  PageFolder folder;
  WebServed served({.page = folder.page});
  // Parent steps written plainly, percent-encoded and with a backslash, then links that lead out,
  // a doubled slash, a zero byte and broken escapes. %252e decodes once to the literal text %2e
  // and must not be decoded again. The last two are a missing file and a folder without its slash.
  const char* targets[] = {
      "/../segredo.txt",
      "/%2e%2e/segredo.txt",
      "/%2E%2E%2Fsegredo.txt",
      "/guias/../../segredo.txt",
      "/guias/%2e%2e/%2e%2e/segredo.txt",
      "/..%5csegredo.txt",
      "/%252e%252e/segredo.txt",
      "/segredo.txt",
      "/fora/x.txt",
      "/fora/",
      "//segredo.txt",
      "/saude-web.js%00.html",
      "/%",
      "/%zz",
      "/nada.js",
      "/guias",
  };
  for (const char* target : targets) {
    auto res = served.client->Get(target);
    ASSERT_TRUE(res) << target;
    // Either status counts as a refusal. The body is checked apart from it, so a file's text in an
    // error answer would fail as well.
    EXPECT_TRUE(res->status == 404 || res->status == 400) << target << ": " << res->status;
    EXPECT_EQ(res->body.find("SEGREDO"), std::string::npos) << target;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8") << target;
  }
}

// A page's large file to a phone on a slow network takes longer than the answer time in all, but
// it keeps going out, and so it goes out whole.
TEST(AppServerPage, ALargeFileGoesOutWholeToAClientThatReadsItSlowly) {
  PageFolder folder;
  std::string big(16 << 20, '\0');
  // Each letter depends on its position, and the i / 4093 term keeps shifting the pattern, so a
  // block sent in the wrong place changes the comparison even when the size is right.
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  writeFile(folder.page / "saude-web.data", big);
  // Two seconds is well below the time that the slow client takes, so a limit on the answer as a
  // whole would cut the file short.
  WebServed served({.page = folder.page}, {.answerTime = std::chrono::seconds(2)});
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int small = 16 * 1024;
  // Set before connecting, because the receive window is negotiated then. A small buffer keeps the
  // system from taking in much of the file by itself, so the server really waits for this client.
  setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  const timeval wait{30, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(served.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string request =
      "GET /saude-web.data HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(socket, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  std::string received;
  std::vector<char> chunk(512 * 1024);
  const auto began = std::chrono::steady_clock::now();
  for (;;) {
    // The client's pace, not a wait for the server: half a megabyte every fifth of a second,
    // some 6 s for the whole file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::size_t got = 0;
    // One recv may return less than was asked, so the block is filled before the next pause;
    // otherwise the pace would depend on how the data was split.
    while (got < chunk.size()) {
      const ssize_t n = ::recv(socket, chunk.data() + got, chunk.size() - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    received.append(chunk.data(), got);
    // A block that is not full means the connection has ended, as Connection: close asks, or the
    // 30 second wait ran out. The 16 MiB and the headers make 32 full blocks and a short 33rd.
    if (got < chunk.size()) break;
  }
  ::close(socket);
  ASSERT_NE(received.find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(received.substr(0, 15), "HTTP/1.1 200 OK");
  const std::string body = received.substr(received.find("\r\n\r\n") + 4);
  EXPECT_EQ(body.size(), big.size());
  // Compared as a bool so that a failure does not print two texts of 16 MiB.
  EXPECT_TRUE(body == big);
  // It did take longer than the answer time.
  EXPECT_GT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
}

// Both a missing path and a plain file are refused by the constructor, before the server listens.
TEST(AppServerPage, RefusesAPageFolderThatIsNotAFolder) {
  PageFolder folder;
  EXPECT_THROW(AppServer(kContent, {}, {.page = folder.page / "nada"}), std::runtime_error);
  EXPECT_THROW(AppServer(kContent, {}, {.page = folder.page / "index.html"}), std::runtime_error);
}

TEST(AppServerPage, EveryAnswerCarriesTheCrossOriginIsolationHeaders) {
  PageFolder folder;
  WebServed withPage({.page = folder.page, .tokenSecret = kSecret});
  WebServed withoutPage({});
  struct Case {
    // A reference, so that rows can share the two running servers; it also means that both must
    // outlive the table.
    WebServed& served;
    std::string method;
    std::string target;
    int status;
  } cases[] = {
      {withPage, "GET", "/", 200},
      {withPage, "GET", "/saude-web.wasm", 200},
      {withPage, "GET", "/nada", 404},
      {withPage, "GET", "/health", 200},
      {withPage, "GET", "/app_tlv/api/preatendimento/febre", 200},
      {withPage, "GET", "/app_tlv/audio/999_.wav", 404},
      {withPage, "POST", "/speech-token", 200},
      {withPage, "POST", "/index.html", 404},
      {withoutPage, "GET", "/health", 200},
      {withoutPage, "GET", "/", 404},
  };
  for (const auto& c : cases) {
    auto res = c.method == "GET" ? c.served.client->Get(c.target)
                                 : c.served.client->Post(c.target, "", "text/plain");
    ASSERT_TRUE(res) << c.method << " " << c.target;
    EXPECT_EQ(res->status, c.status) << c.method << " " << c.target;
    // A browser isolates a page only when its document carries both headers, and require-corp
    // applies to what the page loads too, so errors, API answers and a server without a page are
    // checked alike.
    EXPECT_EQ(res->get_header_value("Cross-Origin-Opener-Policy"), "same-origin") << c.target;
    EXPECT_EQ(res->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp") << c.target;
  }
}

// The page folder holds none of these paths, so the answers have to come from the server's own
// handlers and not from a file lookup.
TEST(AppServerPage, TheQuestionnaireAndTheHealthRecordStayWhereTheyWere) {
  PageFolder folder;
  WebServed served({.page = folder.page});
  auto search = served.client->Get("/app_tlv/api/preatendimento/febre");
  ASSERT_TRUE(search);
  // Compared as parsed JSON, so that spacing and the order of fields do not matter.
  EXPECT_EQ(json::parse(search->body), json::parse(R"([{"id":1,"titulo":"Febre"}])"));
  auto missing = served.client->Get("/app_tlv/audio/999_.wav");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body, "Não encontrado\n");
  auto health = served.client->Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(json::parse(health->body).value("server", ""), "saude-app-server");
}

TEST(AppServerSpeechToken, EachPostMintsAFreshTokenOfTheSharedSecret) {
  WebServed served({.tokenSecret = kSecret, .tokenLifetime = std::chrono::seconds(45)});
  // Plays the speech server's part: it has only the secret in common with the app server, and that
  // is enough to check a token.
  SpeechTokens speechServer(kSecret);
  SpeechTokens otherSecret("outro-segredo-de-outra-casa");
  std::vector<std::string> tokens;
  for (int i = 0; i < 3; ++i) {
    auto res = served.client->Post("/speech-token", "", "text/plain");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
    const json answer = json::parse(res->body);
    // Exactly the token and its lifetime, and nothing else.
    EXPECT_EQ(answer.size(), 2u) << res->body;
    EXPECT_EQ(answer.value("expiresInSeconds", 0), 45);
    tokens.push_back(answer.value("token", ""));
    // Each check has a SpeechTokens of its own kind: another secret finds the token forged, the
    // shared one accepts it, and the expiry check below uses a new object because speechServer has
    // already taken this token.
    EXPECT_EQ(otherSecret.redeem(tokens.back()), SpeechTokens::Verdict::Forged);
    EXPECT_EQ(speechServer.redeem(tokens.back()), SpeechTokens::Verdict::Accepted);
    // Its life is the server's setting: it no longer passes once that has gone by.
    EXPECT_EQ(SpeechTokens(kSecret).redeem(tokens.back(),
                                           SpeechTokens::Clock::now() + std::chrono::seconds(46)),
              SpeechTokens::Verdict::Expired);
  }
  EXPECT_NE(tokens[0], tokens[1]);
  EXPECT_NE(tokens[1], tokens[2]);
  // Only a POST mints one: a link or a prefetch does not.
  auto get = served.client->Get("/speech-token");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 404);
}

TEST(AppServerSpeechToken, WithoutASecretThereAreNoTokens) {
  WebServed served({});
  auto res = served.client->Post("/speech-token", "", "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  // A five-letter secret is refused when the server is built, not at the first request for a
  // token.
  EXPECT_THROW(AppServer(kContent, {}, {.tokenSecret = "curto"}), std::invalid_argument);
}

TEST(AppServerRelay, PassesTheRequestOnAndTheRelaysAnswerBack) {
  NotificationRelay relay(SAUDE_RELAY_CONTENT_DIR);
  ASSERT_TRUE(relay.listen("127.0.0.1", 0));
  WebServed served({.relayUpstream = "http://127.0.0.1:" + std::to_string(relay.boundPort())});
  httplib::Client direct("127.0.0.1", relay.boundPort());
  const std::string form = "recipient=%2Ftopics%2Fall&message=Ol%C3%A1&delay=5";
  const std::string type = "application/x-www-form-urlencoded";
  // The same form goes straight to the relay and through /relay, and the two answers are compared,
  // so this test need not know the relay's format.
  auto expected = direct.Post(NotificationRelay::kCaminho, form, type);
  auto got = served.client->Post(std::string("/relay") + NotificationRelay::kCaminho, form, type);
  ASSERT_TRUE(expected);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, expected->body);
  EXPECT_EQ(got->get_header_value("Content-Type"), expected->get_header_value("Content-Type"));
  // The relay's refusal comes back as it is.
  auto refused = served.client->Post(std::string("/relay") + NotificationRelay::kCaminho, "", type);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  // The /relay prefix is removed on the way: the relay sees /health and answers with its own
  // record, not the app server's.
  auto health = served.client->Get("/relay/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(json::parse(health->body).value("server", ""), "saude-notification-relay");
  // With the relay stopped its port refuses connections, and the app server reports that as 502
  // instead of leaving the client without an answer.
  relay.stop();
  auto gone = served.client->Post(std::string("/relay") + NotificationRelay::kCaminho, form, type);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 502);
}

TEST(AppServerRelay, MalformedUpstreamsAreRefusedAtStart) {
  // In turn: no scheme, a scheme that is not supported, no port, port 0 and a port above 65535.
  // The constructor throws, so a bad setting shows before the server listens.
  for (const char* url : {"127.0.0.1:8098", "ftp://127.0.0.1:8098", "http://127.0.0.1",
                          "http://127.0.0.1:0", "http://127.0.0.1:99999"}) {
    EXPECT_THROW(AppServer(kContent, {}, {.relayUpstream = url}), std::invalid_argument) << url;
    EXPECT_THROW(AppServer(kContent, {}, {.speechUpstream = url}), std::invalid_argument) << url;
  }
}

// A real speech server that takes both kKey and tokens of kSecret. Tests declare it before the app
// server that points at it, so it is destroyed later.
class SpeechBehind {
 public:
  SpeechBehind() : speech(kSpeechFixtures, kKey) {
    speech.acceptTokens(kSecret);
    if (!speech.listen("127.0.0.1", 0)) throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  AppServer::Web web() const {
    // Needs the bound port, which the constructor has ensured. The upstream path, /fala, is not
    // the /speech that clients ask for, so the tunnel has to put one in place of the other.
    return {.speechUpstream = "ws://127.0.0.1:" + std::to_string(speech.boundPort()) + "/fala",
            .tokenSecret = kSecret};
  }
  SpeechServer speech;
};

// A session opened on the page's origin with a token of the app server reaches the speech
// server, and messages go both ways; the token then opens no second session.
template <class Http>
void expectASessionThroughTheTunnel(int port, Http& client, SSL_CTX* tls) {
  const std::string token = mintedToken(client);
  ASSERT_FALSE(token.empty());
  // A null tls gives a plain connection, so the same steps serve the HTTP and the HTTPS tests.
  Probe session(port, tls);
  ASSERT_TRUE(session.connected());
  EXPECT_EQ(session.open("/speech", tokenProtocols(token)), "HTTP/1.1 101 Switching Protocols");
  // The line breaks on both sides make this an exact match: the server names the plain protocol
  // alone and does not send back the one that carries the token.
  EXPECT_NE(session.received.find("\r\nSec-WebSocket-Protocol: saude-speech\r\n"),
            std::string::npos)
      << session.received;
  ASSERT_TRUE(session.send(Probe::textFrame(kStart)));
  EXPECT_TRUE(session.readUntil(R"({"type":"listening"})")) << session.received;
  // The first session is still open here, so the refusal shows that the token is spent once a
  // session opens, not when it ends.
  Probe again(port, tls);
  ASSERT_TRUE(again.connected());
  EXPECT_EQ(again.open("/speech", tokenProtocols(token)).substr(9, 3), "401");
}

TEST(AppServerSpeechTunnel, ASessionWithAMintedTokenReachesTheSpeechServerOnce) {
  SpeechBehind behind;
  WebServed served(behind.web());
  expectASessionThroughTheTunnel(served.port(), *served.client, nullptr);
  // The key works through the tunnel as well, and a wrong token is refused.
  Probe withKey(served.port());
  // A query after /speech does not keep the request from being tunnelled.
  EXPECT_EQ(withKey.open("/speech?x=1", tokenProtocols(kKey)).substr(9, 3), "101");
  Probe forged(served.port());
  // Well formed and with a minute still to run, so the secret it was minted with is what gets it
  // refused.
  EXPECT_EQ(forged
                .open("/speech", tokenProtocols(SpeechTokens("outro-segredo-de-outra-casa")
                                                    .mint(std::chrono::seconds(60))))
                .substr(9, 3),
            "401");
}

TEST(AppServerSpeechTunnel, APlainRequestIsNotTunnelledAndAGoneServerIs502) {
  auto behind = std::make_unique<SpeechBehind>();
  WebServed served(behind->web());
  // The same path without the WebSocket upgrade headers is looked up as an ordinary request and
  // found nowhere.
  auto plain = served.client->Get("/speech");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 404);
  // Destroys the speech server. The app server keeps the address it was given at the start, so its
  // next attempt to connect fails.
  behind.reset();
  Probe session(served.port());
  EXPECT_EQ(session.open("/speech", tokenProtocols(kKey)).substr(9, 3), "502");
}

TEST(AppServerSpeechTunnel, StoppingTheServerEndsAnOpenSession) {
  SpeechBehind behind;
  auto served = std::make_unique<WebServed>(behind.web());
  Probe session(served->port());
  ASSERT_EQ(session.open("/speech", tokenProtocols(kKey)).substr(9, 3), "101");
  // The tunnel is open and idle at this point, so stop has to end it from the server's side.
  served->server.stop();
  // The server's end of the connection: the read ends, with no waiting for the session's idle
  // time-out.
  EXPECT_FALSE(session.readUntil("never sent"));
}

TEST(AppServerTls, ServesThePageTheQuestionnaireAndTheSpeechTunnelOverHttps) {
  TempFolder keys("app-server-tls-");
  const TestCertificate certificate(keys.path());
  PageFolder folder;
  SpeechBehind behind;
  AppServer::Web web = behind.web();
  web.page = folder.page;
  AppServer server(kContent, {}, web);
  // The certificate and key are set before listen, so that the first connection is already TLS.
  server.useTls(certificate.certificate, certificate.key);
  ASSERT_TRUE(server.listen("127.0.0.1", 0));
  httplib::SSLClient client("127.0.0.1", server.boundPort());
  // The test's certificate signed itself, so the client is given that very file as its authority,
  // and verification can stay on.
  client.set_ca_cert_path(certificate.certificate.c_str());
  client.enable_server_certificate_verification(true);
  client.set_read_timeout(std::chrono::seconds(30));
  // Several answers on one kept-alive connection.
  for (const char* target :
       {"/", "/health", "/app_tlv/api/preatendimento/febre", "/saude-web.js"}) {
    auto res = client.Get(target);
    ASSERT_TRUE(res) << target << ": " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200) << target;
    EXPECT_EQ(res->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp");
  }
  auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<!doctype html><title>saude</title>");
  // The HTTP client has its own TLS settings; the raw Probe needs this separate context to trust
  // the same certificate.
  ClientContext context(certificate.certificate);
  httplib::Client plainClient("127.0.0.1", server.boundPort());
  plainClient.set_read_timeout(std::chrono::seconds(30));
  expectASessionThroughTheTunnel(server.boundPort(), client, context.tls);
  // Plain HTTP on the TLS port gets no page.
  auto plain = plainClient.Get("/");
  // The request may fail outright or get an error status; both are accepted, and only a 200 is
  // not.
  EXPECT_FALSE(plain && plain->status == 200);
}

TEST(AppServerTls, ClientsThatNeverFinishTheirHandshakeHoldUpNoOther) {
  TempFolder keys("app-server-tls-");
  const TestCertificate certificate(keys.path());
  AppServer server(kContent, {});
  server.useTls(certificate.certificate, certificate.key);
  ASSERT_TRUE(server.listen("127.0.0.1", 0));
  // Each connects and sends a few bytes of a handshake, then nothing more.
  std::vector<std::unique_ptr<Probe>> stuck;
  for (int i = 0; i < 100; ++i) {
    stuck.push_back(std::make_unique<Probe>(server.boundPort()));
    ASSERT_TRUE(stuck.back()->connected());
    // The type and version of a TLS handshake record, without the length that should follow, so
    // the server is left waiting for the rest.
    stuck.back()->send(std::string("\x16\x03\x01", 3));
  }
  httplib::SSLClient client("127.0.0.1", server.boundPort());
  client.set_ca_cert_path(certificate.certificate.c_str());
  client.enable_server_certificate_verification(true);
  client.set_connection_timeout(std::chrono::seconds(30));
  client.set_read_timeout(std::chrono::seconds(30));
  // With 100 handshakes pending, a server that completed them one after another would leave these
  // requests waiting until a time-out.
  for (int i = 0; i < 10; ++i) {
    auto res = client.Get("/health");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
  }
}

TEST(AppServerTls, ACertificateOrKeyThatCannotBeUsedIsNamed) {
  TempFolder keys("app-server-tls-");
  const TestCertificate certificate(keys.path());
  TempFolder others("app-server-tls-other-");
  const TestCertificate other(others.path());
  // A missing certificate, a missing key, and a key that is valid but belongs to another
  // certificate. In the last case either file could be the wrong one, so the message must name
  // both.
  struct Case {
    fs::path certificate;
    fs::path key;
    std::string message;
  } cases[] = {
      {keys / "nada.pem", certificate.key,
       "cannot use the certificate " + (keys / "nada.pem").string()},
      {certificate.certificate, keys / "nada.pem",
       "cannot use the private key " + (keys / "nada.pem").string()},
      {certificate.certificate, other.key,
       "cannot use the private key " + other.key.string() + " with the certificate " +
           certificate.certificate.string()},
  };
  for (const auto& c : cases) {
    // A new server for each row, so that what one failed useTls leaves behind cannot affect the
    // next.
    AppServer server(kContent, {});
    try {
      server.useTls(c.certificate, c.key);
      // Reached only when useTls did not throw; without it, an accepted pair would pass unnoticed.
      ADD_FAILURE() << "accepted " << c.certificate << " " << c.key;
    } catch (const std::runtime_error& e) {
      // Looks for the message within the text, so the error may say more than the table does.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
