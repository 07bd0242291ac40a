#pragma once

#include <httplib.h>

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An HTTP server (the library's, with its routes, handlers and logger) whose connections wait
// at a gate until their request head has come in whole: one thread watches every waiting
// connection, and only a connection with a whole head is given a thread to be answered on. A
// slow or idle client costs a socket and a few bytes, never a thread, so it cannot hold up the
// others.
//
//   GatedServer server({.headerTime = std::chrono::seconds(5), .mostWaiting = 4096});
//   server.Get(...);                  // then bind and listen as with httplib::Server
//   server.stop();                    // the listening loop ends
//   server.closeConnections();        // and so does every connection
//
// A head must come in within the header time, counted from the connection or from the answer
// before it on the same connection; then the connection is closed. Past the bound on waiting
// connections the one that has waited longest is closed.
//
// With useTls() it speaks HTTPS: the gate's thread also does the TLS handshakes, so a slow
// handshake costs no thread either. A WebSocket opening request at a path given to tunnelAt()
// goes to an upstream server as it is (but for its target and Host), and the connection then
// carries bytes both ways until either side closes it.
class GatedServer : public httplib::Server {
 public:
  struct Limits {
    std::chrono::seconds headerTime{5};
    // Lowered at start to what the process's limit of open files leaves room for.
    std::size_t mostWaiting = 4096;
    // To read the rest of a request once its head is in, and to write the answer.
    std::chrono::seconds answerTime{10};
  };

  // Where a tunnel leads: a plain HTTP server, and the path that the request's path becomes.
  struct Upstream {
    std::string host;
    int port = 0;
    std::string path;
  };
  // One line of the log for a tunnel that ended: the client, the request's target, the status
  // the upstream answered with (502 when it could not be reached) and the bytes it sent.
  using TunnelLog = std::function<void(const std::string& client, const std::string& target,
                                       int status, std::size_t bytes)>;

  explicit GatedServer(Limits limits);
  ~GatedServer() override;
  GatedServer(const GatedServer&) = delete;
  GatedServer& operator=(const GatedServer&) = delete;

  // Serve TLS with this certificate chain and private key (PEM files), before listening; throws
  // naming the file that cannot be used.
  void useTls(const std::filesystem::path& certificate, const std::filesystem::path& key);
  // WebSocket opening requests for this path (with any query) go to the upstream; before
  // listening.
  void tunnelAt(std::string path, Upstream upstream, TunnelLog log);

  // After stop(): closes the connections at the gate, ends the tunnels and waits for those
  // being answered.
  void closeConnections();
  // The bound on waiting connections in force.
  std::size_t mostWaiting() const;

 private:
  class Gate;
  class Stream;
  struct Tunnel {
    std::string path;
    Upstream upstream;
    TunnelLog log;
  };
  struct FreeContext {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
  };

  bool process_and_close_socket(socket_t sock) override;
  void answer(int socket, std::string bytes, SSL* tls);
  const Tunnel* tunnelFor(const std::string& head) const;
  void carry(Stream& client, const Tunnel& tunnel, const std::string& bytes);

  Limits limits_;
  std::unique_ptr<SSL_CTX, FreeContext> tls_;
  std::vector<Tunnel> tunnels_;
  // Readable while closeConnections() ends the tunnels.
  int closing_;
  std::unique_ptr<Gate> gate_;
};
