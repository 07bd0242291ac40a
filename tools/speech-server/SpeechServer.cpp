/*
 * Serves speech sessions over WebSocket, and a health answer over HTTP, from one libwebsockets
 * service thread. The library calls dispatch() for each event; it finds the connection's Session
 * and passes the event to a short-lived SpeechServerConnection. Received pieces are joined into
 * messages, which start a Listener, feed it audio or stop it. Replies are queued in the Session
 * and leave one at a time when the socket is writable, and a close waits until that queue is
 * empty. listen() starts the thread, and stop() must end it before the context is destroyed.
 */
#include "SpeechServer.h"

#include <libwebsockets.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ContentIdentity.h"
#include "Listener.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// Both limits are in bytes of a whole message, however many pieces it arrives in.
constexpr std::size_t kMaxText = 8192;
// At two bytes a sample this is 32768 samples, about 2 s of audio.
constexpr std::size_t kMaxBinary = 65536;
constexpr const char* kBearer = "Bearer ";
// A browser's client offers two subprotocols: saude-speech, which the server answers with, and
// this name followed by "." and its key.
constexpr const char* kBrowserKeyProtocol = "saude-speech.bearer";
// Not among the library's named statuses.
constexpr unsigned kTooManyRequests = 429;

void note(const std::string& text) {
  std::fprintf(stderr, "saude-speech-server: %s\n", text.c_str());
}

// A queued message and the earliest moment it may be written.
struct Outgoing {
  std::string text;
  Clock::time_point due;
};

// What a connection keeps between callbacks. The listener is empty until a valid start message,
// and a set closeCode means the session is ending and ignores further input.
struct Session {
  std::string incoming;
  std::optional<Listener> listener;
  std::deque<Outgoing> outgoing;
  std::optional<int> closeCode;  // once the outgoing messages are sent
  std::string closeReason;
  Clock::time_point closeDue;
  Clock::time_point idleDue;  // closed when nothing arrives before this
  std::string address;        // the client's, counted against its sessions
  int blocks = 0;
};

// When the library knows no address the result is empty, so such connections share one count.
std::string peerAddress(lws* wsi) {
  char name[64] = "";
  const char* peer = lws_get_peer_simple(wsi, name, sizeof name);
  return peer ? peer : "";
}

// Same time whatever the first differing byte: the key is compared without telling how much
// of it was right.
bool sameText(const std::string& a, const std::string& b) {
  // The loop covers a alone, so without this a text that is just the beginning of b would pass as
  // equal.
  unsigned char differ = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < a.size(); ++i)
    differ |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
  return differ == 0;
}

// Base64url without padding (RFC 4648 section 5) back to bytes: how a browser's client writes
// the key into a subprotocol name, whose characters are limited. Nothing when a character is not
// of its alphabet.
std::optional<std::string> fromBase64Url(const std::string& text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= 'A' && c <= 'Z') digit = c - 'A';
    if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
    if (c >= '0' && c <= '9') digit = c - '0' + 52;
    if (c == '-') digit = 62;
    if (c == '_') digit = 63;
    if (digit < 0) return std::nullopt;
    // Each character adds six bits, and a byte is taken whenever eight are waiting. "TWE" is 19,
    // 22, 4: after two characters 12 bits give 77 ('M') with 4 left, and the third gives 97 ('a')
    // with 2 left, which are dropped. Older bits shifted out at the top have already been used.
    bits = (bits << 6) | static_cast<std::uint32_t>(digit);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}

// The opening request's header, empty when it has none or one too long to be a key's.
std::string requestHeader(lws* wsi, lws_token_indexes token) {
  int length = lws_hdr_total_length(wsi, token);
  if (length <= 0 || length > 1024) return {};
  // The reported length leaves out the closing zero byte that the library writes too, hence the
  // extra character, removed again below.
  std::string header(static_cast<std::size_t>(length) + 1, '\0');
  if (lws_hdr_copy(wsi, header.data(), length + 1, token) != length) return {};
  header.resize(static_cast<std::size_t>(length));
  return header;
}

}  // namespace

// The connection callback, with access to the server it belongs to.
struct SpeechServerConnection {
  // Built afresh for each callback and gone when it returns, so whatever must last belongs in the
  // Session.
  lws* wsi;
  SpeechServer& server;
  Session& session;

