#pragma once

#include <emscripten.h>

#include <string>

// The peers of tests/web/PeerServers.js, run by node in the test's own process: each call waits
// for its answer on node's event loop (ASYNCIFY), and the peers serve while a test yields.
EM_ASYNC_JS(int, saude_peer_http, (), { return await Module.peers.http(); });
EM_ASYNC_JS(int, saude_peer_raw, (const char* bytes, int size), {
  let text = "";
  for (let i = 0; i < size; ++i)
    text += String.fromCharCode(HEAPU8[bytes + i]);
  return await Module.peers.raw(text);
});
EM_ASYNC_JS(int, saude_peer_closed_port, (), { return await Module.peers.closedPort(); });
EM_JS(int, saude_peer_open_connections, (), { return Module.peers.openConnections(); });
EM_JS(char*, saude_peer_text, (int which), {
  const text = which == 0 ? Module.peers.formBodies() : Module.peers.formTypes();
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, saude_peer_stop_all, (), { Module.peers.stopAll(); });

namespace web_peers {

inline std::string base(int port) {
  return "http://127.0.0.1:" + std::to_string(port);
}

// What the HTTP peer's /form received, one request a line.
inline std::string formText(int which) {
  char* text = saude_peer_text(which);
  std::string out(text);
  free(text);
  return out;
}

// The peers that a test started, gone when it ends.
struct Peers {
  ~Peers() { saude_peer_stop_all(); }
  std::string http() { return base(saude_peer_http()); }
  std::string raw(const std::string& bytes) {
    return base(saude_peer_raw(bytes.data(), static_cast<int>(bytes.size())));
  }
  std::string closed() { return base(saude_peer_closed_port()); }
  int openConnections() const { return saude_peer_open_connections(); }
  std::string formBodies() const { return formText(0); }
  std::string formTypes() const { return formText(1); }
};

}  // namespace web_peers
