#include "platform/web/BrowserWebSocket.h"

#include <emscripten.h>

#include <optional>
#include <utility>

namespace speech {

namespace {

// What the browser's queue holds, in the order the events came.
enum Event { kNone = 0, kOpen = 1, kText = 2, kBinary = 3, kClose = 4, kNoToken = 5 };

// The JavaScript stays as written.
// clang-format off
// First a token for the session from tokenUrl (POST), then the socket, which sends it in the
// subprotocol in place of the key. A token that does not come is the event kNoToken, with the
// answer's HTTP status (0 for none) and why.
EM_JS(int, saude_ws_open, (const char* url, const char* tokenUrl), {
  const address = UTF8ToString(url);
  const tokenAddress = UTF8ToString(tokenUrl);
  const entry = {socket: null, events: []};
  Module.saudeSockets = Module.saudeSockets || {next: 1, open: {}};
  const id = Module.saudeSockets.next++;
  Module.saudeSockets.open[id] = entry;
  const noToken = (status, why) => entry.events.push(
      {kind: 5, code: status, data: new TextEncoder().encode(why)});
  const connect = (token) => {
    const bytes = new TextEncoder().encode(token);
    const tokenText = btoa(String.fromCharCode.apply(null, bytes))
        .split("+").join("-").split("/").join("_").split("=").join("");
    let socket;
    try {
      socket = new WebSocket(address, ["saude-speech", "saude-speech.bearer." + tokenText]);
    } catch (e) {
      entry.events.push({kind: 4, code: 1006, data: new Uint8Array(0)});
      return;
    }
    entry.socket = socket;
    socket.binaryType = "arraybuffer";
    socket.onopen = () => entry.events.push({kind: 1, code: 0, data: new Uint8Array(0)});
    socket.onmessage = (e) => {
      const text = typeof e.data === "string";
      const data = text ? new TextEncoder().encode(e.data) : new Uint8Array(e.data);
      entry.events.push({kind: text ? 2 : 3, code: 0, data: data});
    };
    // The close event that follows says as much as the error event, which tells nothing.
    socket.onerror = () => {};
    socket.onclose = (e) => entry.events.push(
        {kind: 4, code: e.code, data: new TextEncoder().encode(e.reason || "")});
  };
  const request = new XMLHttpRequest();
  entry.request = request;
  request.open("POST", tokenAddress);
  request.onerror = () => noToken(0, "POST " + tokenAddress + " got no answer");
  request.onload = () => {
    // Closed while the token was on its way: nothing more of it is heard.
    if (Module.saudeSockets.open[id] !== entry) return;
    let token = "";
    try {
      token = request.status === 200 ? JSON.parse(request.responseText).token : "";
    } catch (e) {}
    if (typeof token !== "string" || token === "")
      return noToken(request.status, "POST " + tokenAddress + " answered " + request.status +
                                     " with no token");
    connect(token);
  };
  request.send("");
  return id;
});

// The next event"s kind, close code and size, or kNone.
EM_JS(int, saude_ws_peek, (int id, int* code, int* size), {
  const entry = Module.saudeSockets.open[id];
  if (!entry || entry.events.length == 0) return 0;
  const event = entry.events[0];
  HEAP32[code >> 2] = event.code;
  HEAP32[size >> 2] = event.data.length;
  return event.kind;
});

// Takes the next event, copying its bytes to out unless it is null.
EM_JS(void, saude_ws_pop, (int id, char* out), {
  const event = Module.saudeSockets.open[id].events.shift();
  if (out) HEAPU8.set(event.data, out);
});

EM_JS(int, saude_ws_buffered, (int id), {
  const socket = Module.saudeSockets.open[id].socket;
  return socket ? socket.bufferedAmount : 0;
});

EM_JS(int, saude_ws_send, (int id, int text, const char* bytes, int size), {
  const socket = Module.saudeSockets.open[id].socket;
  if (!socket || socket.readyState !== 1) return 0;
  const data = HEAPU8.slice(bytes, bytes + size);
  socket.send(text ? new TextDecoder().decode(data) : data);
  return 1;
});

// Ends the connection (with code when it is open) and forgets it: nothing of it is heard again.
EM_JS(void, saude_ws_close, (int id, int code), {
  const entry = Module.saudeSockets.open[id];
  if (!entry) return;
  delete Module.saudeSockets.open[id];
  if (entry.request) entry.request.abort();
  const socket = entry.socket;
  if (!socket) return;
  socket.onopen = socket.onmessage = socket.onclose = null;
  socket.onerror = () => {};
  if (socket.readyState <= 1) socket.close(code || undefined);
});
// clang-format on

// Where the service's own origin mints tokens: its scheme in HTTP's words, its host and port.
std::string tokenUrl(const ServiceAddress& address) {
  ServiceAddress origin = address;
  origin.path = "/speech-token";
  const std::string url = origin.url();
  // "ws://..." and "wss://...": the same with "http" in place of "ws".
  return "http" + url.substr(2);
}

// 1005 and 1006 are the browser's names for a close without a code and one without a close frame.
std::optional<int> closeCode(int code) {
  if (code == 1005 || code == 1006) return std::nullopt;
  return code;
}

}  // namespace

BrowserWebSocket::~BrowserWebSocket() {
  close();
}

std::unique_ptr<WebSocket> BrowserWebSocket::make(Listener& listener) {
  return std::make_unique<BrowserWebSocket>(listener);
}

bool BrowserWebSocket::open(const WebSocketRequest& request) {
  close();
  maxMessage_ = request.maxMessage;
  socket_ = saude_ws_open(request.address.url().c_str(), tokenUrl(request.address).c_str());
  return socket_ != 0;
}

void BrowserWebSocket::close() {
  if (socket_ != 0) saude_ws_close(socket_, 0);
  socket_ = 0;
  opened_ = false;
  wantsWrite_ = false;
}

void BrowserWebSocket::wantToWrite() {
  wantsWrite_ = true;
}

bool BrowserWebSocket::send(bool text, std::string_view bytes) {
  if (socket_ == 0) return false;
  return saude_ws_send(socket_, text ? 1 : 0, bytes.data(), static_cast<int>(bytes.size())) != 0;
}

void BrowserWebSocket::poll() {
  while (socket_ != 0) {
    int code = 0;
    int size = 0;
    const int kind = saude_ws_peek(socket_, &code, &size);
    if (kind == kNone) break;
    const bool tooLarge =
        (kind == kText || kind == kBinary) && static_cast<std::size_t>(size) > maxMessage_;
    std::string bytes(tooLarge ? 0 : static_cast<std::size_t>(size), '\0');
    saude_ws_pop(socket_, tooLarge ? nullptr : bytes.data());
    if (tooLarge) {
      saude_ws_close(socket_, 1009);
      socket_ = 0;
      listener_.onMessageTooLarge();
      return;
    }
    if (!deliver(kind, code, std::move(bytes))) return;
  }
  if (socket_ != 0 && opened_ && wantsWrite_ &&
      static_cast<std::size_t>(saude_ws_buffered(socket_)) < kMaxBuffered) {
    wantsWrite_ = false;
    listener_.onWritable();
  }
}

bool BrowserWebSocket::deliver(int kind, int code, std::string bytes) {
  const int socket = socket_;
  switch (kind) {
    case kOpen:
      opened_ = true;
      listener_.onOpen();
      break;
    case kText:
    case kBinary:
      listener_.onMessage(kind == kBinary, std::move(bytes));
      break;
    case kNoToken:
      saude_ws_close(socket_, 0);
      socket_ = 0;
      listener_.onConnectFailed(0, "the page's origin gave no speech token: " + bytes);
      return false;
    case kClose: {
      const bool wasOpen = opened_;
      saude_ws_close(socket_, 0);
      socket_ = 0;
      opened_ = false;
      if (wasOpen)
        listener_.onClosed(closeCode(code), std::move(bytes));
      else
        listener_.onConnectFailed(
            0, "the browser could not open the connection (code " + std::to_string(code) + ")");
      return false;
    }
  }
  return socket_ == socket;
}

}  // namespace speech