  void send(const Json& message) { sendText(message.dump()); }
  void sendText(std::string text) {
    // Queues and does not write: the library expects writes from its writable callback, which is
    // requested here.
    session.outgoing.push_back(
        {std::move(text),
         Clock::now() + std::chrono::milliseconds(server.faults_.delayMilliseconds)});
    lws_callback_on_writable(wsi);
  }
  void close(int code, std::string reason, Clock::duration grace = Clock::duration::zero()) {
    // The first close wins; a later one changes neither code, reason nor time.
    if (session.closeCode) return;
    session.closeCode = code;
    session.closeReason = std::move(reason);
    session.closeDue = Clock::now() + grace;
    lws_callback_on_writable(wsi);
  }
  // The client is given a moment to read the error and close first: a client still sending
  // audio would otherwise meet a closed socket before it reads why.
  void fail(int code, const std::string& message) {
    note("session failed: " + message);
    send({{"type", "error"}, {"message", message}});
    // The grace covers the artificial delay as well, since the error message itself waits that
    // long. With a delay of 500 ms the error is due after 0.5 s and the close after 1.5 s.
    close(code, message,
          std::chrono::milliseconds(server.faults_.delayMilliseconds) + std::chrono::seconds(1));
  }

  // One timer per connection: it wakes for the next message or close that is due, and at the
  // idle time-out.
  void arm() {
    // Once closing, the idle time-out no longer matters.
    Clock::time_point due = session.closeCode ? session.closeDue : session.idleDue;
    if (!session.outgoing.empty()) due = std::min(due, session.outgoing.front().due);
    auto wait = std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now());
    // A moment already past gives zero or a negative wait, and the library takes -1 as cancelling
    // the timer, so at least 1 microsecond is set.
    lws_set_timer_usecs(wsi, std::max<lws_usec_t>(wait.count(), 1));
  }
  // Pushes the idle limit back whenever the client sends something, and starts it when the
  // connection opens. Messages the server sends do not count.
  void heardFrom() {
    session.idleDue = Clock::now() + std::chrono::seconds(server.limits_.idleSeconds);
    arm();
  }
  void timer() {
    if (!session.closeCode && Clock::now() >= session.idleDue)
      fail(1000, "idle time-out: nothing received for " +
                     std::to_string(server.limits_.idleSeconds) + " s");
    // The timer itself writes nothing; writable() decides what is due and sets the timer again.
    lws_callback_on_writable(wsi);
  }

  void text(const std::string& message) {
    auto json = Json::parse(message, nullptr, false);
    // The order matters: the type may be looked up only once the value is known to be an object
    // that has it. A type other than start or stop is ignored without a reply.
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string())
      return fail(1008, "a text message must be a JSON object with a text type");
    const std::string type = json["type"];
    if (type == "start") return start(json);
    if (type == "stop") return stop();
  }

  void start(const Json& json) {
    // One listener serves the whole connection; a second start would discard the utterance under
    // way.
    if (session.listener) return fail(1008, "second start message");
    // Fields are looked at by type first: the message comes from the network.
    const auto rate = json.find("sampleRate");
    const auto encoding = json.find("encoding");
    if (rate == json.end() || !rate->is_number() || *rate != Catalogue::kRate ||
        encoding == json.end() || !encoding->is_string() || *encoding != "pcm16le")
      return fail(1008, "audio must be pcm16le at 16000 Hz");
    const auto model = json.find("model");
    if (model != json.end() && !model->is_string()) return fail(1008, "the model must be a text");
    Json options =
        json.contains("options") && json["options"].is_object() ? json["options"] : Json::object();
    // Created before the neverListen test, so with that fault audio is still accepted although the
    // client is never told so.
    session.listener.emplace(server.catalogue_, options, server.limits_.longestUtteranceSeconds);
    note("listening, model " + (model != json.end() ? model->get<std::string>() : "(none)"));
    if (server.faults_.neverListen) return;
    send({{"type", "listening"}});
    // Cut off in the middle of a word on purpose, so it goes through sendText() as raw text;
    // send() could produce nothing but valid JSON.
    if (server.faults_.brokenMessage) sendText("{\"type\": \"result\", \"final\": tr");
    if (server.faults_.hugeMessage)
      send({{"type", "result"}, {"padding", std::string(100 * 1024, 'x')}});
  }

  // The last results are queued before the close. Although the close is due at once, writable()
  // sends the whole queue first, even messages that are delayed.
  void stop() {
    if (session.listener)
      for (const auto& message : session.listener->finish())
        send(message);
    close(1000, "stopped");
  }

  void audio(const std::string& bytes) {
    if (!session.listener) return fail(1008, "audio before the start message");
    server.audioBytes_ += bytes.size();
    // Counted before the comparison, so the first block is 1 and a setting of 0 matches none. The
    // block that triggers the close is not transcribed.
    if (++session.blocks == server.faults_.closeAfterBlocks) {
      note("closing mid-stream, as asked");
      // Drops the replies still waiting, so that the close is not held up behind them.
      session.outgoing.clear();
      return close(1011, "closing mid-stream");
    }
    // An odd last byte makes no sample: 5 bytes give 2.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Low byte first. Without the unsigned types a byte above 0x7F would extend its sign over
      // the other one. Bytes 00 80 make 0x8000, which is -32768.
      auto lo = static_cast<unsigned char>(bytes[2 * i]);
      auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
      samples[i] = static_cast<std::int16_t>(lo | (hi << 8));
    }
    for (const auto& message : session.listener->hear(samples)) {
      // The type is tested first because a speakers message has no "final" field to look up.
      if (message["type"] == "result" && message["final"])
        note("heard \"" + message["alternatives"][0]["transcript"].get<std::string>() + "\"");
      send(message);
    }
    // Comes after the loop so that results from the same block go out before the error.
    if (session.listener->timedOut()) fail(1000, "inactivity time-out: no speech heard");
  }

  // One message per call, as the library wants; the close once they are all out.
  int writable() {
    if (!session.outgoing.empty()) {
      auto now = Clock::now();
      Outgoing& next = session.outgoing.front();
      // Not due yet: the timer brings us back, and later messages wait behind this one to keep
      // their order.
      if (next.due > now) {
        arm();
        return 0;
      }
      // The library writes its frame header into the LWS_PRE bytes in front of the payload, so
      // they must exist.
      std::vector<unsigned char> buffer(LWS_PRE + next.text.size());
      std::copy(next.text.begin(), next.text.end(), buffer.begin() + LWS_PRE);
      // A failed or short write gives up the connection; returning -1 makes the library close it.
      if (lws_write(wsi, buffer.data() + LWS_PRE, next.text.size(), LWS_WRITE_TEXT) <
          static_cast<int>(next.text.size()))
        return -1;
      session.outgoing.pop_front();
      // One request gives one writable callback, so the rest of the queue, or the close, needs
      // another.
      if (!session.outgoing.empty() || session.closeCode) lws_callback_on_writable(wsi);
      arm();
      return 0;
    }
    // The queue is empty here. Either no close is wanted or its grace still runs, so wait.
    if (!session.closeCode || session.closeDue > Clock::now()) {
      arm();
      return 0;
    }
    // Records the code and reason for the close frame; the -1 below is what starts the closing.
    lws_close_reason(wsi, static_cast<lws_close_status>(*session.closeCode),
                     reinterpret_cast<unsigned char*>(session.closeReason.data()),
                     session.closeReason.size());
    return -1;
  }

  int receive(const char* data, std::size_t length) {
    if (session.closeCode) return 0;  // closing: nothing more is heard
    heardFrom();
    const bool binary = lws_frame_is_binary(wsi);
    session.incoming.append(data, length);
    // Checked as the pieces arrive, so an oversized message is refused without being collected in
    // full.
    if (session.incoming.size() > (binary ? kMaxBinary : kMaxText)) {
      session.incoming.clear();
      note("message over the limit, closing");
      close(1009, "message too big");
      return 0;
    }
    // Both tests are needed: a message may span several frames, and one frame may arrive in
    // several pieces. Until both are done the text is incomplete.
    if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) > 0) return 0;
    std::string message = std::move(session.incoming);
    // A moved-from string has an unspecified value, so it is emptied explicitly before the next
    // message.
    session.incoming.clear();
    binary ? audio(message) : text(message);
    return 0;
  }

  static int dispatch(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                      std::size_t length);
};

