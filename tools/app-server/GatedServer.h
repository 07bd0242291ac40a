#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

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
class GatedServer : public httplib::Server {
 public:
  struct Limits {
    std::chrono::seconds headerTime{5};
    // Lowered at start to what the process's limit of open files leaves room for.
    std::size_t mostWaiting = 4096;
    // To read the rest of a request once its head is in, and to write the answer.
    std::chrono::seconds answerTime{10};
  };

  explicit GatedServer(Limits limits);
  ~GatedServer() override;
  GatedServer(const GatedServer&) = delete;
  GatedServer& operator=(const GatedServer&) = delete;

  // After stop(): closes the connections at the gate and waits for those being answered.
  void closeConnections();
  // The bound on waiting connections in force.
  std::size_t mostWaiting() const;

 private:
  class Gate;

  bool process_and_close_socket(socket_t sock) override;
  void answer(int socket, std::string bytes);

  Limits limits_;
  std::unique_ptr<Gate> gate_;
};
