#pragma once

#include <string>

// The peers of tests/web/PeerServers.js, run by node in the test's own process: each call waits
// for its answer on node's event loop (ASYNCIFY), and the peers serve while a test yields.
namespace web_peers {

// The peers that a test started, gone when it ends.
struct Peers {
  ~Peers();
  // The base URL of an HTTP peer whose answers the path decides.
  std::string http();
  // The base URL of a peer that reads a request and answers the raw bytes, or never with none.
  std::string raw(const std::string& bytes);
  // The base URL of a port on which nothing listens any more.
  std::string closed();
  // The port of a WebSocket peer (modes in PeerServers.js).
  int websocket(const char* mode);
  int openConnections() const;
  // What the peers received, one line each: the HTTP peer's /form bodies, their types, and the
  // WebSocket peers' subprotocols, messages and closes.
  std::string formBodies() const;
  std::string formTypes() const;
  std::string heard() const;
};

}  // namespace web_peers