namespace {

// Answers GET /health with the server's name and the content identity, and any other path with
// 404. When the library reports that the connection cannot be kept for another request, -1 closes
// it.
int serveHttp(lws* wsi, const std::string& identity, const char* uri) {
  if (std::string(uri) != "/health") {
    lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr);
    return lws_http_transaction_completed(wsi) ? -1 : 0;
  }
  const std::string body = Json{{"server", "saude-speech-server"}, {"content", identity}}.dump();
  unsigned char buffer[LWS_PRE + 2048];
  unsigned char* start = buffer + LWS_PRE;
  unsigned char* p = start;
  unsigned char* end = buffer + sizeof buffer;
  // Either call reports failure when the headers do not fit the buffer.
  if (lws_add_http_common_headers(wsi, HTTP_STATUS_OK, "application/json", body.size(), &p, end) ||
      lws_finalize_write_http_header(wsi, start, &p, end))
    return -1;
  std::vector<unsigned char> out(LWS_PRE + body.size());
  std::copy(body.begin(), body.end(), out.begin() + LWS_PRE);
  lws_write(wsi, out.data() + LWS_PRE, body.size(), LWS_WRITE_HTTP_FINAL);
  return lws_http_transaction_completed(wsi) ? -1 : 0;
}

}  // namespace

