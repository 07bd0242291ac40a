/*
 * Bridges the C++ tests to the servers held by the JavaScript object Module.peers, which must
 * exist before the first call. Starting a server suspends the C++ caller until its promise
 * settles; the other calls return at once. Peers keeps no state of its own, so all its instances
 * share the same servers and records.
 */
#include "tests/web/WebPeers.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

EM_ASYNC_JS(int, saude_peer_http, (), { return await Module.peers.http(); });
// Each byte becomes one character code from 0 to 255, so zero and non-ASCII bytes survive;
// UTF8ToString would stop at the first zero.
EM_ASYNC_JS(int, saude_peer_raw, (const char* bytes, int size), {
  let text = "";
  for (let i = 0; i < size; ++i)
    text += String.fromCharCode(HEAPU8[bytes + i]);
  return await Module.peers.raw(text);
});
EM_ASYNC_JS(int, saude_peer_websocket, (const char* mode),
            { return await Module.peers.websocket(UTF8ToString(mode)); });
EM_ASYNC_JS(int, saude_peer_closed_port, (), { return await Module.peers.closedPort(); });
EM_JS(int, saude_peer_open_connections, (), { return Module.peers.openConnections(); });
// The text is returned in memory from _malloc, with one byte added for the terminator; the caller
// must free it, as peerText does after copying.
EM_JS(char*, saude_peer_text, (int which), {
  const text = which == 0   ? Module.peers.formBodies()
               : which == 1 ? Module.peers.formTypes()
                            : Module.peers.heard();
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, saude_peer_stop_all, (), { Module.peers.stopAll(); });

std::string base(int port) {
  return "http://127.0.0.1:" + std::to_string(port);
}

std::string peerText(int which) {
  char* text = saude_peer_text(which);
  std::string out(text);
  free(text);
  return out;
}

}  // namespace

namespace web_peers {

Peers::~Peers() {
  // Stops every peer, including those started through another Peers.
  saude_peer_stop_all();
}

std::string Peers::http() {
  return base(saude_peer_http());
}

std::string Peers::raw(const std::string& bytes) {
  return base(saude_peer_raw(bytes.data(), static_cast<int>(bytes.size())));
}

std::string Peers::closed() {
  return base(saude_peer_closed_port());
}

int Peers::websocket(const char* mode) {
  return saude_peer_websocket(mode);
}

int Peers::openConnections() const {
  return saude_peer_open_connections();
}

std::string Peers::formBodies() const {
  return peerText(0);
}

std::string Peers::formTypes() const {
  return peerText(1);
}

std::string Peers::heard() const {
  return peerText(2);
}

}  // namespace web_peers
