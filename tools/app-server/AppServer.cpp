#include "AppServer.h"

#include "ContentIdentity.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <stdexcept>

namespace {

// Ordered, so that records go out with their fields in the order the app declares them.
using json = nlohmann::ordered_json;

// Clip names: topic id, '_', the answer path (empty for the opening question), ".wav".
const std::regex kClipName(R"(([0-9]{1,10})_([01]{0,64})\.wav)");

// Error bodies are plain text, so the app can never take one for a record or a clip.
void errorText(httplib::Response& res) {
  res.set_content(res.status == 404 ? "Não encontrado\n" : "Pedido recusado\n",
                  "text/plain; charset=utf-8");
}

void notFound(httplib::Response& res) {
  res.status = 404;
  errorText(res);
}

// Request targets come from the network: keep control bytes and non-ASCII out of the log.
std::string printable(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

void logRequest(const httplib::Request& req, const httplib::Response& res) {
  // A page's file is given by a provider, whose length the library keeps beside the body.
  const std::size_t size = res.body.empty() ? res.content_length_ : res.body.size();
  const std::string line = printable(req.remote_addr) + " " + printable(req.method) + " " +
                           printable(req.target) + " " + std::to_string(res.status) + " " +
                           std::to_string(size) + "\n";
  std::fputs(line.c_str(), stderr);
}

// The clip name as it stands in the request line: a percent escape there ("%32_.wav") is
// refused rather than decoded into another clip's name.
std::string rawClipName(const httplib::Request& req) {
  const std::string target = req.target.substr(0, req.target.find('?'));
  return target.substr(target.rfind('/') + 1);
}

std::string clipName(const Topic& topic, const std::string& path) {
  return std::to_string(topic.id) + "_" + (path == "null" ? "" : path) + ".wav";
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void logTunnel(const std::string& client, const std::string& target, int status,
               std::size_t bytes) {
  const std::string line = printable(client) + " GET " + printable(target) + " " +
                           std::to_string(status) + " " + std::to_string(bytes) + "\n";
  std::fputs(line.c_str(), stderr);
}

// "SCHEME://HOST:PORT[/PATH]" with one of the schemes; throws naming the option otherwise.
GatedServer::Upstream upstream(const std::string& url, const char* what,
                               std::initializer_list<const char*> schemes) {
  static const std::regex kUrl(R"(([a-z]+)://([^/:\s]+):([0-9]{1,5})(/\S*)?)");
  std::smatch parts;
  const bool known = std::regex_match(url, parts, kUrl) &&
                     std::any_of(schemes.begin(), schemes.end(),
                                 [&](const char* scheme) { return parts[1] == scheme; });
  const int port = known ? std::stoi(parts[3].str()) : 0;
  if (!known || port < 1 || port > 65535)
    throw std::invalid_argument(std::string("the ") + what + " " + url +
                                " is not SCHEME://HOST:PORT/PATH with the scheme " +
                                *schemes.begin());
  return {parts[2].str(), port, parts[4].length() > 0 ? parts[4].str() : "/"};
}

}  // namespace

AppServer::AppServer(const std::filesystem::path& contentDir, GatedServer::Limits limits, Web web)
    : audioDir_(contentDir / "audio"),
      identity_(contentIdentity(contentDir)),
      catalog_(TopicCatalog::load(contentDir / "topics")),
      server_(limits) {
  server_.set_logger(logRequest);
  // Without the library's default SO_REUSEPORT, a second server on a taken port fails to bind
  // instead of silently sharing the port.
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Headers and body go out as separate writes; without this the client's delayed
  // acknowledgement holds every answer on a reused connection for tens of milliseconds.
  server_.set_tcp_nodelay(true);
  // The only bodies are the relay's short forms: a large one would only fill memory.
  server_.set_payload_max_length(64 * 1024);
  // The search text may hold any character, line breaks and decoded slashes included.
  server_.Get(R"(/app_tlv/api/preatendimento/([\s\S]+))",
              [this](const auto& req, auto& res) { searchTopics(req, res); });
  server_.Get(R"(/app_tlv/api/preatendimentodt/([^/]+)/([^/]+))",
              [this](const auto& req, auto& res) { sendStep(req, res); });
  server_.Get(R"(/app_tlv/audio/([^/]+))",
              [this](const auto& req, auto& res) { sendAudio(req, res); });
  server_.Get("/health", [this](const auto&, auto& res) { sendHealth(res); });
  server_.set_error_handler([](const auto&, auto& res) {
    if (res.body.empty()) {
      errorText(res);
    }
  });
  // The page runs threads only when cross-origin isolated; the questionnaire's answers are of
  // the same origin and carry the headers too.
  server_.set_post_routing_handler([](const auto&, auto& res) {
    res.set_header("Cross-Origin-Opener-Policy", "same-origin");
    res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
  });
  serveWeb(web);
}

void AppServer::serveWeb(const Web& web) {
  if (!web.speechUpstream.empty())
    server_.tunnelAt("/speech", upstream(web.speechUpstream, "speech upstream", {"ws", "http"}),
                     logTunnel);
  if (!web.relayUpstream.empty()) {
    relay_ = upstream(web.relayUpstream, "relay upstream", {"http"});
    if (relay_->path == "/") relay_->path.clear();
    server_.Get(R"(/relay/.*)", [this](const auto& req, auto& res) { toRelay(req, res); });
    server_.Post(R"(/relay/.*)", [this](const auto& req, auto& res) { toRelay(req, res); });
  }
  if (!web.tokenSecret.empty()) {
    tokens_.emplace(web.tokenSecret);
    tokenLifetime_ = web.tokenLifetime;
    server_.Post("/speech-token", [this](const auto&, auto& res) { mintToken(res); });
  }
  if (!web.page.empty()) {
    page_.emplace(web.page);
    server_.Get(R"(/.*)", [this](const auto& req, auto& res) { page_->serve(req, res); });
  }
}

AppServer::~AppServer() {
  stop();
}

bool AppServer::listen(const std::string& host, int port) {
  if (thread_.joinable() || port < 0 || port > 65535) {
    return false;
  }
  int socket = -1;
  // Address reuse only: a second server on a taken port must fail, not share it.
  server_.set_socket_options([&socket](auto sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socket = sock;
  });
  const int bound =
      port == 0 ? server_.bind_to_any_port(host) : (server_.bind_to_port(host, port) ? port : -1);
  server_.set_socket_options(nullptr);
  if (bound <= 0) {
    return false;
  }
  // The library listens with a queue of five: a burst of connections fills it, and the kernel
  // then drops the next handshakes, which a client retries only a second later.
  ::listen(socket, SOMAXCONN);
  port_ = bound;
  serving_ = true;
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    serving_ = false;
  });
  // A stop() that came before the loop has started would be missed, and join would then wait
  // for ever.
  while (serving_ && !server_.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void AppServer::stop() {
  if (!thread_.joinable()) {
    return;
  }
  server_.stop();
  thread_.join();
  server_.closeConnections();
}

void AppServer::searchTopics(const httplib::Request& req, httplib::Response& res) const {
  // The app wraps this body as the value of "preAtendimentos", so it must be a bare array.
  json list = json::array();
  for (const Topic* topic : catalog_.search(req.matches[1].str())) {
    list.push_back({{"id", topic->id}, {"titulo", topic->titulo}});
  }
  res.set_content(list.dump(), "application/json; charset=utf-8");
}

void AppServer::sendStep(const httplib::Request& req, httplib::Response& res) const {
  // Path first, topic second: the app's order for this request.
  const std::string path = req.matches[1].str();
  const Topic* topic = catalog_.topic(req.matches[2].str());
  const Step* step = topic != nullptr ? topic->step(path) : nullptr;
  if (step == nullptr) {
    notFound(res);
    return;
  }
  const json record = {
      {"texto", step->texto}, {"audio", clipName(*topic, path)}, {"fim", step->fim ? 1 : 0}};
  res.set_content(record.dump(), "application/json; charset=utf-8");
}

void AppServer::sendAudio(const httplib::Request& req, httplib::Response& res) const {
  std::smatch parts;
  const std::string name = rawClipName(req);
  if (name != req.matches[1].str() || !std::regex_match(name, parts, kClipName)) {
    notFound(res);
    return;
  }
  const std::string path = parts[2].length() == 0 ? "null" : parts[2].str();
  const Topic* topic = catalog_.topic(parts[1].str());
  if (topic == nullptr || topic->step(path) == nullptr) {
    notFound(res);
    return;
  }
  // The file name is rebuilt from the catalogue's own id and path, never taken from the URL.
  auto body = readFile(audioDir_ / clipName(*topic, path));
  if (!body) {
    notFound(res);
    return;
  }
  res.set_content(std::move(*body), "audio/wav");
}

void AppServer::sendHealth(httplib::Response& res) const {
  const json health = {{"server", "saude-app-server"}, {"content", identity_}};
  res.set_content(health.dump(), "application/json; charset=utf-8");
}

void AppServer::mintToken(httplib::Response& res) const {
  const json answer = {{"token", tokens_->mint(tokenLifetime_)},
                       {"expiresInSeconds", tokenLifetime_.count()}};
  res.set_header("Cache-Control", "no-store");
  res.set_content(answer.dump(), "application/json; charset=utf-8");
}

// The request goes on as it came (its target past "/relay", its body and type); the relay's
// answer comes back with its status, body and type.
void AppServer::toRelay(const httplib::Request& req, httplib::Response& res) const {
  httplib::Client client(relay_->host, relay_->port);
  client.set_url_encode(false);
  client.set_connection_timeout(std::chrono::seconds(5));
  client.set_read_timeout(std::chrono::seconds(10));
  const std::string target = relay_->path + req.target.substr(std::string("/relay").size());
  const std::string type = req.get_header_value("Content-Type");
  const auto result = req.method == "POST"
                          ? client.Post(target, req.body, type.empty() ? "text/plain" : type)
                          : client.Get(target);
  if (!result) {
    res.status = 502;
    return;
  }
  res.status = result->status;
  const std::string answered = result->get_header_value("Content-Type");
  res.set_content(result->body, answered.empty() ? "text/plain" : answered);
}