int SpeechServerConnection::dispatch(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                                     std::size_t length) {
  // The pointer that listen() stored in the context as its user data.
  auto* server = static_cast<SpeechServer*>(lws_context_user(lws_get_context(wsi)));
  // The library hands out raw zeroed memory per connection and runs no constructors, so it holds
  // just a pointer to a Session that is created and deleted here.
  auto** slot = static_cast<Session**>(user);
  switch (reason) {
    // Comes before the handshake is finished, so a refusal can still be an HTTP status; a nonzero
    // return ends the connection.
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
      if (const std::string why = server->refusal(wsi); !why.empty()) {
        note("refused a connection: " + why + " (401)");
        lws_return_http_status(wsi, HTTP_STATUS_UNAUTHORIZED, nullptr);
        return 1;
      }
      // Counts sessions already open: with a limit of 4, the fifth from one address is refused.
      if (server->sessionsByAddress_[peerAddress(wsi)] >= server->limits_.sessionsPerAddress) {
        note("refused a connection: " + std::to_string(server->limits_.sessionsPerAddress) +
             " sessions open from its address (429)");
        lws_return_http_status(wsi, kTooManyRequests, nullptr);
        return 1;
      }
      return 0;
    case LWS_CALLBACK_ESTABLISHED:
      *slot = new Session;
      (*slot)->address = peerAddress(wsi);
      // Raised once the connection is established, so refused ones never count. The close lowers
      // it by the same stored address.
      ++server->sessionsByAddress_[(*slot)->address];
      SpeechServerConnection{wsi, *server, **slot}.heardFrom();
      note("connected");
      return 0;
    case LWS_CALLBACK_CLOSED:
      // The entry is erased at zero so that the map does not keep every address ever seen. This
      // must precede the delete, which takes the address with it.
      if (*slot && --server->sessionsByAddress_[(*slot)->address] <= 0)
        server->sessionsByAddress_.erase((*slot)->address);
      delete *slot;
      *slot = nullptr;
      note("disconnected");
      return 0;
    case LWS_CALLBACK_RECEIVE:
      if (!*slot) return -1;
      return SpeechServerConnection{wsi, *server, **slot}.receive(static_cast<const char*>(in),
                                                                  length);
    case LWS_CALLBACK_SERVER_WRITEABLE:
    case LWS_CALLBACK_TIMER:
      if (!*slot) return 0;
      if (reason == LWS_CALLBACK_TIMER) {
        SpeechServerConnection{wsi, *server, **slot}.timer();
        return 0;
      }
      return SpeechServerConnection{wsi, *server, **slot}.writable();
    case LWS_CALLBACK_HTTP:
      return serveHttp(wsi, server->identity_, static_cast<const char*>(in));
    // Events not handled here get the library's default treatment.
    default:
      return lws_callback_http_dummy(wsi, reason, user, in, length);
  }
}

namespace {

// The first entry also receives plain HTTP requests, which is how /health reaches dispatch(). Data
// arrives in pieces of up to 4096 bytes, and the empty entry ends the list.
const lws_protocols kProtocols[] = {
    {"saude-speech", SpeechServerConnection::dispatch, sizeof(Session*), 4096, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

}  // namespace

SpeechServer::SpeechServer(const std::filesystem::path& fixtures, std::string apiKey, Faults faults,
                           Limits limits)
    : catalogue_(Catalogue::load(fixtures)),
      identity_(contentIdentity(fixtures)),
      apiKey_(std::move(apiKey)),
      faults_(faults),
      limits_(limits) {}

// Destroying a std::thread that is still joinable terminates the program, so the server is stopped
// first.
SpeechServer::~SpeechServer() {
  stop();
}

// The key (or a token) comes in the Authorization header, or, from a browser, which cannot set
// that header on a WebSocket, as the subprotocol kBrowserKeyProtocol followed by it in base64url.
std::string SpeechServer::refusal(lws* wsi) {
  // Set before any check, because credentialAccepted() may replace it with a token's own reason;
  // the returns below read it after that call.
  refused_ = "wrong or missing key";
  // Without a configured key every connection is refused, tokens included.
  if (apiKey_.empty()) return refused_;
  const std::string authorization = requestHeader(wsi, WSI_TOKEN_HTTP_AUTHORIZATION);
  // An Authorization header decides alone: when it is wrong, the subprotocols are not tried.
  if (!authorization.empty()) {
    const bool bearer = authorization.compare(0, std::strlen(kBearer), kBearer) == 0;
    // The substr() runs only when the prefix matched; on a shorter header it would throw.
    return bearer && credentialAccepted(authorization.substr(std::strlen(kBearer))) ? "" : refused_;
  }
  const std::string protocols = requestHeader(wsi, WSI_TOKEN_PROTOCOL);
  const std::string prefix = std::string(kBrowserKeyProtocol) + ".";
  std::size_t at = 0;
  while (at < protocols.size()) {
    // The last name has no comma after it: find() gives npos and min() turns that into the end of
    // the text.
    const std::size_t end = std::min(protocols.find(',', at), protocols.size());
    std::string name = protocols.substr(at, end - at);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    // The first name with the prefix decides. In "saude-speech, saude-speech.bearer.TWE" the
    // second is taken and its credential is "Ma".
    if (name.compare(0, prefix.size(), prefix) == 0) {
      const auto credential = fromBase64Url(name.substr(prefix.size()));
      return credential && credentialAccepted(*credential) ? "" : refused_;
    }
    at = end + 1;
  }
  return refused_;
}

// Tries the key first and then, if tokens are set up, redeems the text as one. A token refused for
// its own reason leaves that reason in refused_ for refusal() to return.
bool SpeechServer::credentialAccepted(const std::string& credential) {
  if (sameText(credential, apiKey_)) return true;
  if (!tokens_) return false;
  const SpeechTokens::Verdict verdict = tokens_->redeem(credential);
  if (verdict == SpeechTokens::Verdict::Accepted) return true;
  // A text that is no token at all was meant as a key.
  if (verdict != SpeechTokens::Verdict::Malformed) refused_ = SpeechTokens::describe(verdict);
  return false;
}

bool SpeechServer::listen(const std::string& host, int port) {
  // Already listening; stop() must come first.
  if (context_) return false;
  lws_set_log_level(0, nullptr);
  lws_context_creation_info info{};
  info.port = port;
  info.iface = host.c_str();
  info.protocols = kProtocols;
  info.user = this;
  info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
  // The info structure holds bare pointers into these strings, so they must live until the context
  // is created.
  const std::string certificate = certificate_.string();
  const std::string key = key_.string();
  // Without a certificate the server speaks plain WebSocket and HTTP.
  if (!certificate.empty()) {
    info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    info.ssl_cert_filepath = certificate.c_str();
    info.ssl_private_key_filepath = key.c_str();
  }
  context_ = lws_create_context(&info);
  if (!context_) return false;
  lws_vhost* vhost = lws_get_vhost_by_name(context_, "default");
  // Read back from the library because port 0 lets the system choose one.
  port_ = vhost ? lws_get_vhost_listen_port(vhost) : 0;
  // A context without a listening port counts as failure and is removed, so listen() can be tried
  // again.
  if (port_ <= 0) {
    lws_context_destroy(context_);
    context_ = nullptr;
    return false;
  }
  // Cleared before the thread starts, or a server stopped earlier would leave its loop at once.
  stopping_ = false;
  thread_ = std::thread([this] {
    while (!stopping_ && lws_service(context_, 0) >= 0) {
    }
  });
  return true;
}

void SpeechServer::stop() {
  if (!context_) return;
  // The order matters: the flag is set first, then the service call is woken so that it sees the
  // flag, and the context is destroyed once the thread has ended and no longer uses it. Since it
  // joins that thread, this must not be called from a callback. A second call finds no context and
  // does nothing.
  stopping_ = true;
  lws_cancel_service(context_);
  thread_.join();
  lws_context_destroy(context_);
  context_ = nullptr;
  port_ = 0;
}
